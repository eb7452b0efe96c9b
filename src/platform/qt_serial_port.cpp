#include "platform/qt_serial_port.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#endif

namespace isp {

namespace {

// Indexed by Parity; a value outside the enumeration means no parity.
constexpr std::array<QSerialPort::Parity, 3> kQtParity = {
    QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity};
static_assert(static_cast<std::size_t>(Parity::kNone) == 0 &&
              static_cast<std::size_t>(Parity::kEven) == 1 &&
              static_cast<std::size_t>(Parity::kOdd) == 2);

QSerialPort::Parity QtParity(Parity parity) {
  const auto index = static_cast<std::size_t>(parity);
  return index < kQtParity.size() ? kQtParity[index] : QSerialPort::NoParity;
}

// Start, eight data bits, parity and stop: the most a byte takes on the line.
constexpr qint64 kBitsPerByte = 11;
// Slack for a write on top of the bytes' own time on the line.
constexpr qint64 kWriteMarginMs = 500;

// The name under which Open finds a port the system lists: the bare name on
// Windows (COM3), the device path elsewhere (/dev/ttyUSB0).
std::string OpenableName(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
  return info.portName().toStdString();
#else
  return info.systemLocation().toStdString();
#endif
}

#ifndef Q_OS_WIN
// The device path Open reaches for a name: a bare system name (ttyUSB0)
// lives in /dev, as QSerialPort takes it.
std::filesystem::path DevicePath(const std::string& name) {
  if (name.find('/') == std::string::npos) return std::filesystem::path("/dev") / name;
  return name;
}
#endif

// Windows names such as COM20 are not file paths; elsewhere an extra port is
// offered only while its path exists, as the system lists only present ports.
bool ExtraPortPresent(const std::string& name) {
#ifdef Q_OS_WIN
  return !name.empty();
#else
  return !name.empty() && QFileInfo::exists(QString::fromStdString(name));
#endif
}

// Clearing builds a translated "no error" text, so it is done only when needed:
// the pacing loop passes here hundreds of times a second.
void ForgetError(QSerialPort& port) {
  if (port.error() != QSerialPort::NoError) port.clearError();
}

bool IsDeviceFailure(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
         error == QSerialPort::WriteError;
}

}  // namespace

QtSerialPort::QtSerialPort(std::vector<std::string> extraPorts)
    : extraPorts_(std::move(extraPorts)) {
  // Qt reports a vanished device wherever it meets it: in our own calls, and
  // in the event loop that the window runs between them.
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) {
                     if (port_.isOpen() && IsDeviceFailure(error)) lost_ = true;
                   });
}

QtSerialPort::~QtSerialPort() {
  Close();
  QObject::disconnect(&port_, nullptr, nullptr, nullptr);
}

void QtSerialPort::SetExtraPorts(std::vector<std::string> extraPorts) {
  extraPorts_ = std::move(extraPorts);
}

std::vector<std::string> QtSerialPort::ListPorts() {
  std::vector<std::string> names;
  const auto add = [&names](std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  };
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) add(OpenableName(info));
  for (const std::string& name : extraPorts_)
    if (ExtraPortPresent(name)) add(name);
  return names;
}

bool QtSerialPort::SamePort(const std::string& a, const std::string& b) {
#ifdef Q_OS_WIN
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
#else
  // Both names lead to one device: the same character device number (also
  // through links, or two nodes of one device), or else the same file. A
  // name that leads nowhere (a port that has gone, a dangling link) is no
  // port.
  struct stat infoA {};
  struct stat infoB {};
  if (::stat(DevicePath(a).c_str(), &infoA) != 0 || ::stat(DevicePath(b).c_str(), &infoB) != 0) {
    return false;
  }
  if (S_ISCHR(infoA.st_mode) && S_ISCHR(infoB.st_mode)) return infoA.st_rdev == infoB.st_rdev;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
#endif
}

bool QtSerialPort::Open(const std::string& name, std::uint32_t baud, Parity parity) {
  Close();
  if (name.empty() || baud == 0 ||
      baud > static_cast<std::uint32_t>(std::numeric_limits<qint32>::max()))
    return false;
  port_.setPortName(QString::fromStdString(name));
  port_.setBaudRate(static_cast<qint32>(baud));
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QtParity(parity));
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // Qt takes the port for exclusive use: a lock file beside the other
  // programs' serial locks, and on Linux also TIOCEXCL for users without
  // CAP_SYS_ADMIN. A port held elsewhere fails here.
  if (!port_.open(QIODevice::ReadWrite)) {
    ForgetError(port_);
    return false;
  }
  // Opening a tty raises both lines on Linux; the loaders expect them down.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  ForgetError(port_);
  baud_ = baud;
  return true;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) {
    if (!lost_) DrainOutput();
    port_.close();
  }
  ForgetError(port_);
  lost_ = false;
}

bool QtSerialPort::IsOpen() const {
  return port_.isOpen() && !lost_;
}

bool QtSerialPort::ReadByte(std::uint8_t& b) {
  if (!IsOpen()) return false;
  if (port_.bytesAvailable() == 0 && !FillFromDriver(0)) return false;
  char c = 0;
  if (!port_.getChar(&c)) return false;
  b = static_cast<std::uint8_t>(c);
  return true;
}

bool QtSerialPort::Write(const std::uint8_t* data, std::size_t count) {
  if (!IsOpen()) return false;
  if (count == 0) return true;
  if (port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count)) < 0) {
    lost_ = true;
    return false;
  }
  PushQueuedOutput();
  return !lost_;
}

void QtSerialPort::SetDtr(bool on) {
  if (IsOpen()) port_.setDataTerminalReady(on);
}

void QtSerialPort::SetRts(bool on) {
  if (IsOpen()) port_.setRequestToSend(on);
}

bool QtSerialPort::Cts() {
  if (!IsOpen()) return false;
  return port_.pinoutSignals().testFlag(QSerialPort::ClearToSendSignal);
}

bool QtSerialPort::WaitReadable(int ms) {
  ms = std::max(ms, 0);
  if (IsOpen() && port_.bytesAvailable() > 0) return true;
  const QDeadlineTimer deadline(ms);
  if (IsOpen() && FillFromDriver(ms)) return true;
  // Without a port to wait on, keep the promised pause so that a pacing loop
  // around this call does not spin.
  const qint64 left = deadline.remainingTime();
  if (left > 0 && !IsOpen()) QThread::msleep(static_cast<unsigned long>(left));
  return false;
}

bool QtSerialPort::FillFromDriver(int ms) {
  ForgetError(port_);
#ifdef Q_OS_UNIX
  // A poll of our own: QSerialPort's wait reports every empty poll as a
  // time-out error, which costs a translated message per call.
  pollfd watch{static_cast<int>(port_.handle()), POLLIN, 0};
  const int ready = ::poll(&watch, 1, ms);
  if (ready < 0) {
    if (errno != EINTR) lost_ = true;
    return false;
  }
  if (ready == 0) return false;
  if ((watch.revents & POLLIN) != 0 && port_.waitForReadyRead(0)) return true;
  if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
#else
  if (port_.waitForReadyRead(ms)) return true;
#endif
  ForgetError(port_);
  return port_.bytesAvailable() > 0;
}

void QtSerialPort::PushQueuedOutput() {
  // A line that takes nothing (a stalled adapter) gets the time the bytes need
  // at the line speed and a margin; what is left then stays queued and goes
  // with the next write or turn of the event loop.
  const qint64 budgetMs = port_.bytesToWrite() * kBitsPerByte * 1000 / baud_ + kWriteMarginMs;
  const QDeadlineTimer deadline(budgetMs);
  ForgetError(port_);
  port_.flush();
  while (port_.bytesToWrite() > 0 && !deadline.hasExpired() && !lost_) {
    if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
  }
  ForgetError(port_);
}

void QtSerialPort::DrainOutput() {
#ifdef Q_OS_UNIX
  // Closing puts back the settings found at open at once, which on a real
  // UART would send the tail of the last write at the old speed.
  ::tcdrain(static_cast<int>(port_.handle()));
#endif
}

}  // namespace isp
