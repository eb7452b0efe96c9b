#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "common/two_byte_check.h"
#include "package/package_settings.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

LoaderConfig ConfigFor(ImageClass c, Bytes flash = {}) {
  LoaderConfig config;
  config.imageClass = c;
  config.flash = std::move(flash);
  return config;
}

Bytes Block(const Bytes& image, int block) {
  return Bytes(image.begin() + block * kBlockSize, image.begin() + (block + 1) * kBlockSize);
}

Bytes BlankCheckReply(std::size_t dots, char verdict) {
  Bytes reply(dots, '.');
  reply.push_back(static_cast<std::uint8_t>(verdict));
  return reply;
}

// Unlock, erase and the blank check's verdict: an empty program area.
void EraseAll(Bench& bench, const ImageClassInfo& info) {
  bench.OpenFlash();
  bench.Erase();
  EXPECT_EQ(bench.Command({0x95}), BlankCheckReply(8192 / info.blankCheckStep, '+'));
}

// Every block of the program area, then the verification pass.
void WriteAndVerify(Bench& bench, const ImageClassInfo& info, const Bytes& image) {
  for (int b = info.firstBlock; b < info.blocks; ++b)
    bench.WriteBlock(b, image.data() + b * kBlockSize);
  for (int b = info.firstBlock; b < info.blocks; ++b) {
    ASSERT_EQ(bench.Signature(b), ExpectedSignature(info.id, image.data() + b * kBlockSize))
        << "block " << b;
  }
}

// What the device tells about the program it holds: the "W" reply and, in
// family A, the tail check that "L" 0x80 0xFF reads.
Bytes Described(Bench& bench) {
  Bytes said = bench.Command({'W'});
  if (bench.loader.Info().family == 'A') {
    const Bytes tail = bench.Command({'L', 0x80, 0xFF});
    said.insert(said.end(), tail.begin(), tail.end());
  }
  return said;
}

// The same worked out from an image as the tool reads it from its file: the
// header where the class keeps it, and the check over the last 128 bytes.
Bytes DescriptionOf(const ImageClassInfo& info, const Bytes& image) {
  const auto header = image.begin() + info.headerOffset;
  Bytes expected(header, header + kHeaderSize);
  expected.push_back(
      static_cast<std::uint8_t>(13 + std::accumulate(header, header + kHeaderSize, 0u)));
  if (info.family == 'A') {
    const PackageSettings settings;
    TwoByteCheck tail(settings.tailSeedA, settings.tailSeedB);
    tail.Add(image.data() + image.size() - 128, 128);
    expected.insert(expected.end(), {tail.a, tail.b, static_cast<std::uint8_t>(~tail.a),
                                     static_cast<std::uint8_t>(~tail.b)});
  }
  return expected;
}

// The write cycle of every class against a device holding an older program:
// unlock, erase, blank check with the class's number of dots, every block
// written, every signature as the new image says, and the loader's own
// blocks untouched.
TEST(WriteCycle, EveryClassTakesAWholeImage) {
  for (const auto& info : AllImageClasses()) {
    SCOPED_TRACE(std::string(info.name));
    const Bytes oldImage = MakeImage(info.id, 100 + static_cast<std::uint32_t>(info.id), "1.00");
    const Bytes newImage = MakeImage(info.id, 200 + static_cast<std::uint32_t>(info.id), "1.01");
    Bench bench(ConfigFor(info.id, oldImage));
    bench.Enter();
    EraseAll(bench, info);
    WriteAndVerify(bench, info, newImage);
    const auto& flash = bench.loader.Flash();
    const std::size_t loaderBytes = static_cast<std::size_t>(info.firstBlock) * kBlockSize;
    EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + loaderBytes, oldImage.begin()));
    EXPECT_TRUE(std::equal(flash.begin() + loaderBytes, flash.begin() + info.ProgramAreaBytes(),
                           newImage.begin() + loaderBytes));
    EXPECT_TRUE(bench.loader.Violations().empty());
  }
}

// A second look at a written device finds the program written, whichever
// class: the description travels with the program area (where the header
// lies outside it, as a copy at its end). An erased device has none; a
// description configured by hand went with the program it described.
TEST(WriteCycle, AWrittenDeviceDescribesTheProgramNowInItsFlash) {
  for (const auto& info : AllImageClasses()) {
    SCOPED_TRACE(std::string(info.name));
    const Bytes oldImage = MakeImage(info.id, 300 + static_cast<std::uint32_t>(info.id), "1.00");
    const Bytes newImage = MakeImage(info.id, 400 + static_cast<std::uint32_t>(info.id), "1.01");
    const Bytes erased(info.imageLength, 0xFF);
    ASSERT_NE(DescriptionOf(info, oldImage), DescriptionOf(info, newImage));

    for (const bool configured : {false, true}) {
      LoaderConfig config = ConfigFor(info.id, oldImage);
      if (configured) config.description.emplace().fill('?');
      Bench bench(config);
      bench.Enter();
      const Bytes before = Described(bench);
      if (configured) {
        EXPECT_EQ(Bytes(before.begin(), before.begin() + kHeaderSize), Repeat('?', kHeaderSize));
      } else {
        EXPECT_EQ(before, DescriptionOf(info, oldImage));
      }
      EraseAll(bench, info);
      EXPECT_EQ(Described(bench), DescriptionOf(info, erased));
      WriteAndVerify(bench, info, newImage);
      EXPECT_EQ(Described(bench), DescriptionOf(info, newImage));
      // The next session, after the restart, sees the same.
      bench.Expect({0xF4});
      bench.Enter();
      EXPECT_EQ(Described(bench), DescriptionOf(info, newImage));
    }
  }
}

// Block addresses as the tool sends them, byte order and base of each class.
TEST(WriteCycle, BlockAddressesOfTheClasses) {
  struct Case {
    ImageClass c;
    Bytes address;
    int block;
  };
  const Case cases[] = {
      {ImageClass::kA32, {0x80, 0x01}, 3},           {ImageClass::kB24, {0x00, 0x00, 0x80}, 1},
      {ImageClass::kB120, {0x80, 0x00, 0x00}, 1},    {ImageClass::kD512, {0x80, 0xFF, 0x07}, 4095},
      {ImageClass::kC8, {0x00, 0x8A, 0x00}, 20},     {ImageClass::kC8, {0x00, 0x9F, 0x80}, 63},
      {ImageClass::kC28, {0x00, 0x81}, 2},           {ImageClass::kC56, {0x00, 0x10}, 0},
      {ImageClass::kC130, {0x00, 0x40, 0x00}, 1024}, {ImageClass::kC130, {0x00, 0x43, 0x00}, 1030},
      {ImageClass::kC130, {0x00, 0x47, 0x80}, 1039}, {ImageClass::kC130, {0x02, 0x7F, 0x80}, 1023},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ClassInfo(c.c).name) + " block " + std::to_string(c.block));
    Bench bench(ConfigFor(c.c));
    bench.Enter();
    bench.OpenFlash();
    Bytes command = {'#'};
    command.insert(command.end(), c.address.begin(), c.address.end());
    Bytes data(kBlockSize);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3);
    command.insert(command.end(), data.begin(), data.end());
    EXPECT_EQ(bench.Command(command), Text("+"));
    EXPECT_EQ(Block(bench.loader.Flash(), c.block), data);
    const auto used = [](const Bytes& bytes) {
      return std::count_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0xFF; });
    };
    EXPECT_EQ(used(bench.loader.Flash()), used(data)) << "nothing else was written";
  }
}

// The first 20 blocks of C8, C32 and C130 hold the loader: writes there are
// refused and recorded; so are addresses outside the program area.
TEST(WriteCycle, WritesOutsideTheProgramAreaAreRefusedAndRecorded) {
  struct Case {
    ImageClass c;
    Bytes address;
    ViolationKind kind;
    std::uint32_t recorded;
  };
  const Case cases[] = {
      {ImageClass::kC8, {0x00, 0x80, 0x00}, ViolationKind::kLoaderAreaWrite, 0x8000},
      {ImageClass::kC32, {0x00, 0x89, 0x80}, ViolationKind::kLoaderAreaWrite, 0x8980},
      {ImageClass::kC130, {0x00, 0x84, 0x00}, ViolationKind::kLoaderAreaWrite, 0x8400},
      {ImageClass::kC8, {0x00, 0xA0, 0x00}, ViolationKind::kAddressOutsideArea, 0xA000},
      {ImageClass::kC8, {0x00, 0x8A, 0x40}, ViolationKind::kAddressOutsideArea, 0x8A40},
      {ImageClass::kC130, {0x00, 0x48, 0x00}, ViolationKind::kAddressOutsideArea, 0x4800},
      {ImageClass::kB24, {0x00, 0x60, 0x00}, ViolationKind::kAddressOutsideArea, 0x6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ClassInfo(c.c).name));
    Bench bench(ConfigFor(c.c));
    bench.Enter();
    bench.OpenFlash();
    Bytes command = {'#'};
    command.insert(command.end(), c.address.begin(), c.address.end());
    command.resize(command.size() + kBlockSize, 0x00);
    EXPECT_EQ(bench.Command(command), Text("?"));
    EXPECT_EQ(bench.loader.Violations(), (std::vector<Violation>{{c.kind, '#', c.recorded}}));
    EXPECT_TRUE(std::all_of(bench.loader.Flash().begin(), bench.loader.Flash().end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
  }
}

// Erase and write need the class's keys (or unlock); without them the
// loader answers "?" and records the attempt. A wrong key locks again.
TEST(WriteCycle, EraseWithoutTheKeysIsRefused) {
  for (const ImageClass c :
       {ImageClass::kB24, ImageClass::kB52, ImageClass::kD512, ImageClass::kC32}) {
    SCOPED_TRACE(std::string(ClassInfo(c).name));
    const Bytes image = MakeImage(c, 5);
    Bench bench(ConfigFor(c, image));
    bench.Enter();
    EXPECT_EQ(bench.Command({'k'}), Text("?"));
    ASSERT_EQ(bench.loader.Violations().size(), 1u);
    EXPECT_EQ(bench.loader.Violations()[0].kind, ViolationKind::kFlashLocked);
    EXPECT_EQ(bench.loader.Flash(), image);
  }

  Bench bench(ConfigFor(ImageClass::kB56, MakeImage(ImageClass::kB56, 6)));
  bench.Enter();
  EXPECT_EQ(bench.Command({0x54, 0xCD, 0xEF, 0x89, 0xAB}), Text("?")) << "second key first";
  EXPECT_EQ(bench.Command({0x28, 0x45, 0x67, 0x01, 0x23}), Text("+"));
  EXPECT_EQ(bench.Command({0x54, 0xCD, 0xEF, 0x89, 0xAC}), Text("?")) << "wrong second key";
  EXPECT_EQ(bench.Command({0x54, 0xCD, 0xEF, 0x89, 0xAB}), Text("?")) << "locked again";
  EXPECT_EQ(bench.Command({'k'}), Text("?"));
  bench.OpenFlash();
  EXPECT_EQ(bench.Command({'k'}), Text("+"));
}

// Family A erases one half of the program area per "k": after one the blank
// check stops at the first used block of the upper half with "?".
TEST(WriteCycle, FamilyANeedsTwoErases) {
  const auto& info = ClassInfo(ImageClass::kA32);
  Bench bench(ConfigFor(info.id, MakeImage(info.id, 9)));
  bench.Enter();
  bench.OpenFlash();
  bench.Expect({'k'});
  const int dots = 8192 / info.blankCheckStep;
  EXPECT_EQ(bench.Command({0x95}), BlankCheckReply(static_cast<std::size_t>(dots / 2), '?'));
  bench.Expect({'k'});
  EXPECT_EQ(bench.Command({0x95}), BlankCheckReply(static_cast<std::size_t>(dots), '+'));
}

// The blank check stops at the first used block: the dots so far, then "?".
TEST(WriteCycle, BlankCheckReportsWhereItFoundData) {
  const auto& info = ClassInfo(ImageClass::kC8);  // 44 blocks checked, 22 dots in all
  Bench bench(ConfigFor(info.id));
  bench.Enter();
  bench.OpenFlash();
  EXPECT_EQ(bench.Command({0x95}), BlankCheckReply(22, '+'));
  Bytes data(kBlockSize, 0xFF);
  data[127] = 0x7F;
  bench.WriteBlock(42, data.data());  // the 23rd block checked
  EXPECT_EQ(bench.Command({0x95}), BlankCheckReply(11, '?'));
}

// Flash only clears bits: a write over data leaves data AND old contents,
// and the loader records that the block had not been erased.
TEST(WriteCycle, WriteOverDataIsRecorded) {
  Bench bench(ConfigFor(ImageClass::kB120));
  bench.Enter();
  bench.OpenFlash();
  const Bytes first(kBlockSize, 0xF0);
  const Bytes second(kBlockSize, 0x3C);
  bench.WriteBlock(7, first.data());
  bench.WriteBlock(7, first.data());  // the same data again changes nothing
  EXPECT_TRUE(bench.loader.Violations().empty());
  bench.WriteBlock(7, second.data());
  EXPECT_EQ(Block(bench.loader.Flash(), 7), Bytes(kBlockSize, 0x30));
  EXPECT_EQ(bench.loader.Violations(),
            (std::vector<Violation>{{ViolationKind::kWriteOverData, '#', 7 * 128}}));
}

TEST(WriteCycle, MalformedWritesAreRefused) {
  Bench bench(ConfigFor(ImageClass::kA64));
  bench.Enter();
  bench.OpenFlash();
  Bytes shortWrite = {'#', 0x00, 0x01};
  shortWrite.resize(2 + 1 + 127, 0x11);
  EXPECT_EQ(bench.Command(shortWrite), Text("?"));
  EXPECT_EQ(bench.Command({'k', 0x00}), Text("?"));
  EXPECT_EQ(bench.Command({0x95, 0x01}), Text("?"));
  EXPECT_TRUE(std::all_of(bench.loader.Flash().begin(), bench.loader.Flash().end(),
                          [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace isp::devsim::testing
