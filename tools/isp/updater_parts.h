#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "common/ini_file.h"
#include "console/status_log.h"
#include "console/wire_trace.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "message_hook_host.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/program_list.h"
#include "package/resource_store.h"
#include "record/json_event_writer.h"
#include "record/report_file.h"
#include "record/run_recorder.h"
#include "run/permission.h"
#include "run/programming_run.h"
#include "run/run_events.h"
#include "run/run_limits.h"
#include "run/session.h"
#include "seams/append_only_file.h"
#include "seams/operator_interface.h"
#include "shell/command_line.h"
#include "shell/end_request.h"
#include "shell/program_handler.h"
#include "shell/reporting_operator.h"
#include "shell/run_event_gate.h"
#include "shell/shell_context.h"
#include "shell/station.h"
#include "shell/window_state.h"
#include "system_adapters.h"

namespace isp {

// What the command line and the settings files give the updater. Lives as
// long as the updater's parts, which refer to it.
struct UpdaterInputs {
  std::string executablePath;
  CommandLine commandLine;
  IniFile settings;
  PackageSettings packageSettings;
  RunLimits limits;
  std::ostream* logFile = nullptr;       // --log, opened; none without
  AppendOnlyFile* reportFile = nullptr;  // --report, opened; none without
};

// The sections of the settings file that isp reads, whichever front end
// runs; a file with any other is refused.
std::span<const SettingsSection> UpdaterSettingsSections();

// The line to the device, made first, since the window's port dialog lists
// the ports when it is made: the system's serial ports (traced with
// --trace), the host (clock and message pump, with a hook for the front
// end), the serial line and the port list.
class UpdaterLine {
 public:
  explicit UpdaterLine(const UpdaterInputs& inputs);
  UpdaterLine(const UpdaterLine&) = delete;
  UpdaterLine& operator=(const UpdaterLine&) = delete;

  SystemSerialPort systemPort;
  SystemHost systemHost;
  MessageHookHost host{systemHost};
  std::unique_ptr<TracingSerialPort> trace;
  SerialLine line;
  PortList ports;
};

// The rest of the updater, made once the front end has its operator: the
// run's events (with the status log of --log, the JSON lines of --events on
// stdout and the report of --report; the front end adds its own consumers
// to `shown`, which a station holds while its runs look for a device), the
// operator as the run meets it (which tells the events each question and
// its answer), the link with its run control, the package loader, the state
// that runs share, the window state, the programming run with its
// language-change permission, the shell, the Program handler, what the
// command line asks of the start-up and, with --station, the station.
class Updater {
 public:
  // `answering` is the front end's operator, which answers the questions.
  Updater(const UpdaterInputs& inputs, UpdaterLine& line, Operator& answering);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  RunEventFanout events;
  RunEventGate shown;
  std::optional<StatusLog> log;
  std::optional<JsonEventWriter> jsonEvents;
  std::optional<ReportFile> report;
  std::optional<RunRecorder> recorder;
  Session session;
  ReportingOperator op;
  Link link;
  EmbeddedResourceStore resources;
  PackageLoader loader;
  LoadedProgram program;
  ProgramList programs;
  WindowState window;
  SystemTcpClient permissionClient;
  const PermissionSettings permissionSettings;
  RunContext run;
  ShellContext shell;
  ProgramHandler handler;
  const Automation automation;
  std::optional<Station> station;
};

}  // namespace isp
