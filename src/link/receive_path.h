#pragma once

#include <array>
#include <cstdint>

namespace isp {

// The receive ring and the assembly of hex frames. Raw devices put every byte
// into the ring; hex-frame devices put only the payload of good frames there.
// The state lasts as long as the link: nothing is ever flushed, stale input
// is drained by reading it.
class ReceivePath {
 public:
  static constexpr std::size_t kRingSize = 1024;
  static constexpr std::size_t kFrameSize = 1024;

  // One byte as it came from the port.
  void Feed(std::uint8_t raw, bool hexFrames);
  // The oldest payload byte; false when the ring is empty.
  bool Take(std::uint8_t& b);
  bool Empty() const { return readIndex_ == writeIndex_; }

 private:
  void Store(std::uint8_t b);
  void FeedFrameByte(std::uint8_t raw);

  std::array<std::uint8_t, kRingSize> ring_{};
  std::uint16_t writeIndex_ = 0;
  std::uint16_t readIndex_ = 0;
  std::array<std::uint8_t, kFrameSize> frame_{};
  std::uint16_t frameCount_ = 0;
};

}  // namespace isp
