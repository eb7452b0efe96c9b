#include "win32/win32_serial_port.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <utility>

#include "win32/comm_state.h"
#include "win32/registry_ports.h"
#include "win32/wide_text.h"

namespace isp {

namespace {

// The device namespace, through which COM10 and above open too.
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
// The driver's queues, as the loaders' replies and commands need them.
constexpr DWORD kQueueBytes = 1024;
// Start, eight data bits, parity and stop: the most a byte takes on the line.
constexpr std::uint64_t kBitsPerByte = 11;
// Slack for a write on top of the bytes' own time on the line.
constexpr std::uint64_t kWriteMarginMs = 500;

std::wstring DevicePath(const std::string& name) {
  std::wstring path = WideFromUtf8(name);
  if (path.compare(0, kDevicePrefix.size(), kDevicePrefix) != 0) {
    path.insert(0, kDevicePrefix);
  }
  return path;
}

// A port's name as the registry gives it: upper case, without the prefix.
std::wstring PlainName(const std::string& name) {
  std::wstring plain = DevicePath(name).substr(kDevicePrefix.size());
  std::transform(plain.begin(), plain.end(), plain.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return plain;
}

HANDLE NewEvent() {
  // Manual reset, as an OVERLAPPED's event must be.
  return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// Errors by which a read or write tells that the device has gone, not that
// the operation was cancelled.
bool DeviceGone(DWORD error) {
  return error != ERROR_OPERATION_ABORTED && error != ERROR_IO_INCOMPLETE;
}

}  // namespace

Win32SerialPort::Win32SerialPort(std::vector<std::string> extraPorts)
    : extraPorts_(std::move(extraPorts)), readDone_(NewEvent()), writeDone_(NewEvent()) {}

Win32SerialPort::~Win32SerialPort() {
  Close();
}

std::vector<std::string> Win32SerialPort::ListPorts() {
  std::vector<std::string> names = RegistryPortNames();
  for (const std::string& name : extraPorts_) {
    const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
      return SamePort(name, other);
    });
    if (!name.empty() && !listed) names.push_back(name);
  }
  return names;
}

bool Win32SerialPort::SamePort(const std::string& a, const std::string& b) {
  return PlainName(a) == PlainName(b);
}

bool Win32SerialPort::Open(const std::string& name, std::uint32_t baud, Parity parity) {
  Close();
  if (name.empty() || baud == 0 || !readDone_.Valid() || !writeDone_.Valid()) return false;
  UniqueHandle port(CreateFileW(DevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                0,  // no sharing: exclusive use
                                nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  if (!port.Valid()) return false;
  SetupComm(port.Get(), kQueueBytes, kQueueBytes);
  COMMTIMEOUTS timeouts = NoCommTimeouts();
  DCB state = CommStateFor(baud, parity);
  if (!SetCommTimeouts(port.Get(), &timeouts) || !SetCommState(port.Get(), &state)) return false;
  // Reads wait for bytes themselves; no line event is watched.
  SetCommMask(port.Get(), 0);
  EscapeCommFunction(port.Get(), CLRDTR);
  EscapeCommFunction(port.Get(), CLRRTS);
  port_ = std::move(port);
  baud_ = baud;
  return true;
}

void Win32SerialPort::Close() {
  if (!port_.Valid()) return;
  CancelRead();
  // The last bytes leave the line before its settings change at the next open.
  if (!lost_) FlushFileBuffers(port_.Get());
  port_.Reset();
  lost_ = false;
}

bool Win32SerialPort::IsOpen() const {
  return port_.Valid() && !lost_;
}

bool Win32SerialPort::ReadByte(std::uint8_t& b) {
  if (!Fetch()) return false;
  b = incoming_[heldFrom_++];
  return true;
}

bool Win32SerialPort::Write(const std::uint8_t* data, std::size_t count) {
  if (!IsOpen()) return false;
  if (count == 0) return true;
  if (count > std::numeric_limits<DWORD>::max()) return false;
  write_ = OVERLAPPED{};
  write_.hEvent = writeDone_.Get();
  if (!WriteFile(port_.Get(), data, static_cast<DWORD>(count), nullptr, &write_) &&
      GetLastError() != ERROR_IO_PENDING) {
    lost_ = true;
    return false;
  }
  // A line that takes nothing (a stalled adapter) gets the time the bytes need
  // at the line speed and a margin; then the write is given up.
  const std::uint64_t budgetMs = count * kBitsPerByte * 1000 / baud_ + kWriteMarginMs;
  if (WaitForSingleObject(writeDone_.Get(), static_cast<DWORD>(budgetMs)) != WAIT_OBJECT_0) {
    CancelIoEx(port_.Get(), &write_);
  }
  DWORD written = 0;
  if (!GetOverlappedResult(port_.Get(), &write_, &written, TRUE)) {
    if (DeviceGone(GetLastError())) lost_ = true;
    return false;
  }
  return written == count;
}

void Win32SerialPort::SetDtr(bool on) {
  Escape(on ? SETDTR : CLRDTR);
}

void Win32SerialPort::SetRts(bool on) {
  Escape(on ? SETRTS : CLRRTS);
}

bool Win32SerialPort::Cts() {
  DWORD status = 0;
  return IsOpen() && GetCommModemStatus(port_.Get(), &status) && (status & MS_CTS_ON) != 0;
}

bool Win32SerialPort::WaitReadable(int ms) {
  const ReadWait wait = ArmReadWait();
  if (wait.byteWaiting) return true;
  const DWORD timeout = static_cast<DWORD>(std::max(ms, 0));
  if (wait.event == nullptr) {
    // Without a port to wait on, keep the promised pause so that a pacing
    // loop around this call does not spin.
    Sleep(timeout);
    return false;
  }
  WaitForSingleObject(wait.event, timeout);
  return Fetch();
}

ReadWait Win32SerialPort::ArmReadWait() {
  if (Fetch()) return {true, nullptr};
  return {false, reading_ ? readDone_.Get() : nullptr};
}

bool Win32SerialPort::Fetch() {
  if (heldFrom_ < heldTo_) return true;
  if (!IsOpen()) return false;
  if (!reading_) {
    // Also clears a line error (parity, framing, overrun), which the driver
    // would otherwise keep reporting; a device that has gone fails it.
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port_.Get(), &errors, &status)) {
      lost_ = true;
      return false;
    }
    // With no time-outs a read ends once it has all it asked for: what the
    // driver holds now, or else the next byte.
    const DWORD size = std::clamp<DWORD>(status.cbInQue, 1, static_cast<DWORD>(incoming_.size()));
    read_ = OVERLAPPED{};
    read_.hEvent = readDone_.Get();
    if (!ReadFile(port_.Get(), incoming_.data(), size, nullptr, &read_) &&
        GetLastError() != ERROR_IO_PENDING) {
      lost_ = true;
      return false;
    }
    reading_ = true;
  }
  DWORD count = 0;
  if (!GetOverlappedResult(port_.Get(), &read_, &count, FALSE)) {
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return false;
    reading_ = false;
    if (DeviceGone(error)) lost_ = true;
    return false;
  }
  reading_ = false;
  heldFrom_ = 0;
  heldTo_ = count;
  return count > 0;
}

void Win32SerialPort::CancelRead() {
  if (reading_) {
    CancelIoEx(port_.Get(), &read_);
    DWORD count = 0;
    // The driver may still write into the buffer until the cancel is through.
    GetOverlappedResult(port_.Get(), &read_, &count, TRUE);
    reading_ = false;
  }
  heldFrom_ = heldTo_ = 0;
}

void Win32SerialPort::Escape(DWORD function) {
  if (IsOpen()) EscapeCommFunction(port_.Get(), function);
}

}  // namespace isp
