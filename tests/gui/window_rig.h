#pragma once

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "gui/window_front_end.h"
#include "gui/window_parts.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_fixture.h"
#include "package/package_loader.h"
#include "package/resource_store.h"
#include "run/programming_run.h"
#include "run/session.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_state.h"
#include "testkit/fake_serial_port.h"
#include "testkit/recording_events.h"
#include "testkit/virtual_clock_host.h"

namespace isp::test {

// The virtual clock, whose message turns also turn Qt's event loop, with
// the window's drawing just before, as the product's host does: a click or
// a key made by a test reaches the window in the middle of a run's wait.
class WindowClockHost final : public testkit::VirtualClockHost {
 public:
  std::function<void()> beforeMessages;

  void ProcessMessages() override {
    if (beforeMessages) beforeMessages();
    QCoreApplication::processEvents();
    VirtualClockHost::ProcessMessages();
  }
};

// The window over the real shell and programming run, wired as the updater
// wires it, on a virtual clock and a fake port "COM1" with no device behind
// it. The executable carries a package of the given programs (none: a file
// without a package).
struct WindowRig {
  explicit WindowRig(const std::vector<std::pair<ImageClass, HeaderFields>>& carried) {
    std::vector<Bytes> records;
    std::uint32_t seed = 1;
    for (const auto& [imageClass, header] : carried) {
      records.push_back(EncipherRecord(MakeImage(imageClass, header, seed++), settings));
    }
    dir.Write("isp",
              records.empty() ? Bytes(100, 1) : AppendPackage(Bytes(100, 1), records, settings));
    events.Add(recorded);
    events.Add(window);
    loader.SetClearStatusPanel([this] { events.Cleared(); });
    clock.beforeMessages = [this] { frontEnd.Sync(); };
  }
  ~WindowRig() { clock.beforeMessages = nullptr; }

  MainWindow& Window() { return parts.window; }

  TempDir dir;
  PackageSettings settings;
  MemoryResourceStore resources;
  WindowClockHost clock;
  testkit::FakeSerialPort port{clock};
  SerialLine line{port, clock};
  PortList ports{line, clock};
  WindowParts parts{ports, {"notice of the maker"}};
  RunEventFanout events;
  testkit::RecordingEvents recorded;
  Link link{line, clock, parts.op, events};
  PackageLoader loader{settings, dir.Path("isp").string(), resources, parts.op};
  Session session;
  LoadedProgram program;
  ProgramList programs;
  WindowState window{programs};
  RunContext run{session, program, programs, loader, link, ports, events, parts.op, window};
  ShellContext shell{run, window};
  ProgramHandler handler{shell, [this] { return Programowanie(run); }};
  WindowFrontEnd frontEnd{parts, shell, handler, events};
};

}  // namespace isp::test
