/*
 * Turns wire bytes into command bodies, one byte per Feed call. Feed resolves escapes and frame
 * marks and passes the data bytes to TakeData, which fills length, body and check in turn and
 * moves the state on. The check runs over the length and the deciphered body, and is compared only
 * once the end mark is complete.
 */
#include "devsim/loader/command_frame_receiver.h"

#include "common/protocol_constants.h"

namespace isp::devsim {

namespace {

constexpr std::uint8_t kEscape = 'U';
constexpr std::uint8_t kEnd = 'i';

}  // namespace

void CommandFrameReceiver::Reset() {
  state_ = State::kIdle;
  escapePending_ = false;
}

void CommandFrameReceiver::Start() {
  state_ = State::kLength;
  escapePending_ = false;
  body_.clear();
  check_ = TwoByteCheck(protocol::kCommandSeedA, protocol::kCommandSeedB);
}

std::optional<std::vector<std::uint8_t>> CommandFrameReceiver::Feed(std::uint8_t wire,
                                                                    LoaderCipher& cipher) {
  // The state stays unchanged while an escape is pending, so a 0x00 "U" pair lands as one 0x00 in
  // whichever field was being read, the length included.
  if (escapePending_) {
    escapePending_ = false;
    if (wire == kEscape) {
      TakeData(0x00, cipher);
    } else if (wire == 0x00) {
      Start();  // a new start mark inside a frame: the frame was cut
    } else {
      state_ = State::kIdle;  // bad escape, or an end mark before the frame was complete
    }
    return std::nullopt;
  }

  switch (state_) {
    case State::kIdle:
      if (wire == 0x00) state_ = State::kIdleZero;
      break;
    case State::kIdleZero:
      if (wire == 0x00) {
        Start();
      } else {
        state_ = State::kIdle;
      }
      break;
    case State::kLength:
    case State::kBody:
    case State::kCheckA:
    case State::kCheckB:
      if (wire == 0x00) {
        escapePending_ = true;
      } else {
        TakeData(wire, cipher);
      }
      break;
    // The end mark's 0x00 has its own state because it is followed by "i", which the escape branch
    // would reject.
    case State::kEndZero:
      state_ = wire == 0x00 ? State::kEndI : State::kIdle;
      break;
    case State::kEndI:
      if (wire == kEnd) {
        state_ = State::kIdle;
        if (receivedA_ == check_.a && receivedB_ == check_.b) return body_;
      } else if (wire == 0x00) {
        Start();  // 0x00 0x00 where the end mark belonged: a longer frame than announced
      } else {
        state_ = State::kIdle;
      }
      break;
  }
  return std::nullopt;
}

void CommandFrameReceiver::TakeData(std::uint8_t wire, LoaderCipher& cipher) {
  switch (state_) {
    case State::kLength:
      length_ = wire;  // the length travels in the clear
      check_.Add(wire);
      // An empty body must skip kBody: the size is compared only after a push, so it would start
      // at 1 and never equal 0.
      state_ = length_ == 0 ? State::kCheckA : State::kBody;
      break;
    case State::kBody: {
      const std::uint8_t plain = cipher.Decipher(wire);
      body_.push_back(plain);
      check_.Add(plain);
      if (body_.size() == length_) state_ = State::kCheckA;
      break;
    }
    case State::kCheckA:
      // The received check bytes are deciphered but not added to check_, which must cover only
      // length and body.
      receivedA_ = cipher.Decipher(wire);
      state_ = State::kCheckB;
      break;
    case State::kCheckB:
      receivedB_ = cipher.Decipher(wire);
      state_ = State::kEndZero;
      break;
    default:
      break;
  }
}

}  // namespace isp::devsim
