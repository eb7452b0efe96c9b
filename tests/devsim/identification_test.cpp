#include <gtest/gtest.h>

#include <numeric>

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "package/package_settings.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

LoaderConfig ConfigFor(ImageClass c, Bytes flash = {}, std::uint16_t version = 106) {
  LoaderConfig config;
  config.imageClass = c;
  config.flash = std::move(flash);
  config.version = version;
  return config;
}

std::uint8_t Sum(const Bytes& bytes, std::size_t from, std::size_t to) {
  return static_cast<std::uint8_t>(
      std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(to), 0u));
}

TEST(Identification, VersionReply) {
  struct Case {
    std::uint16_t version;
    bool old;
    Bytes expected;
  };
  const Case cases[] = {
      {106,
       false,
       {'v', '1', '.', '0', '6', static_cast<std::uint8_t>('v' + '1' + '.' + '0' + '6')}},
      {200,
       false,
       {'v', '2', '.', '0', '0', static_cast<std::uint8_t>('v' + '2' + '.' + '0' + '0')}},
      {109, true, {'1', '0', '3', 0x94}},
  };
  for (const auto& c : cases) {
    LoaderConfig config = ConfigFor(ImageClass::kB248);
    config.version = c.version;
    config.oldVersionReply = c.old;
    Bench bench(config);
    bench.Enter();
    EXPECT_EQ(bench.Command({'Y'}), c.expected) << c.version;
  }
}

// Each class answers the ready request with its own text, after prompting
// every interval until the tool speaks.
TEST(Identification, PromptsUntilTheReadyRequest) {
  for (const auto& info : AllImageClasses()) {
    SCOPED_TRACE(std::string(info.name));
    LoaderModel loader(ConfigFor(info.id));
    EXPECT_EQ(loader.Feed(0x41), Bytes{}) << "silent before it starts";
    ASSERT_EQ(loader.Start(), Text("?"));
    EXPECT_EQ(loader.MsUntilNextOutput(), 100u);
    EXPECT_EQ(loader.Tick(60), Bytes{});
    EXPECT_EQ(loader.MsUntilNextOutput(), 40u);
    EXPECT_EQ(loader.Tick(40), Text("?"));
    EXPECT_EQ(loader.Tick(100), Text("?"));
    const std::string ready(info.readyText);
    EXPECT_EQ(loader.Feed(Text(protocol::kReadyRequest)), Bytes(ready.begin(), ready.end()));
    EXPECT_EQ(loader.Tick(1000), Bytes{});
    EXPECT_EQ(loader.MsUntilNextOutput(), std::nullopt);
  }
}

// The announcement that the device's application chose for its loader.
TEST(Identification, AnnouncementKinds) {
  LoaderModel silent(ConfigFor(ImageClass::kB504));
  EXPECT_EQ(silent.Start({.announcement = LoaderAnnouncement::kNothing}), Bytes{});
  EXPECT_EQ(silent.Tick(1000), Bytes{});
  EXPECT_EQ(silent.MsUntilNextOutput(), std::nullopt);

  LoaderModel usb(ConfigFor(ImageClass::kB504));
  EXPECT_EQ(usb.Start({.announcement = LoaderAnnouncement::kReadyText}), Text("ISP-Ready"));
  EXPECT_EQ(usb.Tick(1000), Bytes{});
  EXPECT_EQ(usb.Feed(Text(protocol::kReadyRequest)), Text("ISP-Ready"));
}

// A wake burst while the loader runs means the tool enters ISP mode again:
// the loader prompts again.
TEST(Identification, WakeBurstRestartsThePrompts) {
  Bench bench(ConfigFor(ImageClass::kC8));
  bench.Enter();
  EXPECT_EQ(bench.loader.Tick(500), Bytes{});
  EXPECT_EQ(bench.loader.Feed(Repeat(0xFF, 8)), Bytes{});
  EXPECT_EQ(bench.loader.Feed(Text("ENTRY PHRASE")), Bytes{});
  EXPECT_EQ(bench.loader.Tick(100), Text("?"));
}

// "W" sends 64 description bytes and 13 plus their sum. Where the 64 bytes
// come from depends on the class and on where a family-A program keeps its
// header; a class whose header lies beyond the program area reads the copy
// at the end of it, not the header.
TEST(Identification, DescriptionReply) {
  const Bytes b24 = MakeImage(ImageClass::kB24, 1);
  Bytes b24HeaderGone = b24;
  std::fill_n(b24HeaderGone.begin() + 25344, 64, 0x00);
  const Bytes d512 = MakeImage(ImageClass::kD512, 2);
  const Bytes a32 = MakeImage(ImageClass::kA32, 3);
  Bytes a32Second = a32;  // header moved to the position before the tail
  std::copy(a32.end() - 64, a32.end(), a32Second.end() - 192);
  std::fill(a32Second.end() - 64, a32Second.end(), 0x00);

  struct Case {
    const char* name;
    ImageClass c;
    const Bytes* flash;
    std::size_t from;
  };
  const Case cases[] = {
      {"B24: copy at the end of the program area", ImageClass::kB24, &b24HeaderGone, 24512},
      {"D512: header inside the program area", ImageClass::kD512, &d512, 68},
      {"A32: header in the last 64 bytes", ImageClass::kA32, &a32, 32704},
      {"A32: header before the tail", ImageClass::kA32, &a32Second, 32768 - 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(ConfigFor(c.c, *c.flash));
    bench.Enter();
    const Bytes reply = bench.Command({'W'});
    ASSERT_EQ(reply.size(), 65u);
    EXPECT_TRUE(std::equal(reply.begin(), reply.begin() + 64, c.flash->begin() + c.from));
    EXPECT_EQ(reply[64], static_cast<std::uint8_t>(13 + Sum(reply, 0, 64)));
  }
}

TEST(Identification, ConfiguredDescriptionAndOldFamilyALoaders) {
  LoaderConfig config = ConfigFor(ImageClass::kC32);
  config.description.emplace();
  config.description->fill(0xA5);
  Bench withDescription(config);
  withDescription.Enter();
  const Bytes reply = withDescription.Command({'W'});
  ASSERT_EQ(reply.size(), 65u);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 64), Repeat(0xA5, 64));
  EXPECT_EQ(reply[64], static_cast<std::uint8_t>(13 + 64 * 0xA5));

  Bench old(ConfigFor(ImageClass::kA64, {}, 105));
  old.Enter();
  EXPECT_EQ(old.Command({'W'}), Text("?")) << "family-A loaders describe from 1.06 on";
}

// Table classes send the image table's entry reversed (T3..T0), check
// classes check A, check B and their complements; the address bytes follow
// the class's order.
TEST(Identification, BlockSignatures) {
  for (const ImageClass c : {ImageClass::kB24, ImageClass::kC8, ImageClass::kC130, ImageClass::kA32,
                             ImageClass::kB120, ImageClass::kD512, ImageClass::kC56}) {
    const auto& info = ClassInfo(c);
    SCOPED_TRACE(std::string(info.name));
    const Bytes image = MakeImage(c, 10 + static_cast<std::uint32_t>(c));
    Bench bench(ConfigFor(c, image));
    bench.Enter();
    for (const int block : {info.firstBlock, info.blocks / 2 + 1, info.blocks - 1}) {
      const std::uint8_t* data = image.data() + block * kBlockSize;
      Bytes expected = ExpectedSignature(c, data);
      if (info.signature == SignatureKind::kTable) {
        const std::uint8_t* entry = image.data() + info.signatureTableOffset + 4 * block;
        EXPECT_EQ(expected, Bytes({entry[3], entry[2], entry[1], entry[0]}));
      }
      EXPECT_EQ(bench.Signature(block), expected) << "block " << block;
    }
  }
}

TEST(Identification, SignatureRequestsThatAreRefused) {
  Bench b24(ConfigFor(ImageClass::kB24));
  b24.Enter();
  EXPECT_EQ(b24.Command({'L', 0x00, 0x60, 0x00}), Text("?")) << "block 192 is past the area";
  EXPECT_EQ(b24.Command({'L', 0x00, 0x00, 0x40}), Text("?")) << "not block-aligned";
  EXPECT_EQ(b24.Command({'L', 0x00, 0x00}), Text("?")) << "address too short";
  EXPECT_EQ(b24.Signature(0, 'C'), Text("?")) << "only device type 37 verifies with C";

  LoaderConfig config = ConfigFor(ImageClass::kB24);
  config.deviceType = 37;
  Bench type37(config);
  type37.Enter();
  EXPECT_EQ(type37.Signature(5, 'C'), type37.Signature(5, 'L'));
  EXPECT_EQ(type37.Signature(5, 'C').size(), 4u);
}

// "L" 0x80 0xFF asks a family-A loader for the tail check: h, l and their
// complements, over the last 128 bytes from the tail seeds. It is the
// signature request of the last block (A64 block 511; on A32 the address
// wraps to block 255), which is why the tail seeds equal the block seeds.
TEST(Identification, TailCheckOfFamilyA) {
  for (const ImageClass c : {ImageClass::kA32, ImageClass::kA64}) {
    const Bytes image = MakeImage(c, 20 + static_cast<std::uint32_t>(c));
    const PackageSettings settings;
    TwoByteCheck tail(settings.tailSeedA, settings.tailSeedB);
    tail.Add(image.data() + image.size() - 128, 128);
    const Bytes expected = {tail.a, tail.b, static_cast<std::uint8_t>(~tail.a),
                            static_cast<std::uint8_t>(~tail.b)};

    Bench bench(ConfigFor(c, image));
    bench.Enter();
    bench.Expect({0x8A, 0xFB, 0xFF});
    EXPECT_EQ(bench.Command({'L', 0x80, 0xFF}), expected);
    if (c == ImageClass::kA64) {
      bench.Signature(510);
      EXPECT_EQ(bench.Signature(511), ExpectedSignature(c, image.data() + 511 * kBlockSize));
    } else {
      EXPECT_EQ(bench.Signature(255), expected) << "the address wraps to the last block";
    }
  }
}

// The family-A check exchange: eight bytes summing to the class's value,
// then their complements. Flash changes wait for it.
TEST(Identification, CheckExchange) {
  Bench bench(ConfigFor(ImageClass::kA64));
  bench.Enter();
  const std::uint8_t sum = protocol::kCheckExchangeSumA64;
  Bytes open = {'(', 9, 8, 7, 6, 5, 4, 3, static_cast<std::uint8_t>(sum - 42)};
  Bytes close = {'T'};
  for (int i = 1; i <= 8; ++i) close.push_back(static_cast<std::uint8_t>(~open[i]));

  EXPECT_EQ(bench.Command({'k'}), Text("?"));
  ASSERT_EQ(bench.loader.Violations().size(), 1u);
  EXPECT_EQ(bench.loader.Violations()[0].kind, ViolationKind::kCheckExchangeMissing);

  Bytes wrongSum = open;
  ++wrongSum[3];
  EXPECT_EQ(bench.Command(wrongSum), Text("?"));
  EXPECT_EQ(bench.Command(close), Text("?")) << "no open exchange";
  EXPECT_EQ(bench.Command(open), Text("+"));
  Bytes wrongClose = close;
  wrongClose[8] ^= 0x10;
  EXPECT_EQ(bench.Command(wrongClose), Text("?"));
  EXPECT_EQ(bench.Command(open), Text("+"));
  EXPECT_EQ(bench.Command(close), Text("+"));
  EXPECT_EQ(bench.Command({'k'}), Text("+"));

  Bench older(ConfigFor(ImageClass::kA32, {}, 102));
  older.Enter();
  EXPECT_EQ(older.Command(open), Text("?")) << "loaders before 1.03 know no check exchange";
  EXPECT_EQ(older.Command({'k'}), Text("+"));
}

// Commands that only some classes or device types know.
TEST(Identification, ClassSpecificCommands) {
  struct Case {
    ImageClass c;
    std::uint8_t deviceType;
    Bytes command;
    Bytes reply;
  };
  const Case cases[] = {
      {ImageClass::kA32, 0, {0x8A, 0xF6, 0xFF}, Text("+")},
      {ImageClass::kB24, 0, {0x8A, 0xF6, 0xFF}, Text("?")},
      {ImageClass::kC28, 0, {'Z', 0x08}, Text("+")},
      {ImageClass::kC8, 0, {'Z', 0x08}, Text("?")},
      {ImageClass::kB56, 49, {0x1D, 0x12}, Text("+")},
      {ImageClass::kB56, 48, {0x1D, 0x12}, Text("?")},
      {ImageClass::kC32, 0, {'2'}, Text("+")},
      {ImageClass::kA64, 0, {'2'}, Text("?")},
      {ImageClass::kD512, 0, {0x77}, Text("?")},
  };
  for (const auto& c : cases) {
    LoaderConfig config = ConfigFor(c.c);
    config.deviceType = c.deviceType;
    Bench bench(config);
    bench.Enter();
    EXPECT_EQ(bench.Command(c.command), c.reply)
        << ClassInfo(c.c).name << " command 0x" << std::hex << int(c.command[0]);
  }
}

TEST(Identification, ModeCommandIsRemembered) {
  LoaderConfig config = ConfigFor(ImageClass::kB24);
  config.deviceType = 92;
  Bench bench(config);
  bench.Enter();
  bench.Expect({0x1D, 0x12});
  EXPECT_EQ(bench.loader.ModeByte(), 0x12);
  bench.Expect({0x1D, 0x00});
  EXPECT_EQ(bench.loader.ModeByte(), 0x00);
}

TEST(Identification, RestartEndsTheLoader) {
  Bench bench(ConfigFor(ImageClass::kB52));
  bench.Enter();
  EXPECT_EQ(bench.Command({0xF4}), Text("+"));
  EXPECT_FALSE(bench.loader.Running());
  EXPECT_EQ(bench.Command({'Y'}), Bytes{});
  EXPECT_EQ(bench.loader.Feed(Text(protocol::kReadyRequest)), Bytes{});
  EXPECT_EQ(bench.loader.Tick(1000), Bytes{});
  // Started again, it is a fresh session: cipher off.
  EXPECT_EQ(bench.loader.Start(), Text("?"));
  EXPECT_FALSE(bench.loader.CipherOn());
}

}  // namespace
}  // namespace isp::devsim::testing
