// The ISP-module update from the module's side: a GSM module of type 40 or
// 42 whose loader is older than the update's runs the program written to it
// when the restart command ends the session, and comes back with the newer
// loader. Nothing else changes a loader's version.
#include <gtest/gtest.h>

#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

Bytes VersionReply(int version) {
  Bytes reply = {'v', static_cast<std::uint8_t>('0' + version / 100), '.',
                 static_cast<std::uint8_t>('0' + version / 10 % 10),
                 static_cast<std::uint8_t>('0' + version % 10)};
  std::uint8_t sum = 0;
  for (const std::uint8_t b : reply) sum = static_cast<std::uint8_t>(sum + b);
  reply.push_back(sum);
  return reply;
}

struct UpdateCase {
  const char* name;
  std::uint8_t deviceType = 40;
  std::uint16_t version = 108;
  bool oldVersionReply = false;
  bool writes = true;  // the session writes a block before the restart
  bool updateFails = false;
  int versionAfter = 109;
};

// clang-format off
const UpdateCase kCases[] = {
  {.name = "Type40Updated"},
  {.name = "Type42Updated", .deviceType = 42},
  {.name = "LoaderWithoutVersionUpdated", .oldVersionReply = true},
  {.name = "NothingWrittenNothingRun", .writes = false, .versionAfter = 108},
  {.name = "LoaderAlreadyNewEnough", .version = 109, .versionAfter = 109},
  {.name = "OtherDevicesKeepTheirLoader", .deviceType = 1, .versionAfter = 108},
  {.name = "UpdateThatDoesNotTake", .updateFails = true, .versionAfter = 108},
};
// clang-format on

class ModuleUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ModuleUpdate, LoaderAfterTheRestart) {
  const UpdateCase& c = GetParam();
  LoaderConfig config;
  config.imageClass = ImageClass::kA32;
  config.deviceType = c.deviceType;
  config.version = c.version;
  config.oldVersionReply = c.oldVersionReply;
  config.faults.moduleUpdateFails = c.updateFails;
  const Bytes update = MakeImage(ImageClass::kA32, 9);
  Bench bench(config);
  bench.Enter();
  if (c.writes) {
    bench.OpenFlash();
    bench.Erase();
    for (int b = 0; b < bench.loader.Info().blocks; ++b) {
      bench.WriteBlock(b, update.data() + b * kBlockSize);
    }
  }
  bench.Expect({0xF4});
  EXPECT_FALSE(bench.loader.Running());
  EXPECT_EQ(bench.Command({'Y'}), Bytes{}) << "the loader has handed over";

  bench.Enter();
  EXPECT_EQ(bench.Command({'Y'}), VersionReply(c.versionAfter));
  // A second restart leaves the loader as it is.
  bench.Expect({0xF4});
  bench.Enter();
  EXPECT_EQ(bench.Command({'Y'}), VersionReply(c.versionAfter));
  EXPECT_TRUE(bench.loader.Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Loader, ModuleUpdate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::devsim::testing
