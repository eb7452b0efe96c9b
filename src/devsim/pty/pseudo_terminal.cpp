/*
 * Creates a non-blocking pseudo-terminal pair, configures its slave side and publishes it through
 * a symbolic link. Open builds these in order, and a failing step closes whatever exists so far.
 * Reads, writes and input checks then go through the master, while the tool's speed is read from
 * the slave held open here.
 */
#include "devsim/pty/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace isp::devsim {

namespace {

// Reads errno, so call it before Close or any other call that may change it.
std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// A link left by an earlier run may be replaced; any other file is not ours.
bool ClearLinkPath(const std::string& path, std::string& error) {
  struct stat info {};
  // lstat looks at the link itself, so a link whose target is gone is still found and replaced.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    error = SystemError("cannot inspect " + path);
    return false;
  }
  if (!S_ISLNK(info.st_mode)) {
    error = path + " exists and is not a symbolic link";
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    error = SystemError("cannot replace " + path);
    return false;
  }
  return true;
}

}  // namespace

bool PseudoTerminal::Open(const std::string& linkPath, std::string& error) {
  Close();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    error = SystemError("cannot create a pseudo-terminal");
    return false;
  }
  std::array<char, 128> name{};
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name.data(), name.size()) != 0) {
    error = SystemError("cannot unlock the pseudo-terminal");
    Close();
    return false;
  }
  slavePath_ = name.data();
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios settings{};
  if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0) {
    error = SystemError("cannot open " + slavePath_);
    Close();
    return false;
  }
  // Raw, so that nothing is echoed or translated, and at speed 0 until a tool
  // opens the port.
  ::cfmakeraw(&settings);
  // CLOCAL ignores modem control lines, and CREAD enables reception.
  settings.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&settings, B0);
  ::cfsetospeed(&settings, B0);
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
    error = SystemError("cannot set up " + slavePath_);
    Close();
    return false;
  }
  // The link comes last, so a tool following it finds a slave that is already raw and at speed 0.
  if (!ClearLinkPath(linkPath, error)) {
    Close();
    return false;
  }
  if (::symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
    error = SystemError("cannot create " + linkPath);
    Close();
    return false;
  }
  // Remembered only once the link exists, so Close after an earlier failure leaves the path alone.
  linkPath_ = linkPath;
  return true;
}

// May be called repeatedly: the cleared path and the -1 descriptors make a second call do nothing.
void PseudoTerminal::Close() {
  if (!linkPath_.empty()) {
    std::array<char, 256> target{};
    const ssize_t n = ::readlink(linkPath_.c_str(), target.data(), target.size() - 1);
    // readlink adds no terminator, so the length comes from n. A link that now names another
    // terminal is left in place.
    if (n > 0 && std::string(target.data(), static_cast<std::size_t>(n)) == slavePath_)
      ::unlink(linkPath_.c_str());
    linkPath_.clear();
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

std::uint32_t PseudoTerminal::ToolSpeed() const {
  return TerminalSpeed(slave_);
}

bool PseudoTerminal::InputWaiting() const {
  int count = 0;
  return master_ >= 0 && ::ioctl(master_, FIONREAD, &count) == 0 && count > 0;
}

std::size_t PseudoTerminal::Read(std::uint8_t* buffer, std::size_t size) {
  if (master_ < 0) return 0;
  const ssize_t n = ::read(master_, buffer, size);
  // Nothing waiting and a failed read both come back as 0.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool PseudoTerminal::Write(std::uint8_t byte) {
  // The master is non-blocking, so a full input makes this fail at once; the byte is not kept for
  // a retry.
  return master_ >= 0 && ::write(master_, &byte, 1) == 1;
}

}  // namespace isp::devsim
