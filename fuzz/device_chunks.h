#pragma once

// How the device replies harness's input holds what the device sends: after
// the run's choices, one chunk for each time the run waits for input. A
// chunk is a header byte and up to 63 bytes: the header's low six bits count
// the bytes; bit 6 says that another chunk follows for the same wait (for
// replies longer than one chunk); bit 7 makes the bytes arrive late, after
// any reply wait of the run has given up. An empty chunk is a wait through
// which the device is silent; the header of an empty chunk that goes on
// (0x40) and a count N make N + 1 silent waits.

#include <cstdint>

#include "fuzz_input.h"
#include "testkit/fake_serial_port.h"

namespace isp::fuzz {

// The longest recorded run that ends well, a whole program written and
// verified, reads about 62 KiB; longer inputs only make the fuzzer slower.
inline constexpr std::size_t kInputMost = 64 * 1024;

inline constexpr std::size_t kChunkMost = 63;
inline constexpr std::uint8_t kChunkGoesOn = 0x40;
inline constexpr std::uint8_t kChunkLate = 0x80;
inline constexpr std::uint32_t kLateMs = 2500;
inline constexpr std::uint8_t kSilentWaits = kChunkGoesOn;

// A port whose device sends the input's chunks, those of one wait each time
// the run waits for input, until the input ends; then the device is silent.
class ChunkedDevicePort final : public testkit::FakeSerialPort {
 public:
  ChunkedDevicePort(testkit::VirtualClockHost& clock, FuzzInput& in)
      : FakeSerialPort(clock), in_(in) {}

  bool WaitReadable(int ms) override {
    if (ms > 0 && IsOpen()) {
      if (silentWaits_ > 0) {
        --silentWaits_;
      } else {
        TakeChunks();
      }
    }
    return FakeSerialPort::WaitReadable(ms);
  }

 private:
  void TakeChunks() {
    std::uint8_t header = kChunkGoesOn;
    while ((header & kChunkGoesOn) != 0 && !in_.Empty()) {
      header = in_.Byte();
      if (header == kSilentWaits) {
        silentWaits_ = in_.Byte();
        return;
      }
      DeliverAfter((header & kChunkLate) != 0 ? kLateMs : 0, in_.Bytes(header & kChunkMost));
    }
  }

  FuzzInput& in_;
  int silentWaits_ = 0;
};

}  // namespace isp::fuzz
