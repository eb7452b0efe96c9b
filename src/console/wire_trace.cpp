/*
 * Wraps another serial port, passes the calls on and writes the traffic to a stream with time
 * stamps. Sent bytes are written down at once, while received ones, which arrive singly, collect
 * in received_ until the millisecond changes, a line is full or another event comes. Such events
 * flush first, which keeps the trace in the order of the wire.
 */
#include "console/wire_trace.h"

#include <algorithm>
#include <cstdio>

#include "common/hex_text.h"

namespace isp {

namespace {

char ParityLetter(Parity parity) {
  switch (parity) {
    case Parity::kEven:
      return 'E';
    case Parity::kOdd:
      return 'O';
    case Parity::kNone:
      break;
  }
  return 'N';
}

}  // namespace

void TracingSerialPort::Note(std::uint32_t at, const std::string& text) {
  char stamp[24];
  // At 12345 ms the stamp reads 12.345, with the seconds padded to seven places.
  std::snprintf(stamp, sizeof stamp, "%7u.%03u ", static_cast<unsigned>(at / 1000),
                static_cast<unsigned>(at % 1000));
  out_ << stamp << text << "\n";
}

void TracingSerialPort::NoteBytes(std::uint32_t at, const char* direction, const std::uint8_t* data,
                                  std::size_t count, const std::string& suffix) {
  for (std::size_t from = 0; from < count; from += kBytesPerLine) {
    const std::size_t n = std::min(kBytesPerLine, count - from);
    std::string hex;
    std::string text;
    for (std::size_t i = from; i < from + n; ++i) {
      hex += ByteToHex(data[i]).str() + " ";
      text += (data[i] >= 0x20 && data[i] < 0x7F) ? static_cast<char>(data[i]) : '.';
    }
    // Pads a short line to 48 characters, three per byte, so that the text column stays aligned.
    hex.resize(kBytesPerLine * 3, ' ');
    // The suffix goes on the last line only; with a count of 0 the loop writes no line at all.
    Note(at, std::string(direction) + " " + hex + " " + text +
                 (from + n >= count ? suffix : std::string()));
  }
  out_ << std::flush;
}

void TracingSerialPort::FlushReceived() {
  if (received_.empty()) return;
  NoteBytes(receivedAt_, "<-", received_.data(), received_.size());
  received_.clear();
}

bool TracingSerialPort::Open(const std::string& name, std::uint32_t baud, Parity parity) {
  FlushReceived();
  const bool ok = port_.Open(name, baud, parity);
  Note(Elapsed(), "open " + name + " " + std::to_string(baud) + " 8" + ParityLetter(parity) + "1" +
                      (ok ? "" : " failed"));
  out_ << std::flush;
  return ok;
}

void TracingSerialPort::Close() {
  FlushReceived();
  // Asked before the port is closed, so that closing a port that is not open leaves no entry.
  if (port_.IsOpen()) Note(Elapsed(), "close");
  port_.Close();
  out_ << std::flush;
}

bool TracingSerialPort::ReadByte(std::uint8_t& b) {
  if (!port_.ReadByte(b)) return false;
  const std::uint32_t now = Elapsed();
  // A 17th byte within one millisecond starts a second line with the same stamp.
  if (!received_.empty() && (now != receivedAt_ || received_.size() >= kBytesPerLine)) {
    FlushReceived();
  }
  if (received_.empty()) receivedAt_ = now;
  received_.push_back(b);
  return true;
}

bool TracingSerialPort::WaitReadable(int ms) {
  // Bytes of an earlier millisecond are written down while the line is idle.
  if (!received_.empty() && Elapsed() != receivedAt_) FlushReceived();
  return port_.WaitReadable(ms);
}

bool TracingSerialPort::Write(const std::uint8_t* data, std::size_t count) {
  FlushReceived();
  // Taken before the write, so the stamp tells when sending began even if the call blocks.
  const std::uint32_t at = Elapsed();
  const bool sent = port_.Write(data, count);
  NoteBytes(at, "->", data, count, sent ? "" : "  (not sent)");
  return sent;
}

void TracingSerialPort::SetDtr(bool on) {
  FlushReceived();
  port_.SetDtr(on);
  Note(Elapsed(), on ? "DTR on" : "DTR off");
}

void TracingSerialPort::SetRts(bool on) {
  FlushReceived();
  port_.SetRts(on);
  Note(Elapsed(), on ? "RTS on" : "RTS off");
}

}  // namespace isp
