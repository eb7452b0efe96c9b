// One stray byte on the line at a seeded moment of a whole write cycle, for
// loaders that take their time to erase and write: whatever command it
// lands in, the run must never take a reply for a command it did not
// answer, never show "ok" for a step whose own reply has not come, and
// must end written and verified with the flash equal to the image.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "image_maker.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

// What the sweep injects: a byte of noise (anything but the loader's "+",
// which no protocol can tell from the real one), or a "?" that looks like
// the loader refusing a command.
enum class Stray : std::uint8_t { kNoise, kRefusal };

struct SweepDevice {
  ImageClass imageClass;
  std::uint8_t type;
  devsim::LoaderTiming timing;  // slow erases and block writes
};

void PrintTo(const SweepDevice& d, std::ostream* os) {
  *os << ClassInfo(d.imageClass).name << " type " << int{d.type};
}

// Family A waits about a second for every reply, erases included; the other
// families wait ten seconds for an erase.
const SweepDevice kDevices[] = {
    {ImageClass::kA32, 1, {.eraseMs = 600, .blockWriteMs = 300, .blankCheckMs = 300}},
    {ImageClass::kB24, 23, {.eraseMs = 3000, .blockWriteMs = 300, .blankCheckMs = 600}},
    {ImageClass::kC32, 67, {.eraseMs = 3000, .blockWriteMs = 300, .blankCheckMs = 600}},
};

// The steps of the write cycle and the first bytes of the commands whose
// replies finish them.
struct StepCommands {
  const char* line;
  std::vector<std::uint8_t> commands;
};
const StepCommands kSteps[] = {
    {"Erasing", {'k'}},        {"Blank checking", {0x95}}, {"Programming", {'#'}},
    {"Verifying", {'L', 'C'}}, {"Restarting", {0xF4}},
};

constexpr int kMomentsPerStray = 100;
constexpr std::uint32_t kDefaultSeed = 20261218;
constexpr std::size_t kProgramBytes = 2048;  // 16 blocks: every command, a short run

Bytes SmallImage(const SweepDevice& d, const std::string& version, std::uint32_t seed) {
  pack::ImageRequest request;
  request.imageClass = d.imageClass;
  std::mt19937 random(seed);
  std::vector<std::uint8_t> data(kProgramBytes);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  request.programData = data;
  request.header.kind = 3;
  request.header.deviceType = d.type;
  request.header.version = version;
  request.header.text = "sweep program";
  return pack::MakeImage(request, PackageSettings{});
}

int RepliesTo(devsim::LoaderModel& loader, const StepCommands& step) {
  int replies = 0;
  for (const std::uint8_t command : step.commands) replies += loader.RepliesSent(command);
  return replies;
}

struct Outcome {
  int exitCode = 0;
  bool flashHoldsImage = false;
  std::vector<std::string> okWithoutReply;   // "ok" shown before the loader answered
  std::map<std::string, int> replies;        // per step: replies needed for its "ok"
  std::uint64_t cycleFrom = 0, cycleTo = 0;  // the write cycle on the line's clock
};

// One automatic run; `replies` of a clean run say how many replies each
// step's "ok" needs at least (the first pass of a clean run).
Outcome RunOnce(const SweepDevice& d, const Bytes& image, const Bytes& flash,
                const devsim::LineFaults& faults, const std::map<std::string, int>& needed) {
  devsim::DeviceSetup setup = devsim::integration::SetupFor(d.type, d.imageClass);
  setup.loader.flash = flash;
  setup.loader.timing = d.timing;
  RunRig rig(setup, {image}, faults);
  rig.Auto();
  Outcome out;
  std::map<std::string, int> oks;
  rig.events.onStep = [&](const std::string& step) {
    if (step == "Erasing" && out.cycleFrom == 0) out.cycleFrom = rig.sim.clock.Now();
  };
  rig.events.onOutcome = [&](const testkit::RecordedLine& line) {
    if (line.words.back() != "ok") return;
    for (const StepCommands& step : kSteps) {
      if (line.text != step.line) continue;
      const int replies = RepliesTo(rig.Loader(), step);
      const int k = ++oks[line.text];
      if (needed.empty()) {
        out.replies.emplace(line.text, replies);
      } else if (needed.count(line.text) && replies < k * needed.at(line.text)) {
        out.okWithoutReply.push_back(std::string(line.text) + " ok #" + std::to_string(k) +
                                     " after " + std::to_string(replies) + " replies");
      }
    }
  };
  OperatorPrepares(rig);
  rig.Run();
  out.cycleTo = rig.sim.clock.Now();
  out.exitCode = rig.ExitCode();
  out.flashHoldsImage = FlashHolds(rig.Flash(), ClassInfo(d.imageClass), image, flash);
  return out;
}

class StrayByteSweep : public ::testing::TestWithParam<SweepDevice> {};

TEST_P(StrayByteSweep, NoStaleReplyNoOkWithoutItsReplyAndTheFlashIsWritten) {
  const SweepDevice& d = GetParam();
  const Bytes image = SmallImage(d, "1.06", 2);
  const Bytes flash = SmallImage(d, "1.05", 1);
  const Outcome clean = RunOnce(d, image, flash, {}, {});
  ASSERT_EQ(clean.exitCode, 6) << "the run without noise";
  ASSERT_EQ(clean.replies.size(), std::size(kSteps)) << "every step of the cycle said ok";
  ASSERT_GT(clean.cycleTo, clean.cycleFrom);

  // ISP_SWEEP_SEED picks other moments; a failure names the seed it ran with.
  const char* seedText = std::getenv("ISP_SWEEP_SEED");
  const auto seed =
      static_cast<std::uint32_t>(seedText ? std::strtoul(seedText, nullptr, 10) : kDefaultSeed);
  std::mt19937 random(seed);
  std::map<int, int> exitCodes;
  int runs = 0;
  for (const Stray stray : {Stray::kNoise, Stray::kRefusal}) {
    for (int i = 0; i < kMomentsPerStray; ++i) {
      const std::uint64_t at =
          clean.cycleFrom + random() % static_cast<std::uint32_t>(clean.cycleTo - clean.cycleFrom);
      std::uint8_t value = '?';
      if (stray == Stray::kNoise) {
        do {
          value = static_cast<std::uint8_t>(random());
        } while (value == '+');
      }
      devsim::LineFaults faults;
      faults.noiseAt = {{at, value}};
      const Outcome noisy = RunOnce(d, image, flash, faults, clean.replies);
      ++runs;
      ++exitCodes[noisy.exitCode];
      const std::string where = "seed " + std::to_string(seed) + ": byte " + std::to_string(value) +
                                " at " + std::to_string(at - clean.cycleFrom) +
                                " ms into the cycle";
      EXPECT_EQ(noisy.exitCode, 6) << where;
      EXPECT_TRUE(noisy.flashHoldsImage) << where;
      EXPECT_TRUE(noisy.okWithoutReply.empty())
          << where << ": " << ::testing::PrintToString(noisy.okWithoutReply);
    }
  }
  std::cout << "[ sweep    ] " << ClassInfo(d.imageClass).name << ": " << runs
            << " runs, one injection each, seed " << seed << ", exit codes";
  for (const auto& [code, count] : exitCodes) std::cout << " " << code << "x" << count;
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Run, StrayByteSweep, ::testing::ValuesIn(kDevices), [](const auto& info) {
  return std::string(ClassInfo(info.param.imageClass).name);
});

}  // namespace
}  // namespace isp::runtest
