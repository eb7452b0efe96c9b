/*
 * Runs one session of the simulator from the command line to the exit code. The options become
 * device set-ups, these become a DeviceSeries, and a PtyLine serves that series until a stop
 * signal arrives on a descriptor. Everything wrong with the command line is found before the port
 * is opened, so a usage error leaves no link behind. The dump comes last, when the line is closed
 * and the flash no longer changes.
 */
#include "devsim_tool.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "device_from_options.h"
#include "devsim/line/device_series.h"
#include "devsim/pty/pty_line.h"
#include "devsim_options.h"

namespace isp::devsim::tool {

namespace {

// SIGINT and SIGTERM become readable on a descriptor that the serving loop
// watches beside the port, so no handler and no shared flag are needed.
class StopSignals {
 public:
  StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The signals must be blocked first. Otherwise their default action would end the process
    // before the link is removed and the dump written.
    if (::sigprocmask(SIG_BLOCK, &signals, nullptr) == 0)
      fd_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool WriteDump(const std::string& path, const std::vector<std::uint8_t>& flash) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(flash.data()),
            static_cast<std::streamsize>(flash.size()));
  return static_cast<bool>(out);
}

// The flash of each device that has been on the line: at `path` for a
// single device, at path.1, path.2, ... for a series of several.
bool WriteDumps(const std::string& path, const DeviceSeries& series, std::ostream& err) {
  const auto& devices = series.Devices();
  // The numbering follows the planned series, not just the devices seen. If the first of three is
  // still on the line at exit, its dump is already called path.1.
  const bool numbered = devices.size() > 1 || series.MoreToCome();
  bool written = true;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const std::string name = numbered ? path + "." + std::to_string(i + 1) : path;
    // A failed file does not stop the loop, so the remaining devices still get their dumps.
    if (WriteDump(name, devices[i].Loader().Flash())) continue;
    err << "isp-devsim: cannot write " << name << "\n";
    written = false;
  }
  return written;
}

std::vector<DeviceSetup> SetupsOf(const ServedDevice& served) {
  std::vector<DeviceSetup> setups = {served.device};
  setups.insert(setups.end(), served.next.begin(), served.next.end());
  return setups;
}

SeriesTiming TimingOf(const DevsimOptions& options) {
  SeriesTiming timing;
  // Each time not given keeps the default that SeriesTiming starts with.
  timing.stayMs = options.swapStayMs.value_or(timing.stayMs);
  timing.idleMs = options.swapIdleMs.value_or(timing.idleMs);
  timing.gapMs = options.swapGapMs.value_or(timing.gapMs);
  return timing;
}

}  // namespace

int RunDevsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  DevsimOptions options;
  // Optional because it is filled inside the try block and used after it.
  std::optional<ServedDevice> served;
  try {
    options = ParseDevsimOptions(args);
    if (options.help) {
      out << kDevsimHelp;
      return kExitServed;
    }
    served = DeviceFromOptions(options);
  } catch (const UsageError& e) {
    err << "isp-devsim: " << e.what() << "\n";
    return kExitUsage;
  }

  std::optional<DeviceSeries> series;
  try {
    series.emplace(SetupsOf(*served), TimingOf(options), options.powerCycle);
  } catch (const std::invalid_argument& e) {
    err << "isp-devsim: " << e.what() << "\n";
    return kExitUsage;
  }

  // Set up before the port opens, so that a signal arriving in between stays pending and ends
  // Serve instead of killing the process.
  const StopSignals stop;
  if (stop.Fd() < 0) {
    err << "isp-devsim: cannot watch for SIGINT and SIGTERM\n";
    return kExitFailure;
  }
  PtyLine line(*series, served->line, options.linkPath);
  std::string error;
  if (!line.Open(error)) {
    err << "isp-devsim: " << error << "\n";
    return kExitFailure;
  }
  if (options.powerCycle) line.PowerCycle();
  // Printed only once the port is open, and flushed by std::endl, so a script waiting for this
  // line can connect at once.
  out << line.LinkPath() << std::endl;

  int code = kExitServed;
  if (!line.Serve(stop.Fd(), error)) {
    err << "isp-devsim: " << error << "\n";
    code = kExitFailure;
  }
  line.Close();
  // The dump is written even after Serve has failed. A successful dump leaves the earlier failure
  // code as it is.
  if (options.dumpPath && !WriteDumps(*options.dumpPath, *series, err)) code = kExitFailure;
  return code;
}

}  // namespace isp::devsim::tool
