/*
 * Builds the updater's parts and connects them. UpdaterLine comes first, and the Updater then
 * keeps references to it and to the inputs, so both must outlive it. Run events enter at `events`;
 * the status log and the JSON lines hang behind the gate `shown`, while the recorder and the
 * window state receive them directly. The constructor body adds these consumers, then completes
 * the run context, and makes the station last.
 */
#include "updater_parts.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "common/file_name.h"
#include "host_name.h"
#include "run/presence_probe.h"
#include "seams/serial_port_settings.h"
#include "shell/com_port_names.h"
#include "shell/window_settings.h"

namespace isp {

namespace {

// The values of --events and --report-format that choose a writer.
constexpr char kJsonEvents[] = "json";
constexpr char kCsvReport[] = "csv";

// The folder of `path`, in the same form: the system's bytes, or UTF-8.
std::string FolderOf(const std::string& path) {
  // With an error code, absolute() doesn't throw; on failure the name is used as given.
  // "/opt/isp/updater" gives "/opt/isp", while a bare "updater" needs the absolute form to have a
  // folder at all.
  std::error_code error;
  const std::filesystem::path name = PathOfName(path);
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  return NameOfPath((error ? name : absolute).parent_path());
}

}  // namespace

std::span<const SettingsSection> UpdaterSettingsSections() {
  // Static, because the returned span only points at the vector's elements.
  static const std::vector<SettingsSection> sections = {
      PackageSettingsSection(), SerialSettingsSection(), PortsSettingsSection(), RunLimitsSection(),
      WindowSettingsSection()};
  return sections;
}

// With a trace, the line reaches the system port through it, otherwise directly. Members are made
// in the order the class declares them, so `host` exists before the trace and the line that use
// it.
UpdaterLine::UpdaterLine(const UpdaterInputs& inputs)
    : systemPort(ExtraPortsSetting(inputs.settings)),
#ifdef _WIN32
      systemHost(systemPort),  // its waits block on the port's reads
#endif
      trace(inputs.commandLine.trace
                ? std::make_unique<TracingSerialPort>(systemPort, host, std::cerr)
                : nullptr),
      line(trace ? static_cast<SerialPort&>(*trace) : systemPort, host),
      ports(line, host) {
}

// The header's order of declaration, not this list, decides what is made first. The run context
// gathers references to the parts above it, and the shell and handler build on that, so moving a
// member in the header can hand out a part not yet made.
Updater::Updater(const UpdaterInputs& inputs, UpdaterLine& line, Operator& answering)
    : op(answering, events, session, line.host, inputs.commandLine.yes),
      link(line.line, line.host, op, events),
      resources(CompiledInResources()),
      loader(inputs.packageSettings, inputs.executablePath, resources, op,
             inputs.commandLine.words),
      window(programs),
      run{session, program, programs, loader, link, line.ports, events, op, window},
      shell{run, window},
      handler(shell, [this] { return Programowanie(run); }),
      automation(ReadAutomation(inputs.commandLine, [&inputs](int number) {
        return ComPortName(number, inputs.settings);
      })) {
  events.Add(shown);
  if (inputs.logFile != nullptr) {
    // emplace returns the object inside the optional, and `shown` is given that object; emplacing
    // again would destroy it while still registered.
    shown.Add(log.emplace(*inputs.logFile));
    log->ReportFailuresTo(std::cerr, inputs.commandLine.logFile);
  }
  // A station's runs that find no device are nobody's business but its
  // own: the events and the report tell only those that reached one.
  if (inputs.commandLine.events == kJsonEvents) shown.Add(jsonEvents.emplace(std::cout));
  if (inputs.reportFile != nullptr) {
    const ReportFormat format =
        inputs.commandLine.reportFormat == kCsvReport ? ReportFormat::kCsv : ReportFormat::kJson;
    // Made before the recorder, whose callback dereferences it. The recorder exists only when the
    // report does.
    report.emplace(*inputs.reportFile, format, std::cerr, inputs.commandLine.reportFile);
    const RunRecorder::Clocks clocks{[&host = line.host] { return host.TickCount(); },
                                     [] { return std::chrono::system_clock::now(); }};
    // Ungated, so that its phases are timed as they happen; a station's
    // line is for a device only.
    const bool station = inputs.commandLine.station;
    // Without --station every record is appended, even one with no device; with it, a record
    // without a device is dropped.
    events.Add(recorder.emplace(clocks, HostName(), [this, station](const RunRecord& record) {
      if (!station || record.device) report->Append(record);
    }));
  }
  events.Add(window);
  loader.SetClearStatusPanel([this] { events.Cleared(); });

  run.limits = inputs.limits;
  session.nobodyAnswers = inputs.commandLine.yes;
  run.settings = &inputs.packageSettings;
  // The folder and the hash seed are copied once, here. What is reached through `this`, such as
  // the run's challenge, is read when the permission is asked for. The call also regroups the
  // arguments: both descriptions first, then the seed and the two languages.
  run.languagePermission = [this, executableDir = FolderOf(inputs.executablePath),
                            hashSeed = inputs.packageSettings.hashSeed](
                               const ProgramDescription& device, std::uint8_t deviceLanguage,
                               const ProgramDescription& file, std::uint8_t fileLanguage) {
    return RequestPermission(link, events, permissionClient, permissionSettings, executableDir,
                             session.runChallenge, device, file, hashSeed, deviceLanguage,
                             fileLanguage);
  };
  // Stays empty without --station, which is how RunInWindow tells the two cases apart.
  if (inputs.commandLine.station) {
    station.emplace(shell, handler, shown,
                    StationSettings{automation.port, StationCount(inputs.commandLine)},
                    [this] { return DeviceAnswers(run); });
  }
}

}  // namespace isp
