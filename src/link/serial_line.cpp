#include "link/serial_line.h"

#include <cctype>
#include <system_error>

namespace isp {

namespace {

Parity ParityFromLetter(char letter) {
  const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper == 'E') return Parity::kEven;
  if (upper == 'O') return Parity::kOdd;
  return Parity::kNone;
}

}  // namespace

bool SerialLine::RSopen(const ShortStr& name, std::uint16_t divisor, char parity) {
  RSdone();
  if (divisor == 0) return false;
  bool opened = false;
  try {
    opened = port_.Open(name.str(), kBaseBaud / divisor, ParityFromLetter(parity));
  } catch (const std::system_error&) {
    // An adapter that reports a failed open by throwing; anything else
    // (out of memory, a logic error) is not a port that did not open.
    opened = false;
  }
  if (!opened) {
    RSdone();
    return false;
  }
  opened_ = true;
  port_.SetDtr(false);
  port_.SetRts(false);
  return true;
}

bool SerialLine::RSinit(std::uint16_t divisor, char parity) {
  txCount_ = 0;
  if (chosenPort_.empty()) return false;
  if (!RSopen(chosenPort_, divisor, parity)) return false;
  port_.SetDtr(true);
  port_.SetRts(true);
  return true;
}

void SerialLine::RSdone() {
  // A lost port may report itself closed but still holds the device's name.
  if (opened_ || port_.IsOpen()) port_.Close();
  opened_ = false;
  lost_ = false;
}

bool SerialLine::RSread(std::uint8_t& b) {
  return IsOpen() && port_.ReadByte(b);
}

void SerialLine::RSadd(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return;
  for (const std::uint8_t b : bytes) {
    if (txCount_ == kTxBufferSize) RSflush();
    txBuffer_[txCount_++] = b;
  }
}

void SerialLine::RSflush() {
  if (!IsOpen() || txCount_ == 0) return;
  if (!port_.Write(txBuffer_.data(), txCount_)) lost_ = true;
  txCount_ = 0;
}

bool SerialLine::RSgetCTS() {
  return IsOpen() && port_.Cts();
}

void SerialLine::AwaitInput(int ms) {
  if (ms <= 0) return;
  host_.WaitForInput(IsOpen() ? &port_ : nullptr, static_cast<std::uint32_t>(ms));
}

}  // namespace isp
