#include "devsim_tool.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "device_from_options.h"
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
    if (::sigprocmask(SIG_BLOCK, &signals, nullptr) == 0)
      fd_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    if (fd_ >= 0) ::close(fd_);
  }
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

}  // namespace

int RunDevsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  DevsimOptions options;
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

  std::optional<SimulatedDevice> device;
  try {
    device.emplace(served->device);
  } catch (const std::invalid_argument& e) {
    err << "isp-devsim: " << e.what() << "\n";
    return kExitUsage;
  }

  const StopSignals stop;
  if (stop.Fd() < 0) {
    err << "isp-devsim: cannot watch for SIGINT and SIGTERM\n";
    return kExitFailure;
  }
  PtyLine line(*device, served->line, options.linkPath);
  std::string error;
  if (!line.Open(error)) {
    err << "isp-devsim: " << error << "\n";
    return kExitFailure;
  }
  if (options.powerCycle) line.PowerCycle();
  out << line.LinkPath() << std::endl;

  int code = kExitServed;
  if (!line.Serve(stop.Fd(), error)) {
    err << "isp-devsim: " << error << "\n";
    code = kExitFailure;
  }
  line.Close();
  if (options.dumpPath && !WriteDump(*options.dumpPath, device->Loader().Flash())) {
    err << "isp-devsim: cannot write " << *options.dumpPath << "\n";
    code = kExitFailure;
  }
  return code;
}

}  // namespace isp::devsim::tool
