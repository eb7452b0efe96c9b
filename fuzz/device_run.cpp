#include "device_run.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "device_chunks.h"
#include "devices/device_entry_table.h"
#include "image_maker.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/resource_store.h"
#include "package_writer.h"
#include "run/programming_run.h"
#include "testkit/recording_events.h"
#include "testkit/recording_port.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"

namespace isp::fuzz {

namespace {

enum Switch : std::uint8_t {
  kAuto = 1,
  kAutoQuit = 2,
  kRestart = 4,
  kTestMode = 8,
  kCts = 16,
};

// The run's own bounds, tighter than the defaults: a run that reaches one
// has shown what there is to show, and every virtual second of waiting
// costs real time in steps of a few milliseconds.
RunLimits FuzzLimits() {
  RunLimits limits;
  limits.writePasses = 2;
  limits.comparePasses = 2;
  limits.descriptionReads = 3;
  limits.openWaitMs = 5 * 1000;
  limits.retryAnswers = 2;
  limits.quietWaitMs = 2 * 1000;
  return limits;
}
// An operator who has heard nothing from the device for this long presses
// Stop. A whole run of the slowest type lasts many minutes, but its device
// is never silent that long.
constexpr std::uint64_t kStopAfterSilenceMs = 60 * 1000;

// The updaters, one per device type, written once into a folder of this
// process that goes when it ends.
class UpdaterFiles {
 public:
  UpdaterFiles()
      : dir_(std::filesystem::temp_directory_path() /
             ("isp-fuzz-run-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::ofstream(MarkerPath(), std::ios::binary) << PackageSettings{}.markerContent;
  }
  ~UpdaterFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  UpdaterFiles(const UpdaterFiles&) = delete;
  UpdaterFiles& operator=(const UpdaterFiles&) = delete;

  std::string MarkerPath() const { return (dir_ / "test.cfg").string(); }
  std::string AbsentPath() const { return (dir_ / "absent.cfg").string(); }

  const std::string& For(std::uint8_t deviceType) {
    auto [at, added] = paths_.try_emplace(deviceType);
    if (added) at->second = Write(deviceType);
    return at->second;
  }

 private:
  std::string Write(std::uint8_t deviceType) const {
    const pack::ImageRequest request = ProgramRequest(deviceType, "1.01", 2);
    const PackageSettings settings;
    // Some bytes of program code with the package appended.
    std::vector<std::uint8_t> file(4096, 0x90);
    const auto package = pack::BuildPackage({pack::MakeImage(request, settings)}, settings);
    file.insert(file.end(), package.begin(), package.end());
    const std::string path = (dir_ / ("updater-" + std::to_string(deviceType))).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path;
  }

  std::filesystem::path dir_;
  std::map<std::uint8_t, std::string> paths_;
};

UpdaterFiles& Updaters() {
  static UpdaterFiles files;
  return files;
}

// Questions from the script; the card-address dialog takes what it preselects.
class RunOperator final : public testkit::ScriptedOperator {
 public:
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    return preselected;
  }
};

// The window as a run sees it: nothing to show.
class QuietWindow final : public RunWindow {
 public:
  void AllDisable(bool) override {}
  void DisableWindow() override {}
  void ShowTaskbarButton() override {}
};

// Presses Stop once the device has been silent long enough, unless the
// run is writing, when the window offers no Stop and the run's own bounds
// must end it; otherwise looks again when the silence would be long enough.
void StopAfterSilence(testkit::VirtualClockHost& clock, const std::uint64_t& lastHeard,
                      Link& link) {
  const std::uint64_t silenceEnds = lastHeard + kStopAfterSilenceMs;
  const std::uint64_t due = std::max(silenceEnds, clock.Now() + kStopAfterSilenceMs / 4);
  clock.At(due, [&clock, &lastHeard, &link] {
    if (lastHeard + kStopAfterSilenceMs <= clock.Now() && !link.control().RunMustFinish()) {
      link.control().Stop();
    } else {
      StopAfterSilence(clock, lastHeard, link);
    }
  });
}

}  // namespace

RunChoice RunChoice::Read(std::uint8_t typeIndex, std::uint8_t switches, std::uint16_t answers) {
  const auto& table = DeviceEntryTable();
  RunChoice choice;
  choice.deviceType = table[typeIndex % table.size()].code;
  choice.autoMode = (switches & kAuto) != 0;
  choice.autoQuit = choice.autoMode && (switches & kAutoQuit) != 0;
  choice.restart = (switches & kRestart) != 0;
  choice.testMode = (switches & kTestMode) != 0;
  choice.cts = (switches & kCts) != 0;
  choice.answers = answers;
  return choice;
}

std::vector<std::uint8_t> RunChoice::Bytes() const {
  const auto& table = DeviceEntryTable();
  std::uint8_t index = 0;
  while (index < table.size() && table[index].code != deviceType) ++index;
  const auto switches = static_cast<std::uint8_t>(
      (autoMode ? kAuto : 0) | (autoQuit ? kAutoQuit : 0) | (restart ? kRestart : 0) |
      (testMode ? kTestMode : 0) | (cts ? kCts : 0));
  return {index, switches, static_cast<std::uint8_t>(answers),
          static_cast<std::uint8_t>(answers >> 8)};
}

ImageClass ProgramClassOf(std::uint8_t deviceType) {
  // Types 6 and 57 put random bytes into their image before writing it,
  // which only the loaders of family A verify; the others go round the
  // classes so that every family meets every kind of entry.
  if (deviceType == 6) return ImageClass::kA32;
  if (deviceType == 57) return ImageClass::kA64;
  const auto& classes = AllImageClasses();
  return classes[deviceType % classes.size()].id;
}

pack::ImageRequest ProgramRequest(std::uint8_t deviceType, const char* version,
                                  std::uint32_t seed) {
  pack::ImageRequest request;
  request.imageClass = ProgramClassOf(deviceType);
  request.seed = seed;
  request.header.kind = 3;
  request.header.deviceType = deviceType;
  request.header.version = version;
  request.header.text = "fuzz program";
  return request;
}

ExitCode RunAgainstDevice(SerialPort& port, testkit::VirtualClockHost& clock,
                          const RunChoice& choice) {
  UpdaterFiles& updaters = Updaters();
  PackageSettings settings;
  settings.markerPath = choice.testMode ? updaters.MarkerPath() : updaters.AbsentPath();
  MemoryResourceStore resources;
  RunOperator op;
  for (int bit = 0; bit < 16; ++bit) op.answers.push_back(((choice.answers >> bit) & 1) != 0);
  testkit::RecordingProgress progress;
  // Notes when the run last read a byte.
  testkit::RecordingPort watch{port};
  std::uint64_t lastHeard = clock.Now();
  watch.afterRead = [&] { lastHeard = clock.Now(); };
  SerialLine line{watch, clock};
  line.SetChosenPort("COM1");
  Link link{line, clock, op, progress};
  PackageLoader loader(settings, updaters.For(choice.deviceType), resources, op);
  PortList ports{line, clock};
  testkit::RecordingEvents events;
  QuietWindow window;
  Session session;
  session.autoMode = choice.autoMode;
  session.autoQuit = choice.autoQuit;
  session.portOptions.restart = choice.restart;
  LoadedProgram program;
  program.progIndex = 1;
  ProgramList programs;
  programs.progList.push_back("program 1");
  RunContext context{session, program, programs, loader, link, ports, events, op, window};
  context.settings = &settings;
  context.limits = FuzzLimits();
  StopAfterSilence(clock, lastHeard, link);
  Programowanie(context);
  line.RSdone();
  return session.exitCode;
}

ExitCode ReplayDeviceReplies(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t typeIndex = in.Byte();
  const std::uint8_t switches = in.Byte();
  const auto choice = RunChoice::Read(typeIndex, switches, in.Word());
  testkit::VirtualClockHost clock(kRunStartMs);
  ChunkedDevicePort port(clock, in);
  port.cts = choice.cts;
  return RunAgainstDevice(port, clock, choice);
}

}  // namespace isp::fuzz
