// Blocks written through the link layer ("#" after the class's unlock and
// erase, each under ISPexec) land in the simulated device's flash, and
// nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "devices/image_class.h"
#include "testkit/integration_rig.h"

namespace isp::devsim::integration {
namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(n);
  // Zeros and 0xFF among them: escapes in the frames, and bits that erased
  // flash already has.
  for (auto& b : bytes) {
    const auto r = random();
    b = r % 5 == 0 ? 0x00 : r % 5 == 1 ? 0xFF : static_cast<std::uint8_t>(r >> 8);
  }
  return bytes;
}

class WriteEveryClass : public ::testing::TestWithParam<ImageClass> {};

TEST_P(WriteEveryClass, FlashHoldsTheWrittenBlocks) {
  const ImageClassInfo& info = ClassInfo(GetParam());
  DeviceSetup setup = SetupFor(1, info.id);
  const auto before = RandomBytes(info.imageLength, 7);
  setup.loader.flash = before;
  SimulatedRig rig(setup);
  EnterAfterPowerCycle(rig);

  OpenFlash(rig.link);
  EraseFlash(rig.link);
  const int middle = (info.firstBlock + info.blocks) / 2;
  const std::vector<int> blocks = {info.firstBlock, middle, info.blocks - 1};
  const auto data = RandomBytes(blocks.size() * kBlockSize, 11);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(rig.link.ISPexec(BlockWrite(info, blocks[i], data.data() + i * kBlockSize), true),
              WaitEnd::kDone);
    ASSERT_FALSE(rig.link.control().Aborted());
  }
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_TRUE(rig.device.Loader().Violations().empty());

  const auto& flash = rig.device.Loader().Flash();
  for (int b = 0; b < info.blocks; ++b) {
    SCOPED_TRACE(b);
    const auto at = flash.begin() + static_cast<std::ptrdiff_t>(b * kBlockSize);
    const auto written = std::find(blocks.begin(), blocks.end(), b);
    if (written != blocks.end()) {
      const auto i = static_cast<std::size_t>(written - blocks.begin());
      ASSERT_TRUE(std::equal(at, at + kBlockSize, data.begin() + i * kBlockSize));
    } else if (b < info.firstBlock) {
      // The loader's own blocks are never erased.
      ASSERT_TRUE(std::equal(at, at + kBlockSize, before.begin() + b * kBlockSize));
    } else {
      ASSERT_TRUE(std::all_of(at, at + kBlockSize, [](std::uint8_t v) { return v == 0xFF; }));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Integration, WriteEveryClass, ::testing::ValuesIn(EveryImageClass()),
                         [](const auto& info) { return std::string(ClassInfo(info.param).name); });

// Without the class's unlock the loader refuses the write: the flash keeps
// its contents and the operator is asked.
TEST(IntegrationWrite, LockedFlashRefusesTheWrite) {
  const ImageClassInfo& info = ClassInfo(ImageClass::kB24);
  DeviceSetup setup = SetupFor(1, info.id);
  setup.loader.flash = RandomBytes(info.imageLength, 3);
  SimulatedRig rig(setup);
  EnterAfterPowerCycle(rig);
  const auto data = RandomBytes(kBlockSize, 5);
  EXPECT_EQ(rig.link.ISPexec(BlockWrite(info, 4, data.data()), false), WaitEnd::kAborted);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_EQ(rig.op.questions.size(), 1u);
  EXPECT_EQ(rig.device.Loader().Flash(), setup.loader.flash);
}

}  // namespace
}  // namespace isp::devsim::integration
