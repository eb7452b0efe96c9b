#include "devsim/pty/pty_line.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "devsim/line/character_time.h"

namespace isp::devsim {

namespace {

// The longest sleep between two looks at the device: its own timers (prompts,
// announcements) are heard within this.
constexpr std::uint64_t kLongestSleepNs = 2 * kNsPerMs;

}  // namespace

PtyLine::PtyLine(SimulatedDevice& device, const LineFaults& faults, std::string linkPath)
    : wire_(device, faults),
      linkPath_(std::move(linkPath)),
      start_(std::chrono::steady_clock::now()) {}

PtyLine::PtyLine(DeviceSeries& series, const LineFaults& faults, std::string linkPath)
    : wire_(series, faults),
      linkPath_(std::move(linkPath)),
      start_(std::chrono::steady_clock::now()) {}

bool PtyLine::DeviceListensAt(std::uint32_t baud) const {
  const SimulatedDevice* device = wire_.OnLine();
  return device != nullptr && device->ListensAt(baud);
}

std::uint64_t PtyLine::NowNs() const {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

bool PtyLine::Open(std::string& error) {
  return terminal_.Open(linkPath_, error);
}

void PtyLine::PowerCycle() {
  wire_.RunTo(NowNs());
  wire_.PowerCycle();
}

bool PtyLine::Serve(int stopFd, std::string& error) {
  for (;;) {
    wire_.RunTo(NowNs());
    TalkToTool();
    if (!FollowPort(error)) return false;
    NoteQuietSpeed();

    std::uint64_t sleepNs = kLongestSleepNs;
    if (const auto next = wire_.NextArrivalNs()) {
      const std::uint64_t now = NowNs();
      sleepNs = std::min(sleepNs, *next > now ? *next - now : 0);
    }
    std::array<pollfd, 2> watch{{{stopFd, POLLIN, 0}, {terminal_.Master(), POLLIN, 0}}};
    const timespec timeout{0, static_cast<long>(sleepNs)};
    const int ready = ::ppoll(watch.data(), terminal_.IsOpen() ? 2 : 1, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) {
      error = "waiting on the pseudo-terminal failed";
      return false;
    }
    if (ready > 0 && (watch[0].revents & POLLIN) != 0) return true;
    if (ready > 0 && (watch[1].revents & POLLIN) != 0) HearTool();
  }
}

void PtyLine::NoteQuietSpeed() {
  // The speed is read first: when nothing waits to be read after that, any
  // byte read later was written after it was read.
  const std::uint32_t speed = terminal_.ToolSpeed();
  if (speed != 0 && !terminal_.InputWaiting()) quietSpeed_ = speed;
}

std::uint32_t PtyLine::SpeedOfBatch(std::uint32_t speedNow) const {
  // The tool may have written and then closed or re-set its port before this
  // batch was read; the setting it wrote with is then the earlier one. A
  // closed port (no speed, or the settings put back at close) did not write.
  if (speedNow == quietSpeed_ || quietSpeed_ == 0) return speedNow;
  if (speedNow == 0) return quietSpeed_;
  return DeviceListensAt(quietSpeed_) && !DeviceListensAt(speedNow) ? quietSpeed_ : speedNow;
}

void PtyLine::HearTool() {
  std::array<std::uint8_t, 512> buffer{};
  const std::size_t n = terminal_.Read(buffer.data(), buffer.size());
  if (n == 0) return;
  const std::uint32_t speed = SpeedOfBatch(terminal_.ToolSpeed());
  if (speed == 0) return;
  const SimulatedDevice* device = wire_.OnLine();
  const LineSetting sent{speed, device != nullptr ? device->ParityAt(speed) : Parity::kNone};
  wire_.RunTo(NowNs());
  for (std::size_t i = 0; i < n; ++i) wire_.ToolSends(buffer[i], sent);
}

void PtyLine::TalkToTool() {
  const std::uint32_t speed = terminal_.ToolSpeed();
  for (const ToolArrival& a : wire_.TakeArrivals()) {
    // Nobody has the port open: the characters are lost, as on a real line.
    if (speed == 0 || !terminal_.IsOpen()) continue;
    if (a.noise) {
      terminal_.Write(a.value);
    } else if (const auto heard = ReceiveAs(a.value, a.line, {speed, a.line.parity})) {
      terminal_.Write(*heard);
    }
  }
}

bool PtyLine::FollowPort(std::string& error) {
  const bool present = wire_.PortPresent();
  if (present == terminal_.IsOpen()) return true;
  if (!present) {
    terminal_.Close();
    return true;
  }
  return terminal_.Open(linkPath_, error);
}

}  // namespace isp::devsim
