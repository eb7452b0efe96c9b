#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Values that the devices' application firmware and ISP loaders share with
// this tool for entering ISP mode: entry phrases and commands, card words,
// handshake and challenge constants, and the service-protocol texts of the
// default-settings restore. The device simulator reads the same names.
// Every byte string keeps its exact length (zero bytes included).
namespace isp::entry {

// A string literal as bytes, embedded zero bytes kept.
template <std::size_t N>
consteval std::string_view Bytes(const char (&s)[N]) {
  return {s, N - 1};
}

// clang-format off
// ---------------------------------------------------------------------------
// Entry phrases, by the device type they belong to.

// Printable text.
inline constexpr std::string_view kPhrase1 = "KP01#ISP#ENTER#A";
inline constexpr std::string_view kPhrase58 = "KP01#ISP#ENTER#W";  // type 1 on the W78E365
inline constexpr std::string_view kPhrase3 = "TRK3>GO-LOADER<3";
inline constexpr std::string_view kPhrase8 = "TRK8>GO-LOADER<8";
inline constexpr std::string_view kPhrase11 = "ISDN11:LOADER:GO";
inline constexpr std::string_view kPhrase13 = "DT13-TESTER-ISP!";
inline constexpr std::string_view kPhrase18 = "TST18=ISP=START!";
inline constexpr std::string_view kPhrase19b = "KP19B:ISP:ENTER:";  // second try of type 19
inline constexpr std::string_view kPhrase63 = "MOD63*ISP*ENTRY*";
inline constexpr std::string_view kPhrase64 = "MOD64*ISP*ENTRY*";
inline constexpr std::string_view kPhrase99 = "NLXGSM99:ISP:GO!";
inline constexpr std::string_view kPhrase67 = "M67-STM8-ISP!!";
inline constexpr std::string_view kPhrase89 = "M89-STM8-ISP!!";

// Text ending in CR LF.
inline constexpr std::string_view kPhrase5 = "TESTER5 ISP GO\r\n";

// Paired: eight characters, each followed by 0xFF.
inline constexpr std::string_view kPhrase6 =
    "S\xFF" "Y\xFF" "N\xFF" "O\xFF" "P\xFF" "S\xFF" "0\xFF" "6\xFF";
inline constexpr std::string_view kPhrase57 =
    "S\xFF" "Y\xFF" "N\xFF" "O\xFF" "P\xFF" "W\xFF" "5\xFF" "7\xFF";
inline constexpr std::string_view kPhrase9 =
    "L\xFF" "C\xFF" "D\xFF" "K\xFF" "P\xFF" "0\xFF" "9\xFF" "E\xFF";
inline constexpr std::string_view kPhrase19 =
    "K\xFF" "E\xFF" "Y\xFF" "1\xFF" "9\xFF" "I\xFF" "S\xFF" "P\xFF";
inline constexpr std::string_view kPhrase56 =
    "K\xFF" "E\xFF" "Y\xFF" "5\xFF" "6\xFF" "E\xFF" "S\xFF" "Q\xFF";
inline constexpr std::string_view kPhrase21 =
    "K\xFF" "E\xFF" "Y\xFF" "P\xFF" "D\xFF" "2\xFF" "1\xFF" "!\xFF";
inline constexpr std::string_view kPhrase52 =
    "K\xFF" "E\xFF" "Y\xFF" "P\xFF" "D\xFF" "5\xFF" "2\xFF" "!\xFF";
inline constexpr std::string_view kPhrase22 =
    "L\xFF" "C\xFF" "D\xFF" "2\xFF" "2\xFF" "G\xFF" "O\xFF" "!\xFF";
inline constexpr std::string_view kPhrase23 =
    "L\xFF" "E\xFF" "D\xFF" "2\xFF" "3\xFF" "G\xFF" "O\xFF" "!\xFF";
inline constexpr std::string_view kPhrase65 =
    "D\xFF" "I\xFF" "A\xFF" "L\xFF" "6\xFF" "5\xFF" "G\xFF" "O\xFF";
inline constexpr std::string_view kPhrase66 =
    "T\xFF" "E\xFF" "R\xFF" "M\xFF" "6\xFF" "6\xFF" "G\xFF" "O\xFF";
inline constexpr std::string_view kPhrase90 =
    "L\xFF" "C\xFF" "D\xFF" "9\xFF" "0\xFF" "K\xFF" "E\xFF" "Y\xFF";
inline constexpr std::string_view kPhrase93 =
    "K\xFF" "P\xFF" "D\xFF" "9\xFF" "3\xFF" "S\xFF" "T\xFF" "M\xFF";
inline constexpr std::string_view kPhrase254 =
    "O\xFF" "T\xFF" "H\xFF" "E\xFF" "R\xFF" "2\xFF" "4\xFF" "M\xFF";
inline constexpr std::string_view kPhrase255 =
    "O\xFF" "T\xFF" "H\xFF" "E\xFF" "R\xFF" "1\xFF" "2\xFF" "M\xFF";

// Marked: eight characters, each followed by 0xFF or 0xFE.
inline constexpr std::string_view kPhrase49 =
    "M\xFF" "O\xFE" "D\xFF" "4\xFE" "9\xFF" "I\xFE" "S\xFF" "P\xFE";
inline constexpr std::string_view kPhrase92 =
    "K\xFE" "N\xFF" "X\xFE" "9\xFF" "2\xFE" "I\xFF" "S\xFE" "P\xFF";

// Fourteen bytes of any value.
inline constexpr std::string_view kPhrase35 =
    Bytes("\x02" "KP35" "\x00\xFF" "ISP" "\x1B\x7F\x80" "\x03");
inline constexpr std::string_view kPhrase103 =
    Bytes("\x02" "K103" "\x00\xFF" "ISP" "\x1B\x7F\x81" "\x03");

// Two 0xFF bytes, then sixteen bytes of text of which one byte lies above 0x7F.
inline constexpr std::string_view kPhrase46 = "\xFF\xFF" "OSC46" "\xB5" "ISP-ENTRY!";

// The testers' phrase; the device type byte (47 or 48) completes it to sixteen bytes.
inline constexpr std::string_view kPhrase47 = "TESTER-ISP-MODE";

// Four 0xFF bytes, five characters, three zero bytes, four bytes of any value.
inline constexpr std::string_view kPhrase50 =
    Bytes("\xFF\xFF\xFF\xFF" "NLX50" "\0\0\0" "\x5A\xA5\x3C\xC3");
inline constexpr std::string_view kPhrase62 =
    Bytes("\xFF\xFF\xFF\xFF" "NLX62" "\0\0\0" "\x62\x26\x9D\xD9");

// Modem command text with carriage returns.
inline constexpr std::string_view kPhrase100 = "AT#ISP=100\rAT#BOOT=01\r";
inline constexpr std::string_view kPhrase102 = "AT#ISP=102\rAT#BOOT=01\r";

// Phrases of the GSM-module families (ISPentryA) and of the testers (ISPentryTester).
inline constexpr std::string_view kPhrase12 = "GSM12:ISP:ENTER!";
inline constexpr std::string_view kPhrase25 = "GSM25:ISP:ENTER!";
inline constexpr std::string_view kPhrase26 = "GSM26:ISP:ENTER!";
inline constexpr std::string_view kPhrase27 = "GSM27:ISP:ENTER!";
inline constexpr std::string_view kPhrase28 = "GSM28:ISP:ENTER!";
inline constexpr std::string_view kPhrase29 = "GSM29:ISP:ENTER!";
inline constexpr std::string_view kPhrase30 = "GSM30:ISP:ENTER!";
inline constexpr std::string_view kPhrase33 = "GSM33:ISP:ENTER!";
inline constexpr std::string_view kPhrase34 = "GSM34:ISP:ENTER!";
inline constexpr std::string_view kPhrase36 = "GSM36:ISP:ENTER!";
inline constexpr std::string_view kPhrase37 = "GSM37:ISP:ENTER!";
inline constexpr std::string_view kPhrase40 = "GSM40:ISP:ENTER!";
inline constexpr std::string_view kPhrase41 = "GSM41:ISP:ENTER!";
inline constexpr std::string_view kPhrase42 = "GSM42:ISP:ENTER!";
inline constexpr std::string_view kPhrase61 = "GSM61:ISP:ENTER!";
inline constexpr std::string_view kPhrase17 = "TST17:ISP:LOADER";
inline constexpr std::string_view kPhrase31 = "TST31:ISP:LOADER";
inline constexpr std::string_view kPhrase32 = "TST32:ISP:LOADER";

// The testers' entry word: the loader's line-speed word for 57600 bit/s.
inline constexpr std::uint16_t kTesterEntryWord = 0xFFF3;

// Entry words of the GSM-module phrases: the first at 19200 and 4800 bit/s,
// the second at 9600 bit/s.
inline constexpr std::uint16_t kEntryAFirstWord = 0xFFE6;
inline constexpr std::uint16_t kEntryASecondWord = 0xFFCC;

// ---------------------------------------------------------------------------
// Entry commands, handshakes and wake patterns.

// Type 7: greeting of the tool, answer of the device, and the prefix of the
// tool's reply; the reply ends with the entry word and a check byte.
inline constexpr std::string_view kGreeting7 = Bytes("\xFF" "G" "\x07\x1F\x3E\x00\x81\xC2\x55");
inline constexpr std::string_view kAnswer7 = Bytes("\xFF" "A" "\x70\xF1\xE3\x00\x18\x2C\xAA");
inline constexpr std::string_view kReplyPrefix7 = "\xFF" "R" "\x0D\x7A\xE1\x36";
// Check byte of the reply: starts here; per byte rol, add the addend, add the byte.
inline constexpr std::uint8_t kReplyCheckStart7 = 0x5D;
inline constexpr std::uint8_t kReplyCheckAddend7 = 0x29;

inline constexpr std::string_view kCommand10 = Bytes("\x1B" "SPL" "\x10\x00\xA5");
inline constexpr std::string_view kCommand24 = "\xC2\x4F";  // goes out in a hex frame

inline constexpr std::string_view kWakePattern76 = Bytes("\x55\xAA\x76\x00\x89\xFE");
inline constexpr std::string_view kWakePattern91 = Bytes("\x91\x6E\x00\xA5\x5A");

// USB entry frames: "JQ", length 9, the word "USB", a guard value ending in
// the device type, and the gateway frame check.
inline constexpr std::string_view kUsbFrame87 =
    Bytes("JQ" "\x00\x09" "USB" "\xDE\xAD\x00\x87" "\xA4\x29");
inline constexpr std::string_view kUsbFrame96 =
    Bytes("JQ" "\x00\x09" "USB" "\xDE\xAD\x00\x96" "\xA4\x0B");
inline constexpr std::string_view kUsbFrame98 =
    Bytes("JQ" "\x00\x09" "USB" "\xDE\xAD\x00\x98" "\xA4\x07");

// ---------------------------------------------------------------------------
// Monitoring cards: the request word in upper case, the answer the same word
// in lower case.
inline constexpr std::string_view kCardRequest14 = "MCA";
inline constexpr std::string_view kCardAnswer14 = "mca";
inline constexpr std::string_view kCardRequest15 = "MCB";
inline constexpr std::string_view kCardAnswer15 = "mcb";
inline constexpr std::string_view kCardRequest16 = "TRC";
inline constexpr std::string_view kCardAnswer16 = "trc";
inline constexpr std::string_view kCardRequest20 = "SIA";
inline constexpr std::string_view kCardAnswer20 = "sia";
inline constexpr std::string_view kCardRequest59 = "MCW";
inline constexpr std::string_view kCardAnswer59 = "mcw";
inline constexpr std::string_view kCardRequest60 = "MCX";
inline constexpr std::string_view kCardAnswer60 = "mcx";
// What a card sends back to a request for its address that names another
// word, and what the tool then tells it: its address followed by this.
inline constexpr std::uint8_t kCardRefusal = 0x15;
inline constexpr std::uint8_t kCardToldMark = '!';

// ---------------------------------------------------------------------------
// Text challenge of types 53, 54, 55 and 95 (service function 09).
inline constexpr std::string_view kChallengePrefix = "ISP";
inline constexpr std::size_t kChallengeBytes = 8;
inline constexpr int kChallengePasses = 9;
inline constexpr std::string_view kChallengeAnswerWord = "RSP";
inline constexpr std::uint8_t kChallengeKeyStart = 0xA7;
inline constexpr std::uint8_t kChallengeKeyIncrement = 0x3B;
// Type 95 sends its answer one character at a time behind this prefix, with
// x = rol(start + character).
inline constexpr std::string_view kChallengeCharPrefix95 = "\x1B" "CH95" "\x02";
inline constexpr std::uint8_t kChallengeCharStart95 = 0xC5;

// ---------------------------------------------------------------------------
// Gateway preparation frames (channel 0) of types 94, 95 and 99.
inline constexpr std::string_view kGatewayPrep94 = "\x01";
inline constexpr std::string_view kGatewayPrep95 = "\x04\xFE";
inline constexpr std::string_view kGatewayPrep99 = "\x02";
inline constexpr std::string_view kGatewayPrep99Restart = "\x02\xFF";
inline constexpr std::string_view kGatewayTag = "JQ";

// ---------------------------------------------------------------------------
// Service protocol of the GSM modules' application, used to restore their
// default settings after an update.
inline constexpr std::string_view kServiceProbeRequest = "$5A3C\r\n";
inline constexpr std::string_view kServiceProbeReply = "$C3A5\r\n";
inline constexpr std::string_view kServiceRestoreCommand = "$DEF0A11C\r\n";
inline constexpr std::string_view kServiceRestoreReplyPrefix = "$D0";

// clang-format on

// ---------------------------------------------------------------------------
// Forms of the values above, checked at compile time and by the tests.
namespace form {

constexpr std::uint8_t At(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}
constexpr bool IsPrintable(std::uint8_t c) {
  return c >= 0x20 && c <= 0x7E;
}
constexpr bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsUpperHex(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

constexpr bool IsText(std::string_view s, std::size_t length) {
  if (s.size() != length) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!IsPrintable(At(s, i))) return false;
  return true;
}
// Sixteen bytes: printable characters each followed by 0xFF (or by 0xFE when
// `allowFe`); a marked phrase uses at least one 0xFE.
constexpr bool IsPaired(std::string_view s, bool allowFe = false) {
  if (s.size() != 16) return false;
  bool sawFe = false;
  for (std::size_t i = 0; i < 16; i += 2) {
    const std::uint8_t mark = At(s, i + 1);
    if (!IsPrintable(At(s, i))) return false;
    if (mark == 0xFE && allowFe) {
      sawFe = true;
    } else if (mark != 0xFF) {
      return false;
    }
  }
  return !allowFe || sawFe;
}
constexpr int CountDifferences(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) ++n;
  return n;
}
constexpr bool IsTextWithCrLf(std::string_view s) {
  return s.size() == 16 && IsText(s.substr(0, 14), 14) && s.substr(14) == "\r\n";
}
constexpr bool IsOscilloscopePhrase(std::string_view s) {
  if (s.size() != 18 || At(s, 0) != 0xFF || At(s, 1) != 0xFF) return false;
  int high = 0;
  for (std::size_t i = 2; i < 18; ++i) {
    if (At(s, i) > 0x7F) {
      ++high;
    } else if (!IsPrintable(At(s, i))) {
      return false;
    }
  }
  return high == 1;
}
constexpr bool IsEthernetPhrase(std::string_view s) {
  if (s.size() != 16) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (At(s, i) != 0xFF) return false;
  return IsText(s.substr(4, 5), 5) && At(s, 9) == 0 && At(s, 10) == 0 && At(s, 11) == 0;
}
constexpr bool IsModemText(std::string_view s) {
  if (s.size() != 22 || s.substr(0, 2) != "AT") return false;
  bool sawCr = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (At(s, i) == '\r') {
      sawCr = true;
    } else if (!IsPrintable(At(s, i))) {
      return false;
    }
  }
  return sawCr;
}
// 0xFF, one letter, then any bytes up to `length`.
constexpr bool IsLetterHeaded(std::string_view s, std::size_t length) {
  return s.size() == length && At(s, 0) == 0xFF && IsLetter(At(s, 1));
}
// Gateway frame check: complement of the 16-bit rotate-sum, high byte first.
constexpr std::uint16_t GatewaySum(std::string_view bytes) {
  std::uint16_t v = 0;
  for (char c : bytes) {
    v = static_cast<std::uint16_t>(v + static_cast<std::uint8_t>(c));
    v = static_cast<std::uint16_t>((v << 1) | (v >> 15));
  }
  return static_cast<std::uint16_t>(~v);
}
constexpr bool IsUsbFrame(std::string_view s) {
  if (s.size() != 13 || s.substr(0, 2) != kGatewayTag || At(s, 2) != 0 || At(s, 3) != 9)
    return false;
  for (std::size_t i = 4; i < 7; ++i)
    if (!IsLetter(At(s, i))) return false;
  const std::uint16_t check = GatewaySum(s.substr(4, 7));
  return At(s, 11) == (check >> 8) && At(s, 12) == (check & 0xFF);
}
constexpr bool IsCardPair(std::string_view request, std::string_view answer) {
  if (request.size() != 3 || answer.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint8_t r = At(request, i);
    if (r < 'A' || r > 'Z' || At(answer, i) != r + ('a' - 'A')) return false;
  }
  return true;
}
// "$", `digits` upper-case hexadecimal digits, CR LF.
constexpr bool IsServiceLine(std::string_view s, std::size_t digits) {
  if (s.size() != digits + 3 || s[0] != '$' || s.substr(digits + 1) != "\r\n") return false;
  for (std::size_t i = 1; i <= digits; ++i)
    if (!IsUpperHex(At(s, i))) return false;
  return true;
}

}  // namespace form
}  // namespace isp::entry
