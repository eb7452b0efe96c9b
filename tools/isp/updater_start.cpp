// What every updater does before its front end, and the choice between them.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "end_signals.h"
#include "files/system_append_file.h"
#include "front_ends.h"
#include "log_file.h"
#include "package/settings_files.h"
#include "shell/list_command.h"

namespace isp {

namespace {

// A variable set to an empty text counts as not set. Windows and macOS builds don't call this,
// hence the attribute.
[[maybe_unused]] bool EnvironmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool WantsWindow(const CommandLine& commandLine) {
  return !commandLine.console && !commandLine.list && !commandLine.help;
}

// Elsewhere one non-empty variable of the three is enough. No connection to a display is tried.
bool DisplayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  return EnvironmentNames("DISPLAY") || EnvironmentNames("WAYLAND_DISPLAY") ||
         EnvironmentNames("QT_QPA_PLATFORM");
#endif
}

// The order decides which request wins: --list comes before --help, and both come before a command
// line error. The log and report files are locals that `inputs` points to, so a front end must be
// done with them when it returns.
int StartUpdater(const std::string& executablePath, const CommandLine& commandLine,
                 FrontEnd frontEnd, StartFailureBox* failureBox) {
  const auto fail = [&](const StartFailure& failure) {
    return ReportStartFailure(failure, commandLine, std::cerr, failureBox);
  };
  if (commandLine.list) {
    return RunListCommand(executablePath, commandLine, CompiledInResources(),
                          UpdaterSettingsSections(), std::cout, std::cerr);
  }
  if (commandLine.help) {
    std::cout << UsageText();
    return Code(ExitCode::kNoRun);
  }
  if (!commandLine.error.empty()) return fail({commandLine.error, true});

  UpdaterInputs inputs;
  inputs.executablePath = executablePath;
  inputs.commandLine = commandLine;
  // The settings are read before the log and report files are opened, so a refused settings file
  // leaves both untouched.
  try {
    inputs.settings =
        LoadSettingsFiles(executablePath, commandLine.settingsFile, UpdaterSettingsSections());
    inputs.packageSettings.ApplyIni(inputs.settings);
    inputs.limits.ApplyIni(inputs.settings);
  } catch (const SettingsError& e) {
    return fail({e.what()});
  }

  std::ofstream logFile;
  if (!commandLine.logFile.empty()) {
    if (const std::string problem = OpenLogFile(commandLine.logFile, logFile); !problem.empty()) {
      return fail({"the log file " + commandLine.logFile + ": " + problem});
    }
    inputs.logFile = &logFile;
  }
  std::unique_ptr<SystemAppendFile> reportFile;
  if (!commandLine.reportFile.empty()) {
    std::string problem;
    reportFile = SystemAppendFile::Open(commandLine.reportFile, problem);
    if (!reportFile) return fail({"the report file " + commandLine.reportFile + ": " + problem});
    inputs.reportFile = reportFile.get();
  }
  // Both ways on need this first: RunPortsUpdater polls for an end signal through TakeEndSignal,
  // and the window watches for one.
  CatchEndSignals();
  // Two ports or more go to child processes and `frontEnd` isn't called; one port or none runs in
  // this process.
  if (commandLine.ports.size() > 1) return RunPortsUpdater(inputs);
  return frontEnd(inputs);
}

}  // namespace isp
