#pragma once

// The tool's link layer wired to one simulated device over the in-process
// line, on the virtual clock, and the tool-side steps that the tests build
// sessions from: the prompt wait, the ready exchange, the commands that
// open each class's flash.

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "devices/image_class.h"
#include "devsim/line/simulated_device.h"
#include "devsim/line/simulated_line.h"
#include "link/link.h"
#include "link/serial_line.h"
#include "run/entry/entry_dispatch.h"
#include "testkit/recording_port.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"
#include "testkit/virtual_clock_host.h"
#include "testkit/wait_end_printer.h"

namespace isp::devsim::integration {

using testkit::RecordingPort;

// A loader configuration of the class for a device of the type.
DeviceSetup SetupFor(std::uint8_t deviceType, ImageClass imageClass);

struct SimulatedRig {
  testkit::VirtualClockHost clock{1000};
  SimulatedDevice device;
  SimulatedLine port;
  RecordingPort recorder{port};
  testkit::ScriptedOperator op;
  testkit::RecordingProgress progress;
  SerialLine line{recorder, clock};
  Link link{line, clock, op, progress};

  explicit SimulatedRig(DeviceSetup setup, const LineFaults& faults = {});
};

// The product's prompt wait (with the entry's 1200 ms when no wait is given)
// and ready exchange.
using isp::AwaitPrompt;
using isp::ReadyExchange;
inline bool AwaitPrompt(Link& link) {
  return isp::AwaitPrompt(link, EntryOptions::kPromptWaitMs) == WaitEnd::kDone;
}
// What the operator does before an entry (testkit::OperatorPrepares).
void OperatorPrepares(SimulatedRig& rig, bool restartMode);
// Switched on in restart mode, the loader prompts at its restart speed: the
// port goes there, the prompt and the ready text come, the cipher is
// re-synchronised. Fails the test when a step fails.
void EnterAfterPowerCycle(SimulatedRig& rig);

// A command that the loader of the class carries out and acknowledges with
// "+" without changing the flash: the first of the commands that open it,
// or its timing command.
ShortStr HarmlessCommand(ImageClass c);
// Everything the class needs before its flash may change, each command
// under ISPexec.
void OpenFlash(Link& link);
// The erase of the whole program area (family A: both halves).
void EraseFlash(Link& link);
ShortStr BlockWrite(const ImageClassInfo& info, int block, const std::uint8_t* data);

// Collects up to n bytes with the link's timed wait of waitMs.
// Every image class, in table order, for tests that run once per class.
inline std::vector<ImageClass> EveryImageClass() {
  std::vector<ImageClass> classes;
  for (const auto& info : AllImageClasses()) classes.push_back(info.id);
  return classes;
}

std::string ReadBytes(Link& link, std::size_t n, std::uint32_t waitMs = 1200);

}  // namespace isp::devsim::integration
