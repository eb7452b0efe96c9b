#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/two_byte_check.h"
#include "devsim/loader/loader_cipher.h"

namespace isp::devsim {

// Assembles loader command frames from wire bytes: 0x00 0x00, the length in
// the clear, the enciphered body and check A, B, then 0x00 "i"; every wire
// 0x00 inside is followed by "U". Body and check bytes are deciphered as they
// arrive, so the cipher advances even for a frame that turns out damaged.
// A damaged frame (bad escape, wrong length, bad check, cut short) yields
// nothing, and the receiver waits for the next 0x00 0x00.
class CommandFrameReceiver {
 public:
  // The command body when this byte completes a sound frame.
  std::optional<std::vector<std::uint8_t>> Feed(std::uint8_t wire, LoaderCipher& cipher);

  // Forgets a partly received frame.
  void Reset();
  // True while no frame is being assembled.
  bool Idle() const { return state_ == State::kIdle || state_ == State::kIdleZero; }

 private:
  enum class State : std::uint8_t {
    kIdle,      // waiting for the first 0x00 of a start mark
    kIdleZero,  // one 0x00 seen
    kLength,
    kBody,
    kCheckA,
    kCheckB,
    kEndZero,  // waiting for the 0x00 of the end mark
    kEndI      // waiting for its "i"
  };

  void Start();
  // One data byte of the frame (escape already removed).
  void TakeData(std::uint8_t wire, LoaderCipher& cipher);

  State state_ = State::kIdle;
  bool escapePending_ = false;  // the last data byte on the wire was 0x00
  std::size_t length_ = 0;
  std::vector<std::uint8_t> body_;
  TwoByteCheck check_;
  std::uint8_t receivedA_ = 0;
  std::uint8_t receivedB_ = 0;
};

}  // namespace isp::devsim
