#include <gtest/gtest.h>

#include "common/two_byte_check.h"
#include "package/package_settings.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

using Options = std::array<std::uint8_t, kOptionByteCount>;

const Bytes kDataUnlock = {0x31, 0x50, 0x64, 0xAE, 0x50, 0x64, 0x56};
const Bytes kProgramUnlock = {0x31, 0x50, 0x62, 0x56, 0x50, 0x62, 0xAE};

// The 17-byte reply: protection byte, seven value/complement pairs, and check
// A, B over the first 15 bytes from the tail seeds.
Bytes OptionReply(std::uint8_t protection, const Options& values) {
  Bytes reply = {protection};
  for (std::uint8_t v : values) {
    reply.push_back(v);
    reply.push_back(static_cast<std::uint8_t>(~v));
  }
  const PackageSettings settings;
  TwoByteCheck check(settings.tailSeedA, settings.tailSeedB);
  check.Add(reply.data(), reply.size());
  reply.push_back(check.a);
  reply.push_back(check.b);
  return reply;
}

Bytes WriteCommand(const Options& values) {
  Bytes command = {0x33};
  for (std::uint8_t v : values) {
    command.push_back(v);
    command.push_back(static_cast<std::uint8_t>(~v));
  }
  return command;
}

// A protected C8 device with option bytes other than the image's: read,
// unprotect, read again, write, read back.
TEST(OptionBytes, ReadUnprotectWriteRoundTrip) {
  LoaderConfig config;
  config.imageClass = ImageClass::kC8;
  config.readProtected = true;
  config.optionBytes = Options{0x55, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  Bench bench(config);
  bench.Enter();
  bench.Expect(kDataUnlock);
  bench.Expect(kProgramUnlock);
  EXPECT_EQ(bench.Command({'5'}), OptionReply(0x00, *config.optionBytes));
  bench.Expect({0x34, 0xAA});
  EXPECT_FALSE(bench.loader.ReadProtected());
  EXPECT_EQ(bench.Command({'5'}), OptionReply(0xAA, *config.optionBytes));
  const Options wanted = {0x00, 0x01, 0x20, 0x03, 0xFF, 0x00, 0x7E};
  bench.Expect(WriteCommand(wanted));
  EXPECT_EQ(bench.Command({'5'}), OptionReply(0xAA, wanted));
  EXPECT_EQ(bench.loader.OptionBytes(), wanted);
  EXPECT_TRUE(bench.loader.Violations().empty());
}

// Without the image's option bytes given, the device starts with those of
// its flash image.
TEST(OptionBytes, DefaultsComeFromTheInitialImage) {
  LoaderConfig config;
  config.imageClass = ImageClass::kC130;
  config.flash = MakeImage(ImageClass::kC130, 3);
  Options expected;
  std::copy_n(config.flash.end() - kOptionByteCount, kOptionByteCount, expected.begin());
  Bench bench(config);
  bench.Enter();
  EXPECT_EQ(bench.Command({'5'}), OptionReply(0xAA, expected));
}

// Option changes need the data-memory unlock, keys in their order, and
// every value with its complement.
TEST(OptionBytes, ChangesThatAreRefused) {
  LoaderConfig config;
  config.imageClass = ImageClass::kC32;
  config.readProtected = true;
  Bench bench(config);
  bench.Enter();
  EXPECT_EQ(bench.Command({0x34, 0xAA}), Text("?"));
  bench.Expect({0x31, 0x50, 0x64, 0x56, 0x50, 0x64, 0xAE});  // keys swapped
  EXPECT_EQ(bench.Command(WriteCommand({1, 2, 3, 4, 5, 6, 7})), Text("?"));
  bench.Expect(kDataUnlock);
  Bytes broken = WriteCommand({1, 2, 3, 4, 5, 6, 7});
  broken[6] ^= 0x01;  // complement of option byte 2
  EXPECT_EQ(bench.Command(broken), Text("?"));
  EXPECT_EQ(bench.Command({0x34, 0xAB}), Text("?"));
  EXPECT_EQ(bench.loader.OptionBytes(), Options{});
  EXPECT_TRUE(bench.loader.ReadProtected());
  EXPECT_EQ(bench.loader.Violations(),
            (std::vector<Violation>{{ViolationKind::kOptionsLocked, 0x34, 0},
                                    {ViolationKind::kOptionsLocked, 0x33, 0},
                                    {ViolationKind::kBadOptionPair, 0x33, 2}}));
}

// C28 and C56: two selects, then three bytes.
TEST(OptionBytes, RegistersOfC28AndC56) {
  for (const ImageClass c : {ImageClass::kC28, ImageClass::kC56}) {
    LoaderConfig config;
    config.imageClass = c;
    Bench bench(config);
    bench.Enter();
    EXPECT_EQ(bench.Command({'5'}), Text("?")) << "not selected";
    EXPECT_EQ(bench.Command({0x36, 0xAE}), Text("?")) << "selects out of order";
    bench.Expect({0x38, 0x56});
    bench.Expect({0x36, 0xAE});
    EXPECT_EQ(bench.Command({'5'}), Bytes({0x05, 0xAE, 0x82}));
  }
  LoaderConfig wrong;
  wrong.imageClass = ImageClass::kC28;
  wrong.optionRegisters = std::array<std::uint8_t, 3>{0x05, 0x00, 0x82};
  Bench bench(wrong);
  bench.Enter();
  bench.Expect({0x38, 0x56});
  bench.Expect({0x36, 0xAE});
  EXPECT_EQ(bench.Command({'5'}), Bytes({0x05, 0x00, 0x82}));
}

// B52 and B248: the read of the loader's generation, the set commands
// behind the flash key pair, each setting one register to the class's value.
TEST(OptionBytes, RegistersOfB52AndB248) {
  struct Case {
    ImageClass c;
    std::uint16_t version;
    Bytes read;
    Bytes set1;
    Bytes set3;
    Bytes before;
    Bytes after;
  };
  const Case cases[] = {
      {ImageClass::kB52, 200, {0xA0}, {0xA1}, {0xA3}, {0x00, 0x00, 0x00}, {0x01, 0xF8, 0xF8}},
      {ImageClass::kB248, 200, {0xA0}, {0xA1}, {0xA3}, {0x00, 0x00, 0x00}, {0x01, 0xF8, 0xFC}},
      {ImageClass::kB248, 150, {0xB1}, {0xB2}, {0xB3}, {0x00, 0x00}, {0x01, 0xFC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ClassInfo(c.c).name) + " " + std::to_string(c.version));
    LoaderConfig config;
    config.imageClass = c.c;
    config.version = c.version;
    config.optionRegisters = std::array<std::uint8_t, 3>{0, 0, 0};
    Bench bench(config);
    bench.Enter();
    EXPECT_EQ(bench.Command(c.read), c.before);
    EXPECT_EQ(bench.Command({static_cast<std::uint8_t>(c.read[0] == 0xA0 ? 0xB1 : 0xA0)}),
              Text("?"))
        << "the other generation's read";
    EXPECT_EQ(bench.Command(c.set1), Text("?")) << "before the key pair";
    bench.OpenFlash();
    bench.Expect(c.set1);
    bench.Expect({0xA2});
    bench.Expect(c.set3);
    EXPECT_EQ(bench.Command(c.read), c.after);
    ASSERT_EQ(bench.loader.Violations().size(), 1u);
    EXPECT_EQ(bench.loader.Violations()[0].kind, ViolationKind::kOptionsLocked);
  }
}

}  // namespace
}  // namespace isp::devsim::testing
