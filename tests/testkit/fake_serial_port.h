#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "seams/serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp::testkit {

// One Write call as the fake saw it.
struct PortWrite {
  std::uint64_t time;
  std::vector<std::uint8_t> bytes;
  std::uint32_t baud;
  Parity parity;
};

// One Open call and whether it succeeded.
struct PortOpen {
  std::uint64_t time;
  std::string name;
  std::uint32_t baud;
  Parity parity;
  bool ok;
};

// A serial port on the virtual clock. It records every write as one chunk,
// delivers bytes that the test queued at the virtual times it chose, and
// advances the clock while the code waits for input. A device can be scripted
// through onWrite, which sees every chunk written.
//
// Open fails for a name that is not listed, for a name in `busy` (held by
// another program) and while the fake is already open (ports are exclusive).
// Opening and closing discard the input that has arrived so far; bytes
// scheduled for later still arrive.
//
// A port whose device vanished (Vanish) hears nothing and its writes fail
// until it is closed.
class FakeSerialPort : public SerialPort {
 public:
  explicit FakeSerialPort(VirtualClockHost& clock) : clock_(clock) {}

  // --- set-up ---
  std::vector<std::string> ports = {"COM1"};
  std::set<std::string> busy;
  bool cts = false;
  std::function<void(const std::vector<std::uint8_t>&)> onWrite;

  void Deliver(const std::vector<std::uint8_t>& bytes) { DeliverAt(clock_.Now(), bytes); }
  void Deliver(const std::string& text) {
    Deliver(std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  void DeliverAfter(std::uint64_t ms, const std::vector<std::uint8_t>& bytes) {
    DeliverAt(clock_.Now() + ms, bytes);
  }
  void DeliverAt(std::uint64_t time, const std::vector<std::uint8_t>& bytes) {
    // Keeps arrivals ordered by time; bytes of equal time keep their order.
    auto at = std::upper_bound(arrivals_.begin(), arrivals_.end(), time,
                               [](std::uint64_t t, const Arrival& a) { return t < a.time; });
    for (const auto b : bytes) at = std::next(arrivals_.insert(at, Arrival{time, b}));
  }
  // Takes the device away from the open port. The port then reports itself
  // closed, as the product's port does, or with `stillClaimsOpen` goes on
  // claiming to be open, as the simulated line does.
  void Vanish(bool stillClaimsOpen = false) {
    if (!open_) return;
    vanished_ = true;
    claimsOpen_ = stillClaimsOpen;
  }

  // --- observations ---
  std::vector<PortWrite> writes;
  std::vector<PortOpen> opens;
  int closes = 0;
  bool dtr = false;
  bool rts = false;
  int waitCalls = 0;

  // Every byte written, in order.
  std::vector<std::uint8_t> Written() const {
    std::vector<std::uint8_t> all;
    for (const auto& w : writes) all.insert(all.end(), w.bytes.begin(), w.bytes.end());
    return all;
  }
  // Bytes that have arrived and were not read yet.
  std::size_t Waiting() const {
    return static_cast<std::size_t>(
        std::count_if(arrivals_.begin(), arrivals_.end(),
                      [&](const Arrival& a) { return a.time <= clock_.Now(); }));
  }
  // Bytes still to read, including those scheduled for later.
  std::size_t Scheduled() const { return arrivals_.size(); }
  const PortOpen* LastOpen() const { return opens.empty() ? nullptr : &opens.back(); }

  // --- SerialPort ---
  std::vector<std::string> ListPorts() override { return ports; }

  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override {
    const bool listed = std::find(ports.begin(), ports.end(), name) != ports.end();
    const bool ok = !open_ && listed && busy.count(name) == 0;
    opens.push_back({clock_.Now(), name, baud, parity, ok});
    if (!ok) return false;
    open_ = true;
    baud_ = baud;
    parity_ = parity;
    dtr = rts = false;
    DropArrived();
    return true;
  }
  void Close() override {
    if (!open_) return;
    open_ = false;
    vanished_ = false;
    ++closes;
    dtr = rts = false;
    DropArrived();
  }
  bool IsOpen() const override { return open_ && (!vanished_ || claimsOpen_); }

  bool ReadByte(std::uint8_t& b) override {
    if (!Usable() || arrivals_.empty() || arrivals_.front().time > clock_.Now()) return false;
    b = arrivals_.front().byte;
    arrivals_.pop_front();
    return true;
  }
  bool Write(const std::uint8_t* data, std::size_t count) override {
    if (!Usable()) return false;
    writes.push_back({clock_.Now(), std::vector<std::uint8_t>(data, data + count), baud_, parity_});
    if (onWrite) {
      const std::vector<std::uint8_t> chunk = writes.back().bytes;  // onWrite may write again
      onWrite(chunk);
    }
    return true;
  }
  void SetDtr(bool on) override {
    if (Usable()) dtr = on;
  }
  void SetRts(bool on) override {
    if (Usable()) rts = on;
  }
  bool Cts() override { return cts; }

  // Waiting costs virtual time: up to the next arrival or the full `ms`. With
  // input already waiting it still costs 1 ms, so that a loop that paces
  // without reading cannot stall the clock.
  bool WaitReadable(int ms) override {
    ++waitCalls;
    if (ms <= 0) return Usable() && Waiting() > 0;
    if (!Usable()) {
      clock_.Advance(static_cast<std::uint64_t>(ms));
      return false;
    }
    if (Waiting() > 0) {
      clock_.Advance(1);
      return true;
    }
    const std::uint64_t limit = clock_.Now() + static_cast<std::uint64_t>(ms);
    if (!arrivals_.empty() && arrivals_.front().time <= limit) {
      clock_.AdvanceTo(arrivals_.front().time);
      return true;
    }
    clock_.AdvanceTo(limit);
    return false;
  }

 private:
  struct Arrival {
    std::uint64_t time;
    std::uint8_t byte;
  };

  bool Usable() const { return open_ && !vanished_; }

  void DropArrived() {
    while (!arrivals_.empty() && arrivals_.front().time <= clock_.Now()) arrivals_.pop_front();
  }

  VirtualClockHost& clock_;
  std::deque<Arrival> arrivals_;
  bool open_ = false;
  bool vanished_ = false;
  bool claimsOpen_ = false;
  std::uint32_t baud_ = 0;
  Parity parity_ = Parity::kNone;
};

}  // namespace isp::testkit
