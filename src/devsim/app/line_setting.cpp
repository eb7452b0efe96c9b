#include "devsim/app/line_setting.h"

#include <bit>

namespace isp::devsim {

namespace {

constexpr std::uint32_t kBaseBaud = 115200;
// A sender this many times faster than the receiver leaves a blip shorter
// than one of the receiver's bits: no start bit is seen.
constexpr std::uint32_t kUnseenRatio = 8;

// The bit a parity generator puts after the data bits.
bool ParityBit(std::uint8_t byte, Parity parity) {
  const bool oddOnes = std::popcount(byte) % 2 == 1;
  return parity == Parity::kEven ? oddOnes : !oddOnes;
}

}  // namespace

LineSetting LineOf(std::uint8_t divisor, char parity) {
  LineSetting line;
  line.baud = divisor == 0 ? 0 : kBaseBaud / divisor;
  if (parity == 'E' || parity == 'e') {
    line.parity = Parity::kEven;
  } else if (parity == 'O' || parity == 'o') {
    line.parity = Parity::kOdd;
  }
  return line;
}

std::optional<std::uint8_t> GarbleForSpeed(std::uint8_t byte, std::uint32_t txBaud,
                                           std::uint32_t rxBaud) {
  if (txBaud == rxBaud) return byte;
  if (txBaud == 0 || rxBaud == 0) return std::nullopt;
  if (txBaud >= kUnseenRatio * rxBaud) return std::nullopt;
  const bool senderFaster = txBaud > rxBaud;
  const std::uint32_t ratio = senderFaster ? txBaud / rxBaud : rxBaud / txBaud;
  auto garbage = static_cast<std::uint8_t>(
      0x80 | ((byte * 0x1Du + ratio * 0x35u + (senderFaster ? 0x0Bu : 0x47u)) & 0x7F));
  if (garbage == byte) garbage ^= 0x01;
  return garbage;
}

std::optional<std::uint8_t> ReceiveAs(std::uint8_t byte, LineSetting sent, LineSetting heard) {
  if (sent.baud != heard.baud) return GarbleForSpeed(byte, sent.baud, heard.baud);
  if (sent.parity == heard.parity) return byte;
  if (heard.parity == Parity::kNone) {
    // The sender's parity bit sits where the receiver wants its stop bit.
    return ParityBit(byte, sent.parity) ? std::optional<std::uint8_t>(byte) : std::nullopt;
  }
  if (sent.parity == Parity::kNone) {
    // The sender's stop bit is read as the parity bit.
    return ParityBit(byte, heard.parity) ? std::optional<std::uint8_t>(byte) : std::nullopt;
  }
  return std::nullopt;  // even against odd: the parity bit is always wrong
}

}  // namespace isp::devsim
