#pragma once

// The loader's view of the wire, written from the frame format and the cipher
// rule alone, so that the tool's side is checked against an independent
// reading: frame parsing with the "U" escapes, deciphering by the inverse
// steps, and the check over length and plain body.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "testkit/fake_serial_port.h"

namespace isp::linktest {

// The hex frames' check as the loaders compute it (start at 7, add, rotate
// left), as two upper-case hexadecimal digits.
inline std::string CheckDigits(const std::string& covered) {
  std::uint8_t check = 7;
  for (const char c : covered) {
    check = static_cast<std::uint8_t>(check + static_cast<std::uint8_t>(c));
    check = static_cast<std::uint8_t>(check << 1 | check >> 7);
  }
  char text[3];
  std::snprintf(text, sizeof text, "%02X", check);
  return text;
}

// A command frame with the escapes removed; body and check still enciphered.
struct WireFrame {
  std::uint8_t length = 0;
  std::vector<std::uint8_t> body;
  std::uint8_t checkA = 0;
  std::uint8_t checkB = 0;
};

// Parses exactly one frame filling `wire`; nothing when the bytes are not one.
inline std::optional<WireFrame> ParseCommandFrame(const std::vector<std::uint8_t>& wire) {
  std::size_t at = 0;
  const auto next = [&](std::uint8_t& b) {
    if (at >= wire.size()) return false;
    b = wire[at++];
    if (b != 0x00) return true;
    return at < wire.size() && wire[at++] == 'U';
  };
  if (wire.size() < 2 || wire[0] != 0x00 || wire[1] != 0x00) return std::nullopt;
  at = 2;
  WireFrame frame;
  if (!next(frame.length)) return std::nullopt;
  frame.body.resize(frame.length);
  for (auto& b : frame.body) {
    if (!next(b)) return std::nullopt;
  }
  if (!next(frame.checkA) || !next(frame.checkB)) return std::nullopt;
  if (wire.size() != at + 2 || wire[at] != 0x00 || wire[at + 1] != 'i') return std::nullopt;
  return frame;
}

// The loader's copy of the transmit cipher.
struct LoaderCipher {
  bool on = false;
  std::uint32_t state = 0;

  std::uint8_t Decipher(std::uint8_t c) {
    if (!on) return c;
    const auto s = [this](int i) { return static_cast<std::uint8_t>(state >> (8 * i)); };
    std::uint8_t p = static_cast<std::uint8_t>(c - s(3));
    p ^= s(2);
    p = static_cast<std::uint8_t>(p - s(1));
    p ^= s(0);
    std::uint32_t next = ~state + protocol::kCipherAddend;
    next = (next << 3) | (next >> 29);
    state = next + p;
    return p;
  }
};

// A loader on the fake port: takes the re-synchronisation announcements in the
// clear, deciphers every other command, and answers each kind as told (an
// empty answer is silence).
class ScriptedLoader {
 public:
  struct Command {
    std::vector<std::uint8_t> plain;
    bool checkOk = false;
  };

  std::string commandAnswer = "+";
  // Answers to the first commands, in order, before commandAnswer takes over.
  std::vector<std::string> firstCommandAnswers;
  std::string resyncAnswer = "+";
  std::uint64_t answerDelayMs = 0;

  std::vector<Command> commands;
  int resyncs = 0;
  int preambles = 0;
  int unreadable = 0;
  LoaderCipher cipher;

  void Attach(testkit::FakeSerialPort& port) {
    port.onWrite = [this, &port](const std::vector<std::uint8_t>& chunk) { OnChunk(port, chunk); };
  }

 private:
  void OnChunk(testkit::FakeSerialPort& port, const std::vector<std::uint8_t>& chunk) {
    static const std::vector<std::uint8_t> kPreamble = {0x00, 0x00, 0x01, 0x00, 0xBA};
    if (chunk == kPreamble) {
      ++preambles;
      return;
    }
    const auto frame = ParseCommandFrame(chunk);
    if (!frame) {
      ++unreadable;
      return;
    }
    if (frame->length == 5 && frame->body[0] == 0xC4) {
      // The announcement goes out in the clear; the new state takes effect after it.
      ++resyncs;
      cipher.on = true;
      cipher.state = static_cast<std::uint32_t>(frame->body[1] | frame->body[2] << 8 |
                                                frame->body[3] << 16 | frame->body[4] << 24);
      Answer(port, resyncAnswer);
      return;
    }
    TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
    check.Add(frame->length);
    Command command;
    for (const auto c : frame->body) {
      command.plain.push_back(cipher.Decipher(c));
      check.Add(command.plain.back());
    }
    const std::uint8_t a = cipher.Decipher(frame->checkA);
    const std::uint8_t b = cipher.Decipher(frame->checkB);
    command.checkOk = a == check.a && b == check.b;
    commands.push_back(command);
    const bool scripted = commands.size() <= firstCommandAnswers.size();
    Answer(port, scripted ? firstCommandAnswers[commands.size() - 1] : commandAnswer);
  }

  void Answer(testkit::FakeSerialPort& port, const std::string& text) {
    if (!text.empty()) port.DeliverAfter(answerDelayMs, {text.begin(), text.end()});
  }
};

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (const int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace isp::linktest
