#include "devsim/loader/gateway_unwrapper.h"

#include <bit>

namespace isp::devsim {

namespace {

constexpr std::uint8_t kTag1 = 'J';
constexpr std::uint8_t kTag2 = 'Q';
constexpr std::uint8_t kGatewayChannel = 0;
// The length counts channel, body (up to 255 bytes) and the 2-byte check.
constexpr std::size_t kMinLength = 3;
constexpr std::size_t kMaxLength = 258;
constexpr std::size_t kHeader = 4;  // tag and length

// The frame check: add each byte of channel and body to a 16-bit sum, then
// rotate the sum left by one bit; the frame carries its complement.
std::uint16_t FrameCheck(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < count; ++i)
    sum = std::rotl(static_cast<std::uint16_t>(sum + bytes[i]), 1);
  return static_cast<std::uint16_t>(~sum);
}

}  // namespace

void GatewayUnwrapper::Feed(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
                            std::vector<std::vector<std::uint8_t>>& control) {
  rescan_.push_back(byte);
  while (!rescan_.empty()) {
    const std::uint8_t next = rescan_.front();
    rescan_.pop_front();
    Step(next, toDevice, control);
  }
}

void GatewayUnwrapper::Step(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
                            std::vector<std::vector<std::uint8_t>>& control) {
  const bool direct = wiring_ == Wiring::kDirect;
  if (held_.empty() && byte != kTag1) {  // outside a frame
    if (direct) toDevice.push_back(byte);
    return;
  }
  held_.push_back(byte);
  switch (Judge()) {
    case Verdict::kIncomplete:
      return;
    case Verdict::kSound: {
      if (direct) {
        held_.clear();
        return;
      }
      const std::uint8_t channel = held_[kHeader];
      std::vector<std::uint8_t> body(held_.begin() + kHeader + 1, held_.end() - 2);
      if (channel == channel_) {
        toDevice.insert(toDevice.end(), body.begin(), body.end());
      } else if (channel == kGatewayChannel) {
        control.push_back(std::move(body));
      }  // another channel's frame is not for this device
      held_.clear();
      return;
    }
    case Verdict::kBroken:
      // The frame is dropped (straight on the wire its first byte was just a
      // byte); a sound frame may begin inside it, as when a damaged length
      // swallowed the start of the next one.
      if (direct) toDevice.push_back(held_.front());
      rescan_.insert(rescan_.begin(), held_.begin() + 1, held_.end());
      held_.clear();
      return;
  }
}

GatewayUnwrapper::Verdict GatewayUnwrapper::Judge() const {
  const std::size_t n = held_.size();
  if (n >= 2 && held_[1] != kTag2) return Verdict::kBroken;
  if (n < kHeader) return Verdict::kIncomplete;
  const std::size_t length = static_cast<std::size_t>(held_[2] << 8 | held_[3]);
  if (length < kMinLength || length > kMaxLength) return Verdict::kBroken;
  if (n < kHeader + length) return Verdict::kIncomplete;
  const auto check = static_cast<std::uint16_t>(held_[n - 2] << 8 | held_[n - 1]);
  return FrameCheck(held_.data() + kHeader, length - 2) == check ? Verdict::kSound
                                                                 : Verdict::kBroken;
}

}  // namespace isp::devsim
