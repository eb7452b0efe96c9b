/*
 * Configures faults and delays in a simulated loader and checks what the tool would receive from
 * it. Each test fills a LoaderConfig, lets a Bench enter the loader, then sends commands and
 * compares the replies byte for byte. Time moves only through Tick, so delays are exact to the
 * millisecond. Tool and loader share a running cipher state, so the order of commands within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "common/protocol_constants.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

TEST(Faults, SilenceAfterSomeCommands) {
  LoaderConfig config;
  config.imageClass = ImageClass::kB24;
  // The 'Y' and the speed change are the second and third, so the third is still answered and
  // silence begins right after it.
  config.faults.silentAfterCommands = 3;  // the resync of the entry is the first
  Bench bench(config);
  bench.Enter();
  EXPECT_EQ(bench.Command({'Y'}).size(), 6u);
  EXPECT_EQ(bench.Command({':', 1, 2}), Text("+"));
  EXPECT_TRUE(bench.loader.Silent());
  EXPECT_EQ(bench.Command({'Y'}), Bytes{});
  EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(1)), Bytes{});
  EXPECT_EQ(bench.loader.Feed(Text(protocol::kReadyRequest)), Bytes{});
  // Starting again does not lift the silence: not even the prompt comes out.
  EXPECT_EQ(bench.loader.Start(), Bytes{});
  EXPECT_EQ(bench.loader.Tick(1000), Bytes{});
}

// Refused acknowledgements: the command is not carried out, data replies and
// the re-synchronisation are not affected.
TEST(Faults, RefusedAcknowledgements) {
  LoaderConfig config;
  config.imageClass = ImageClass::kB120;
  // The two 0x28 commands below use up this count; the 'Y' between them returns data and leaves it
  // alone. The later refusals of 'k' come from refusedCommand.
  config.faults.refusedAcks = 2;
  config.faults.refusedCommand = 'k';
  Bench bench(config);
  bench.Enter();
  // This class takes three address bytes after '#', hence 4 bytes before the data.
  Bytes write(4 + kBlockSize, 0x42);
  write[0] = '#';
  write[1] = write[2] = write[3] = 0x00;
  EXPECT_EQ(bench.Command({0x28, 0x45, 0x67, 0x01, 0x23}), Text("?"));
  EXPECT_EQ(bench.Command({'Y'}).size(), 6u);
  EXPECT_EQ(bench.Command({0x28, 0x45, 0x67, 0x01, 0x23}), Text("?"));
  bench.OpenFlash();
  EXPECT_EQ(bench.Command(write), Text("+"));
  EXPECT_EQ(bench.Command({'k'}), Text("?"));
  EXPECT_EQ(bench.Command({'k'}), Text("?"));
  // A completed erase would have left 0xFF here.
  EXPECT_EQ(bench.loader.Flash()[0], 0x42) << "the refused erases did nothing";
  EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(9)), Text("+"));
}

// Slow flash: the "+" of an erase and of a write comes after the configured
// delay, and replies to later commands queue behind it.
TEST(Faults, SlowFlash) {
  LoaderConfig config;
  config.imageClass = ImageClass::kA32;
  config.timing.eraseMs = 5000;
  config.timing.blockWriteMs = 30;
  Bench bench(config);
  bench.Enter();
  bench.OpenFlash();
  EXPECT_EQ(bench.Command({'k'}), Bytes{});
  EXPECT_EQ(bench.loader.MsUntilNextOutput(), 5000u);
  EXPECT_EQ(bench.Command({':', 0xF6, 0xFF}), Bytes{});
  EXPECT_EQ(bench.loader.TakeSpeedWord(), std::nullopt) << "its + is not out yet";
  EXPECT_EQ(bench.loader.Tick(4999), Bytes{});
  // The erase held back the speed change's reply, so both acknowledgements come out in the same
  // millisecond, 5000 after the erase.
  EXPECT_EQ(bench.loader.Tick(1), Text("++"));
  EXPECT_EQ(bench.loader.TakeSpeedWord(), 0xFFF6);

  Bytes write = {'#', 0x00, 0x00};
  write.resize(3 + kBlockSize, 0x00);
  EXPECT_EQ(bench.Command(write), Bytes{});
  EXPECT_EQ(bench.loader.Tick(29), Bytes{});
  EXPECT_EQ(bench.loader.Tick(1), Text("+"));
}

// A verification that fails: the first comparison pass after writing
// reports a well-formed but wrong signature; the pass before writing and the
// pass after the next writing are right.
TEST(Faults, WrongSignaturesInTheFirstVerification) {
  for (const ImageClass c : {ImageClass::kA32, ImageClass::kC8}) {
    const auto& info = ClassInfo(c);
    SCOPED_TRACE(std::string(info.name));
    LoaderConfig config;
    config.imageClass = c;
    config.faults.wrongSignaturePasses = 1;
    const Bytes image = MakeImage(c, 77);
    Bench bench(config);
    bench.Enter();
    bench.OpenFlash();
    const std::uint8_t* first = image.data() + info.firstBlock * kBlockSize;
    const Bytes erased(kBlockSize, 0xFF);
    // Reading before any write does not use up the one wrong pass.
    EXPECT_EQ(bench.Signature(info.firstBlock), ExpectedSignature(c, erased.data()));

    bench.WriteBlock(info.firstBlock, first);
    const Bytes wrong = bench.Signature(info.firstBlock);
    ASSERT_EQ(wrong.size(), 4u);
    EXPECT_NE(wrong, ExpectedSignature(c, first));
    // The wrong reply keeps its complements, so only comparison with the image can expose it.
    if (info.signature == SignatureKind::kCheck) {
      EXPECT_EQ(wrong[2], static_cast<std::uint8_t>(~wrong[0]));
      EXPECT_EQ(wrong[3], static_cast<std::uint8_t>(~wrong[1]));
    }
    // This block was never written and is still erased, yet its signature is wrong too.
    EXPECT_NE(bench.Signature(info.firstBlock + 1), ExpectedSignature(c, erased.data()))
        << "the whole pass is wrong";

    bench.Erase();
    bench.WriteBlock(info.firstBlock, first);
    EXPECT_EQ(bench.Signature(info.firstBlock), ExpectedSignature(c, first));
  }
}

TEST(Faults, ImpossibleConfigurationsAreRejected) {
  LoaderConfig tooLong;
  tooLong.imageClass = ImageClass::kC8;
  // One byte more than the class's image can hold.
  tooLong.flash.resize(ClassInfo(ImageClass::kC8).imageLength + 1);
  EXPECT_THROW(LoaderModel{tooLong}, std::invalid_argument);
  LoaderConfig badVersion;
  badVersion.version = 1000;
  EXPECT_THROW(LoaderModel{badVersion}, std::invalid_argument);
}

}  // namespace
}  // namespace isp::devsim::testing
