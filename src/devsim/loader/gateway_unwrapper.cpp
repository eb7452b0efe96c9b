#include "devsim/loader/gateway_unwrapper.h"

#include "link/gateway_frame.h"

namespace isp::devsim {

namespace {

constexpr std::uint8_t kTag1 = 'J';
constexpr std::uint8_t kTag2 = 'Q';
constexpr std::uint8_t kGatewayChannel = 0;
constexpr std::uint8_t kHighestChannel = 3;
// The length counts channel, body (up to 255 bytes) and the 2-byte check.
constexpr std::size_t kMinLength = 3;
constexpr std::size_t kMaxLength = 258;
constexpr std::size_t kHeader = 4;  // tag and length

}  // namespace

void GatewayUnwrapper::Feed(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
                            std::vector<std::vector<std::uint8_t>>& control) {
  replay_.push_back(byte);
  while (!replay_.empty()) {
    const std::uint8_t next = replay_.front();
    replay_.pop_front();
    Step(next, toDevice, control);
  }
}

void GatewayUnwrapper::Step(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
                            std::vector<std::vector<std::uint8_t>>& control) {
  if (held_.empty()) {
    if (byte == kTag1 && !rawFrameOpen_) {
      held_.push_back(byte);
    } else {
      PassRaw(byte, toDevice);
    }
    return;
  }
  held_.push_back(byte);
  switch (Judge()) {
    case Verdict::kIncomplete:
      return;
    case Verdict::kComplete: {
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
    case Verdict::kMismatch: {
      // Not a gateway frame after all: its first byte was raw, the rest is looked at again.
      PassRaw(held_.front(), toDevice);
      replay_.insert(replay_.begin(), held_.begin() + 1, held_.end());
      held_.clear();
      return;
    }
  }
}

GatewayUnwrapper::Verdict GatewayUnwrapper::Judge() const {
  const std::size_t n = held_.size();
  if (held_[1] != kTag2) return Verdict::kMismatch;
  if (n < kHeader) return n == 3 && held_[2] > 1 ? Verdict::kMismatch : Verdict::kIncomplete;
  const std::size_t length = static_cast<std::size_t>(held_[2] << 8 | held_[3]);
  if (length < kMinLength || length > kMaxLength) return Verdict::kMismatch;
  if (n > kHeader && held_[kHeader] > kHighestChannel) return Verdict::kMismatch;
  if (n < kHeader + length) return Verdict::kIncomplete;
  const std::uint16_t sum = GatewayRotateSum(held_.data() + kHeader, n - 2 - kHeader);
  const auto check = static_cast<std::uint16_t>(held_[n - 2] << 8 | held_[n - 1]);
  return static_cast<std::uint16_t>(~sum) == check ? Verdict::kComplete : Verdict::kMismatch;
}

void GatewayUnwrapper::PassRaw(std::uint8_t byte, std::vector<std::uint8_t>& toDevice) {
  toDevice.push_back(byte);
  if (rawZero_) {
    rawZero_ = false;
    if (byte == 0x00) {
      rawFrameOpen_ = true;  // start mark
    } else if (byte != 'U') {
      rawFrameOpen_ = false;  // end mark, or a broken frame
    }
  } else if (byte == 0x00) {
    rawZero_ = true;
  }
}

}  // namespace isp::devsim
