#include <QCoreApplication>
#include <QFileInfo>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/console_front_end.h"
#include "console/console_operator.h"
#include "console/console_status.h"
#include "console/status_log.h"
#include "console/wire_trace.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "message_hook_host.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/program_list.h"
#include "package/resource_store.h"
#include "package/settings_files.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_tcp_client.h"
#include "platform/serial_port_settings.h"
#include "run/permission.h"
#include "run/programming_run.h"
#include "run/run_events.h"
#include "run/run_limits.h"
#include "run/session.h"
#include "shell/com_port_names.h"
#include "shell/command_line.h"
#include "shell/list_command.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_state.h"
#include "terminal.h"

namespace {

// The sections of the settings file that isp reads; a file with any other is refused.
const std::vector<isp::SettingsSection> kSettingsSections = {
    isp::PackageSettingsSection(), isp::SerialSettingsSection(), isp::PortsSettingsSection(),
    isp::RunLimitsSection()};

int UsageError(const std::string& problem) {
  std::cerr << "isp: " << problem << "\n" << isp::UsageText();
  return isp::kUsageError;
}

// The updater on the console: every part wired, then the console's session.
int RunUpdater(const std::string& executablePath, const isp::CommandLine& commandLine,
               const isp::IniFile& settings, const isp::PackageSettings& packageSettings,
               const isp::RunLimits& limits, std::ostream* logFile) {
  const isp::TerminalFacts terminal = isp::ReadTerminalFacts();
  isp::QtHost qtHost;
  isp::MessageHookHost host(qtHost);
  isp::QtSerialPort systemPort(isp::ExtraPortsSetting(settings));
  std::optional<isp::TracingSerialPort> trace;
  isp::SerialPort& port = commandLine.trace ? trace.emplace(systemPort, host, std::cerr)
                                            : static_cast<isp::SerialPort&>(systemPort);
  isp::SerialLine line(port, host);

  isp::RunEventFanout events;
  isp::ConsoleStatus status(std::cout, {terminal.outputIsTerminal, terminal.columns});
  events.Add(status);
  std::optional<isp::StatusLog> log;
  if (logFile != nullptr) events.Add(log.emplace(*logFile));
  isp::ConsoleOperator op(std::cin, std::cout, status,
                          {terminal.inputIsTerminal, commandLine.yes, commandLine.port});

  isp::Link link(line, host, op, events);
  isp::PortList ports(line, host);
  isp::PackageLoader loader(packageSettings, executablePath, isp::CompiledInResources(), op,
                            commandLine.words);
  loader.SetClearStatusPanel([&events] { events.Cleared(); });

  isp::Session session;
  isp::LoadedProgram program;
  isp::ProgramList programs;
  isp::WindowState window(session, link, ports, programs, host);
  events.Add(window);

  isp::RunContext run{session, program, programs, loader, link, ports, events, op, window};
  run.limits = limits;
  run.settings = &packageSettings;
  isp::QtTcpClient permissionClient;
  const isp::PermissionSettings permissionSettings;
  const std::string executableDir =
      QFileInfo(QString::fromStdString(executablePath)).absolutePath().toStdString();
  run.languagePermission = [&](const isp::ProgramDescription& device,
                               const isp::ProgramDescription& file) {
    return isp::RequestPermission(link, events, permissionClient, permissionSettings, executableDir,
                                  session.runChallenge, device, file, packageSettings.hashSeed);
  };
  isp::ShellContext shell{session, program, programs, loader, link, ports, events, window};
  isp::ProgramHandler handler(shell, [&run] { isp::Programowanie(run); });
  host.afterMessages = [&] {
    if (isp::TakeInterrupt()) isp::ConsoleInterrupt(shell, handler, std::cerr);
  };
  isp::CatchInterrupt();

  const isp::Automation automation = isp::ReadAutomation(
      commandLine, [&settings](int number) { return isp::ComPortName(number, settings); });
  const bool portDialog = commandLine.port.empty() && terminal.inputIsTerminal;
  return isp::RunConsole(shell, handler, automation, portDialog, status, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string executablePath = QCoreApplication::applicationFilePath().toStdString();
  const isp::CommandLine commandLine =
      isp::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

  if (commandLine.list) {
    return isp::RunListCommand(executablePath, commandLine, isp::CompiledInResources(),
                               kSettingsSections, std::cout, std::cerr);
  }
  if (commandLine.help) {
    std::cout << isp::UsageText();
    return 0;
  }
  if (!commandLine.error.empty()) return UsageError(commandLine.error);

  isp::IniFile settings;
  isp::PackageSettings packageSettings;
  isp::RunLimits limits;
  try {
    settings = isp::LoadSettingsFiles(executablePath, commandLine.settingsFile, kSettingsSections);
    packageSettings.ApplyIni(settings);
    limits.ApplyIni(settings);
  } catch (const isp::SettingsError& e) {
    std::cerr << "isp: " << e.what() << "\n";
    return isp::kUsageError;
  }

  std::ofstream logFile;
  if (!commandLine.logFile.empty()) {
    logFile.open(commandLine.logFile, std::ios::app);
    if (!logFile) {
      std::cerr << "isp: cannot open the log file " << commandLine.logFile << "\n";
      return isp::kUsageError;
    }
  }

  // The window comes later; until then the console serves every command line.
  if (!commandLine.console) {
    std::cerr << "isp: this build has no window; working on the console\n";
  }
  return RunUpdater(executablePath, commandLine, settings, packageSettings, limits,
                    logFile.is_open() ? &logFile : nullptr);
}
