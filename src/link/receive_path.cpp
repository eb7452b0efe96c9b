#include "link/receive_path.h"

#include <span>

#include "link/hex_frame.h"

namespace isp {

namespace {
std::uint16_t Next(std::uint16_t index) {
  return static_cast<std::uint16_t>((index + 1) % ReceivePath::kRingSize);
}
}  // namespace

void ReceivePath::Feed(std::uint8_t raw, bool hexFrames) {
  if (hexFrames) {
    FeedFrameByte(raw);
  } else {
    Store(raw);
  }
}

bool ReceivePath::Take(std::uint8_t& b) {
  if (Empty()) return false;
  b = ring_[readIndex_];
  readIndex_ = Next(readIndex_);
  return true;
}

void ReceivePath::Store(std::uint8_t b) {
  // A full ring would look empty after one more byte and lose everything in
  // it; the newest byte is dropped instead. Callers read at least as fast as
  // bytes arrive, so this guards only against misuse.
  if (Next(writeIndex_) == readIndex_) return;
  ring_[writeIndex_] = b;
  writeIndex_ = Next(writeIndex_);
}

void ReceivePath::FeedFrameByte(std::uint8_t raw) {
  if (raw == 0x00) frameCount_ = 0;
  if (frameCount_ >= kFrameSize) return;  // overlong: dropped until the next 0x00
  frame_[frameCount_++] = raw;
  if (raw != 'X') return;
  const auto payload = DecodeDeviceHexFrame(std::span(frame_.data(), frameCount_));
  if (!payload) return;
  for (std::size_t i = 0; i < payload->size(); ++i) Store((*payload)[i]);
}

}  // namespace isp
