#pragma once

// The tool's link layer wired to one simulated device over the in-process
// line, on the virtual clock, and the tool-side steps that the tests build
// sessions from: the prompt wait, the ready exchange, the commands that
// open each class's flash.

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "devsim/line/simulated_device.h"
#include "devsim/line/simulated_line.h"
#include "link/link.h"
#include "link/serial_line.h"
#include "package/image_class.h"
#include "run/entry/entry_dispatch.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"
#include "testkit/virtual_clock_host.h"
#include "testkit/wait_end_printer.h"

namespace isp::devsim::integration {

// A port between the link and the line that remembers every byte that went
// out and every byte that came in.
class RecordingPort final : public SerialPort {
 public:
  explicit RecordingPort(SerialPort& inner) : inner_(inner) {}

  std::vector<std::uint8_t> written;
  std::vector<std::uint8_t> read;

  std::vector<std::string> ListPorts() override { return inner_.ListPorts(); }
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override {
    return inner_.Open(name, baud, parity);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool ReadByte(std::uint8_t& b) override {
    if (!inner_.ReadByte(b)) return false;
    read.push_back(b);
    return true;
  }
  bool Write(const std::uint8_t* data, std::size_t count) override {
    written.insert(written.end(), data, data + count);
    return inner_.Write(data, count);
  }
  void SetDtr(bool on) override { inner_.SetDtr(on); }
  void SetRts(bool on) override { inner_.SetRts(on); }
  bool Cts() override { return inner_.Cts(); }
  bool WaitReadable(int ms) override { return inner_.WaitReadable(ms); }

 private:
  SerialPort& inner_;
};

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
// What the operator does before an entry: switches the device off and on in
// restart mode; otherwise runs the service function where the application
// waits for one, or switches the device off and on where only that starts
// its loader (the entry then talks to it).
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
