#pragma once

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "gui/window_parts.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/resource_store.h"
#include "run/programming_run.h"
#include "run/session.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_presenter.h"
#include "shell/window_state.h"
#include "testkit/fake_serial_port.h"
#include "testkit/package_fixture.h"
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

// The Qt window over the presenter, the real shell and programming run,
// wired as the updater wires it, on a virtual clock and a fake port "COM1" with no device behind
// it. The executable carries a package of the given programs (none: a file
// without a package).
struct WindowRig {
  explicit WindowRig(const std::vector<std::pair<ImageClass, HeaderFields>>& carried) {
    dir.Write("isp", UpdaterCarrying(carried, settings));
    events.Add(recorded);
    events.Add(window);
    events.Add(parts.panel);
    loader.SetClearStatusPanel([this] { events.Cleared(); });
    parts.window.SetInput(&presenter);
    clock.beforeMessages = [this] { presenter.Sync(); };
  }
  ~WindowRig() {
    clock.beforeMessages = nullptr;
    parts.window.SetInput(nullptr);
  }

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
  WindowPresenter presenter{parts.window, parts.op, shell, handler};
};

}  // namespace isp::test
