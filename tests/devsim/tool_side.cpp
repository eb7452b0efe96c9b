/*
 * Produces the bytes a tool puts on the wire, takes reply frames apart, and drives a loader model
 * through whole sessions with them. The cipher state runs on from one command frame to the next,
 * so frames have to reach the loader once each and in the order they were built. A session begins
 * with Enter, which sets that state on both sides; after it come the unlock, erase, write and
 * signature commands. Image fixtures supply the data and the signatures to compare with.
 */
#include "tool_side.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/hex_text.h"
#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "common/wrap_math.h"
#include "package/block_signature.h"
#include "package/program_header.h"

namespace isp::devsim::testing {

// The plain byte is mixed with the four state bytes, lowest first, by turns of XOR and addition.
// With state 0x12345678 and p = 0 the steps give 0x78, 0xCE, 0xFA and 0x0C. The plain byte then
// feeds the next state, so one lost or changed byte spoils what follows.
std::uint8_t ToolCipher::Encipher(std::uint8_t p) {
  if (!on) return p;
  const auto s = [this](int i) { return static_cast<std::uint8_t>(state >> (8 * i)); };
  std::uint8_t c = p ^ s(0);
  c = static_cast<std::uint8_t>(c + s(1));
  c ^= s(2);
  c = static_cast<std::uint8_t>(c + s(3));
  state = ~state + protocol::kCipherAddend;
  state = (state << 3) | (state >> 29);
  state += p;
  return c;
}

Bytes ToolSide::CommandFrame(const Bytes& command) {
  TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
  Bytes frame = {0x00, 0x00};
  // A zero on the wire gets a 'U' after it, which tells data from the 0x00 0x00 start and the 0x00
  // 'i' end. The 'U' is added after enciphering and does not move the cipher.
  const auto put = [&frame](std::uint8_t wire) {
    frame.push_back(wire);
    if (wire == 0x00) frame.push_back('U');
  };
  put(static_cast<std::uint8_t>(command.size()));
  // The check runs over the plain length and command bytes, while the length itself travels in the
  // clear.
  check.Add(static_cast<std::uint8_t>(command.size()));
  for (std::uint8_t b : command) {
    put(cipher.Encipher(b));
    check.Add(b);
  }
  put(cipher.Encipher(check.a));
  put(cipher.Encipher(check.b));
  frame.push_back(0x00);
  frame.push_back('i');
  if (frame.size() > 255) frame.resize(255);  // the tool builds it in a short string
  return frame;
}

Bytes ToolSide::Resync(std::uint32_t newState) {
  cipher.on = false;
  Bytes wire;
  for (int i = 0; i < 3; ++i) wire.insert(wire.end(), {0x00, 0x00, 0x01, 0x00, 0xBA});
  // Encipher leaves the state alone while the cipher is off, so the announcing frame goes out in
  // the clear and the first enciphered byte after it starts from exactly newState.
  cipher.state = newState;
  const Bytes announce = {
      0xC4, static_cast<std::uint8_t>(newState), static_cast<std::uint8_t>(newState >> 8),
      static_cast<std::uint8_t>(newState >> 16), static_cast<std::uint8_t>(newState >> 24)};
  const Bytes frame = CommandFrame(announce);
  wire.insert(wire.end(), frame.begin(), frame.end());
  cipher.on = true;
  return wire;
}

namespace {

// Rotating after each addition makes the result depend on the order of the characters, not just on
// their sum.
std::uint8_t FrameCheck(const std::string& characters) {
  std::uint8_t check = 7;
  for (char c : characters)
    check = Rol8(static_cast<std::uint8_t>(check + static_cast<std::uint8_t>(c)));
  return check;
}

}  // namespace

Bytes HostHexFrame(std::span<const std::uint8_t> payload) {
  // Three length digits: a payload of more than 255 bytes makes a frame no tool sends.
  std::string fields = std::string(1, HexDigit(static_cast<std::uint8_t>(payload.size() >> 8))) +
                       ByteToHex(static_cast<std::uint8_t>(payload.size())).str();
  // The check covers the length digits and the data digits but not "FLW". Two payload bytes give
  // "002" and four data digits, 14 bytes on the wire with the leading zero.
  for (std::uint8_t b : payload) fields += ByteToHex(b).str();
  const std::string text = "FLW" + fields + ByteToHex(FrameCheck(fields)).str() + "X";
  Bytes wire(1 + text.size(), 0x00);
  std::copy(text.begin(), text.end(), wire.begin() + 1);
  return wire;
}

Bytes GatewayFrame(std::uint8_t channel, std::span<const std::uint8_t> body) {
  // The length counts the channel byte, the body and the two sum bytes: a body of 4 gives 7, in a
  // frame of 11 bytes.
  const std::size_t length = body.size() + 3;
  Bytes wire(5 + body.size());
  wire[0] = 'J';
  wire[1] = 'Q';
  wire[2] = static_cast<std::uint8_t>(length >> 8);
  wire[3] = static_cast<std::uint8_t>(length);
  wire[4] = channel;
  std::copy(body.begin(), body.end(), wire.begin() + 5);
  std::uint16_t sum = 0;
  // The sum starts at the channel, so the letters and the length stay outside it.
  for (std::size_t i = 4; i < wire.size(); ++i)
    sum = Rol16(static_cast<std::uint16_t>(sum + wire[i]));
  sum = static_cast<std::uint16_t>(~sum);
  wire.push_back(static_cast<std::uint8_t>(sum >> 8));
  wire.push_back(static_cast<std::uint8_t>(sum));
  return wire;
}

Bytes ReplyFramePayload(std::span<const std::uint8_t> wire) {
  Bytes payload;
  std::size_t at = 0;
  while (at < wire.size()) {
    const std::string rest(wire.begin() + static_cast<std::ptrdiff_t>(at), wire.end());
    if (rest.size() < 9 || rest[0] != '\0' || rest.substr(1, 2) != "fl") {
      ADD_FAILURE() << "no reply frame at byte " << at;
      return payload;
    }
    std::uint16_t n = 0;
    EXPECT_TRUE(HexToWord(ShortStr(rest.substr(3, 3)), n));
    // Nine bytes surround the data: the zero, "fl", three length digits, two check digits and "X".
    // For n = 4 the total is 17, with data from offset 6 and the check at 14. The next frame must
    // start right behind.
    const std::size_t total = 2u * n + 9;
    if (rest.size() < total || rest[total - 1] != 'X') {
      ADD_FAILURE() << "reply frame of " << n << " bytes is cut or unterminated";
      return payload;
    }
    EXPECT_EQ(ByteToHex(FrameCheck(rest.substr(3, 3 + 2u * n))).str(), rest.substr(6 + 2u * n, 2));
    for (std::size_t i = 0; i < n; ++i) {
      std::uint16_t v = 0;
      EXPECT_TRUE(HexToWord(ShortStr(rest.substr(6 + 2 * i, 2)), v));
      payload.push_back(static_cast<std::uint8_t>(v));
    }
    at += total;
  }
  return payload;
}

Bytes Text(const char* text) {
  return Bytes(text, text + std::strlen(text));
}

Bytes Repeat(std::uint8_t byte, std::size_t n) {
  return Bytes(n, byte);
}

// Resync switches the cipher off first, so this also works for a second session on the same bench
// after a restart.
void Bench::Enter(std::uint32_t state) {
  ASSERT_EQ(loader.Start(), Text("?"));
  const std::string ready(loader.Info().readyText);
  ASSERT_EQ(loader.Feed(Text(protocol::kReadyRequest)), Bytes(ready.begin(), ready.end()));
  ASSERT_EQ(loader.Feed(tool.Resync(state)), Text("+"));
}

void Bench::Expect(const Bytes& command) {
  EXPECT_EQ(Command(command), Text("+")) << "command 0x" << ByteToHex(command.at(0)).str();
}

void Bench::OpenFlash() {
  const auto& info = loader.Info();
  if (info.family == 'A' && loader.Config().version >= 103 && !loader.Config().oldVersionReply) {
    Bytes open = {'(', 1, 2, 3, 4, 5, 6, 7, 0};
    const std::uint8_t sum = info.id == ImageClass::kA64 ? protocol::kCheckExchangeSumA64
                                                         : protocol::kCheckExchangeSumA32;
    // The last byte brings the sum of all eight, modulo 256, to the constant of the class; the
    // first seven add up to 28. The 'T' command then repeats the eight bytes inverted.
    open[8] = static_cast<std::uint8_t>(sum - (1 + 2 + 3 + 4 + 5 + 6 + 7));
    Bytes close = {'T'};
    for (int i = 1; i <= 8; ++i) close.push_back(static_cast<std::uint8_t>(~open[i]));
    Expect(open);
    Expect(close);
  }
  switch (info.id) {
    case ImageClass::kC8:
    case ImageClass::kC32:
    case ImageClass::kC130:
      Expect({0x31, 0x50, 0x64, 0xAE, 0x50, 0x64, 0x56});
      Expect({0x31, 0x50, 0x62, 0x56, 0x50, 0x62, 0xAE});
      break;
    case ImageClass::kB24:
    case ImageClass::kB56:
    case ImageClass::kB120:
    case ImageClass::kB504:
      // The order of the two commands matters: a B56 loader answers "?" when the 0x54 one comes
      // first.
      Expect({0x28, 0x45, 0x67, 0x01, 0x23});
      Expect({0x54, 0xCD, 0xEF, 0x89, 0xAB});
      break;
    case ImageClass::kB52:
    case ImageClass::kB248:
      Expect({0xCC, 0x23, 0x01, 0x67, 0x45});
      Expect({0xCC, 0xAB, 0x89, 0xEF, 0xCD});
      break;
    case ImageClass::kD512:
      Expect({0x28, 0x60});
      Expect({0x54, 0xD0});
      break;
    default:
      break;
  }
}

void Bench::Erase() {
  Expect({'k'});
  if (loader.Info().family == 'A') Expect({'k'});
}

Bytes Bench::Signature(int block, std::uint8_t letter) {
  Bytes request = {letter};
  const auto address = BlockAddressBytes(loader.Info(), block);
  request.insert(request.end(), address.begin(), address.end());
  return Command(request);
}

// The data pointer must offer kBlockSize readable bytes. An answer other than "+" fails the test
// but does not stop it.
void Bench::WriteBlock(int block, const std::uint8_t* data) {
  Bytes command = {'#'};
  const auto address = BlockAddressBytes(loader.Info(), block);
  command.insert(command.end(), address.begin(), address.end());
  command.insert(command.end(), data, data + kBlockSize);
  Expect(command);
}

Bytes MakeImage(ImageClass c, std::uint32_t seed, const char* version) {
  const auto& info = ClassInfo(c);
  std::mt19937 random(seed);
  Bytes image(info.imageLength);
  for (auto& b : image) {
    const auto r = random();
    // Two of seven remainders force 0x00 or 0xFF: r = 14 gives 0x00, 15 gives 0xFF, and 0x1234
    // leaves 5 and gives 0x12. The same seed gives the same image.
    b = r % 7 == 0 ? 0x00 : r % 7 == 1 ? 0xFF : static_cast<std::uint8_t>(r >> 8);
  }
  HeaderFields fields;
  fields.deviceType = 1;
  fields.version = version;
  fields.text = "TEST PROGRAM";
  const auto header = BuildHeader(fields);
  std::copy(header.begin(), header.end(), image.begin() + info.headerOffset);
  std::copy(header.begin(), header.end(), image.begin() + info.descriptionOffset);
  // The table comes after both header copies, because a signature must cover the block's bytes
  // with the header already in place. Block 3 has its entry 12 bytes into the table.
  if (info.signature == SignatureKind::kTable) {
    for (int b = 0; b < info.blocks; ++b) {
      const auto t = TableSignature(info.family, image.data() + b * kBlockSize);
      std::copy(t.begin(), t.end(), image.begin() + info.signatureTableOffset + 4 * b);
    }
  }
  return image;
}

Bytes ExpectedSignature(ImageClass c, const std::uint8_t* block) {
  const auto& info = ClassInfo(c);
  if (info.signature == SignatureKind::kCheck) {
    TwoByteCheck check(protocol::kBlockCheckSeedA, protocol::kBlockCheckSeedB);
    check.Add(block, kBlockSize);
    return {check.a, check.b, static_cast<std::uint8_t>(~check.a),
            static_cast<std::uint8_t>(~check.b)};
  }
  const auto t = TableSignature(info.family, block);
  // A table signature is sent in the reverse of its order in the image: 01 02 03 04 there is
  // expected as 04 03 02 01.
  return {t[3], t[2], t[1], t[0]};
}

}  // namespace isp::devsim::testing
