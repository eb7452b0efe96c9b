#pragma once

#include <cstdint>

namespace isp::devsim {

// The loader's half of the transmit cipher: it undoes the tool's steps in
// reverse order and then advances the state exactly as the tool does, with
// the plain byte, so that both sides stay in step byte for byte.
class LoaderCipher {
 public:
  void Set(std::uint32_t state, bool on) {
    state_ = state;
    on_ = on;
  }
  void TurnOff() { on_ = false; }
  bool On() const { return on_; }
  std::uint32_t State() const { return state_; }

  // The plain byte of one enciphered byte; the byte itself while the cipher is off.
  std::uint8_t Decipher(std::uint8_t wire);

 private:
  std::uint32_t state_ = 0;
  bool on_ = false;
};

}  // namespace isp::devsim
