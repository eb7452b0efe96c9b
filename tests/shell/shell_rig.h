#pragma once

#include <string>
#include <vector>

#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/resource_store.h"
#include "run/session.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_state.h"
#include "testkit/fake_serial_port.h"
#include "testkit/package_fixture.h"
#include "testkit/recording_events.h"
#include "testkit/scripted_operator.h"
#include "testkit/virtual_clock_host.h"

namespace isp::test {

// The shell wired to fakes: a virtual clock, a fake port, a scripted
// operator, recorded events and a package written to a temporary
// executable. `run` stands in for the programming run; by default it does
// nothing and returns the outcome of a run that failed with no exit code.
struct ShellRig {
  explicit ShellRig(std::vector<std::string> words = {})
      : loader(settings, Executable(), resources, op, std::move(words)) {}

  // Writes a package of `count` programs (devices of type 2 with distinct
  // versions) as the executable; 0 writes one without a package.
  void WritePackage(int count) {
    std::vector<Bytes> records;
    for (int i = 1; i <= count; ++i) {
      const HeaderFields header{3, 2, "1.0" + std::to_string(i), "2026-05-06", "", kNoLanguage};
      records.push_back(EncipherRecord(MakeImage(ImageClass::kC28, header), settings));
    }
    dir.Write("isp", count == 0 ? Bytes(100, 1) : AppendPackage(Bytes(100, 1), records, settings));
  }

  std::string Executable() const { return dir.Path("isp").string(); }

  TempDir dir;
  PackageSettings settings;
  MemoryResourceStore resources;
  testkit::VirtualClockHost clock;
  testkit::FakeSerialPort port{clock};
  testkit::ScriptedOperator op;
  testkit::RecordingEvents events;
  SerialLine line{port, clock};
  Link link{line, clock, op, events};
  PortList ports{line, clock};
  PackageLoader loader;
  Session session;
  LoadedProgram program;
  ProgramList programs;
  WindowState window{programs};
  RunContext runContext{session, program, programs, loader, link, ports, events, op, window};
  ShellContext shell{runContext, window};
  RunFunction run = [] { return RunOutcome{}; };
  ProgramHandler handler{shell, [this] { return run(); }};
};

}  // namespace isp::test
