// The window's development harness: the native window over the real shell,
// package loader and port list, with a pretend run instead of a device.
// It carries the package appended to it like the updater, reads the
// updater's command line (a COM number and an automation word), and
// returns the run's exit code. ISP_HARNESS_DEVICE picks the pretend device
// (updates, fails-verify, silent); ISP_HARNESS_BLOCK_MS the pace of its
// programming.
#include "wingui/win32_api.h"
// After windows.h.
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness_host.h"
#include "harness_port.h"
#include "harness_run.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/program_list.h"
#include "package/resource_store.h"
#include "run/run_context.h"
#include "shell/command_line.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_state.h"
#include "wingui/window_front_end.h"
#include "wingui/window_parts.h"

namespace {

// The first call only measures. With -1 as the length the size counts the null: "COM" gives 4, so
// the string gets 3 characters and the second call's null lands on the string's own terminator. A
// failed measurement gives 0 and an empty string.
std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

// Starts at 1 to leave out the program's name. The words and their pointers are one allocation, so
// a single LocalFree releases them, after each has been copied.
std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

std::string ExecutablePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Utf8(path);
}

// An unset variable and an unknown word both give the device that updates.
isp::wingui::HarnessDevice DeviceFromEnvironment() {
  const char* device = std::getenv("ISP_HARNESS_DEVICE");
  const std::string name = device != nullptr ? device : "";
  if (name == "fails-verify") return isp::wingui::HarnessDevice::kFailsVerify;
  if (name == "silent") return isp::wingui::HarnessDevice::kSilent;
  return isp::wingui::HarnessDevice::kUpdates;
}

// Unset gives 40 ms a block. Text that does not start with a number reads as 0, so the blocks then
// follow each other with no added time.
std::uint32_t BlockMsFromEnvironment() {
  const char* ms = std::getenv("ISP_HARNESS_BLOCK_MS");
  return ms != nullptr ? static_cast<std::uint32_t>(std::atoi(ms)) : 40;
}

}  // namespace

// Builds the objects from the port upwards, each one holding references to those before it, then
// hands control to the front end until the window is done. The declaration order matters: locals
// are destroyed in reverse, so what is referred to outlives what refers to it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace isp;
  using namespace isp::wingui;
  // The control classes are registered before any window that uses them is created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  const CommandLine commandLine = ParseCommandLine(Arguments());
  HarnessHost host;
  HarnessPort systemPort;
  SerialLine line(systemPort, host);
  PortList ports(line, host);
  WindowParts parts(
      ports,
      {"Demo Security Devices - firmware update for keypads, panels and modules", commandLine.yes});

  RunEventFanout events;
  Link link(line, host, parts.op, events);
  const EmbeddedResourceStore resources = CompiledInResources();
  const PackageSettings packageSettings;
  PackageLoader loader(packageSettings, ExecutablePath(), resources, parts.op, commandLine.words);
  // The loader knows nothing of the event listeners; this callback passes its request to clear the
  // panel on to them.
  loader.SetClearStatusPanel([&events] { events.Cleared(); });
  Session session;
  LoadedProgram program;
  ProgramList programs;
  WindowState window(session, link, ports, programs, host);
  // The window state joins the fanout before a run can start, so it hears the run's events from
  // the first one.
  events.Add(window);
  RunContext runContext{session, program, programs, loader, link, ports, events, parts.op, window};
  ShellContext shell{runContext, window};
  // One bundle of references to the same objects the shell uses, so what the pretend run changes
  // in the session or the link is what the window shows. The device and the pace are read once,
  // here.
  HarnessRunParts run{session,
                      program,
                      loader,
                      link,
                      ports,
                      events,
                      parts.op,
                      window,
                      DeviceFromEnvironment(),
                      BlockMsFromEnvironment()};
  // The handler gets the pretend run as its run procedure. It captures the bundle by reference, so
  // the bundle has to live as long as the handler.
  ProgramHandler handler(shell, [&run] { HarnessRun(run); });
  // A COM number on the command line becomes a port name here: 5 gives "COM5".
  const Automation automation =
      ReadAutomation(commandLine, [](int number) { return "COM" + std::to_string(number); });

  WindowFrontEnd frontEnd(parts, shell, handler, events);
  // From here each message turn and each wait of the host first brings the window up to date,
  // including the waits inside a run.
  host.beforeMessages = [&frontEnd] { frontEnd.Sync(); };
  const int exitCode = Code(frontEnd.Run(automation, host));
  // The host was declared before the front end and outlives it, so the callback is removed before
  // its reference to the front end dangles.
  host.beforeMessages = nullptr;
  return exitCode;
}
