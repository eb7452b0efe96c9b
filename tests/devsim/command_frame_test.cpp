#include <gtest/gtest.h>

#include <random>

#include "common/protocol_constants.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

LoaderConfig ConfigFor(ImageClass c) {
  LoaderConfig config;
  config.imageClass = c;
  return config;
}

// Every family's loader takes a command frame after the entry and answers
// the speed change with "+"; the new speed word reaches the line.
TEST(CommandFrame, EveryClassAcknowledgesAFrame) {
  for (const auto& info : AllImageClasses()) {
    SCOPED_TRACE(std::string(info.name));
    Bench bench(ConfigFor(info.id));
    bench.Enter(0xA5000000u + static_cast<std::uint32_t>(info.id));
    EXPECT_EQ(bench.Command({':', 0x0B, 0x08}), Text("+"));
    EXPECT_EQ(bench.loader.TakeSpeedWord(), 0x080B);
    EXPECT_EQ(bench.loader.TakeSpeedWord(), std::nullopt);
  }
}

// Ten thousand commands whose bytes are random, zeros made frequent, so that
// escapes occur in the body and in the check: the loader must decipher every
// one exactly, and its state must end where the tool's ends.
TEST(CommandFrame, CipherStaysInStepOverManyCommands) {
  Bench bench(ConfigFor(ImageClass::kA32));
  bench.Enter(0x00000000u);
  std::mt19937 random(7);
  const auto randomByte = [&random] {
    const auto r = random();
    return r % 4 == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(r >> 8);
  };
  int escapes = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::uint8_t lo = randomByte();
    const std::uint8_t hi = randomByte();
    const Bytes frame = bench.tool.CommandFrame({':', lo, hi});
    for (std::size_t k = 2; k + 1 < frame.size(); ++k)
      escapes += frame[k] == 0 && frame[k + 1] == 'U';
    ASSERT_EQ(bench.loader.Feed(frame), Text("+")) << "command " << i;
    ASSERT_EQ(bench.loader.TakeSpeedWord(), lo | hi << 8) << "command " << i;
  }
  EXPECT_GT(escapes, 100);
  EXPECT_EQ(bench.loader.CipherState(), bench.tool.cipher.state);
}

// Preamble and the 0xC4 frame in the clear set the loader's state, also when
// its cipher was on and out of step with the tool.
TEST(CommandFrame, ResyncSetsTheStateAndTurnsTheCipherOn) {
  Bench bench(ConfigFor(ImageClass::kB24));
  ASSERT_EQ(bench.loader.Start(), Text("?"));
  EXPECT_FALSE(bench.loader.CipherOn());
  EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(0xDEADBEEFu)), Text("+"));
  EXPECT_TRUE(bench.loader.CipherOn());
  EXPECT_EQ(bench.loader.CipherState(), 0xDEADBEEFu);

  bench.loader.SetCipher(0x11111111u, true);  // out of step
  EXPECT_EQ(bench.Command({'Y'}), Bytes{});
  EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(0x00C0FFEEu)), Text("+"));
  EXPECT_EQ(bench.loader.CipherState(), 0x00C0FFEEu);
  EXPECT_EQ(bench.Command({':', 1, 2}), Text("+"));
}

// An announcement that is not sent in the clear is not one.
TEST(CommandFrame, StateAnnouncementUnderTheCipherIsRefused) {
  Bench bench(ConfigFor(ImageClass::kA64));
  bench.Enter(0x01020304u);
  EXPECT_EQ(bench.Command({0xC4, 1, 2, 3, 4}), Text("?"));
  EXPECT_EQ(bench.Command({':', 1, 2}), Text("+"));
}

// One corrupted byte anywhere in a frame (after the start mark) gets no
// answer; after a re-synchronisation the next command is acknowledged.
TEST(CommandFrame, CorruptedByteGetsNoAnswerUntilResync) {
  Bench probe(ConfigFor(ImageClass::kC32));
  probe.Enter(0x5EED5EEDu);
  const std::size_t length = probe.tool.CommandFrame({':', 0x00, 0x4E}).size();

  for (std::size_t at = 2; at < length; ++at) {
    for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " xor " + std::to_string(flip));
      Bench bench(ConfigFor(ImageClass::kC32));
      bench.Enter(0x5EED5EEDu);
      Bytes frame = bench.tool.CommandFrame({':', 0x00, 0x4E});
      frame[at] ^= flip;
      EXPECT_EQ(bench.loader.Feed(frame), Bytes{});
      EXPECT_EQ(bench.loader.TakeSpeedWord(), std::nullopt);
      EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(0x600DF00Du + at)), Text("+"));
      EXPECT_EQ(bench.Command({':', 0x00, 0x1A}), Text("+"));
      EXPECT_EQ(bench.loader.TakeSpeedWord(), 0x1A00);
    }
  }
}

// Frames damaged in their structure: cut short, announcing the wrong
// length, a zero without its escape, a missing end mark. None is answered,
// and the receiver picks up the next start mark.
TEST(CommandFrame, MalformedFramesAreIgnored) {
  struct Case {
    const char* name;
    Bytes (*damage)(Bytes frame);
  };
  const Case cases[] = {
      {"cut before the end mark",
       [](Bytes f) {
         f.erase(f.end() - 3, f.end());
         return f;
       }},
      {"length one too many",
       [](Bytes f) {
         ++f[2];
         return f;
       }},
      {"length one too few",
       [](Bytes f) {
         --f[2];
         return f;
       }},
      {"bad escape",
       [](Bytes f) {
         f.insert(f.begin() + 4, {0x00, 0x41});
         return f;
       }},
      {"no end mark",
       [](Bytes f) {
         f.back() = 'j';
         return f;
       }},
      {"extra byte before the end mark",
       [](Bytes f) {
         f.insert(f.end() - 2, 0x77);
         return f;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(ConfigFor(ImageClass::kD512));
    bench.Enter(0x0BADCAFEu);
    const Bytes damaged = c.damage(bench.tool.CommandFrame({':', 0x0D, 0x00}));
    EXPECT_EQ(bench.loader.Feed(damaged), Bytes{});
    EXPECT_EQ(bench.loader.TakeSpeedWord(), std::nullopt);
    // A well-formed frame right behind it, after a resync, is taken.
    EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(0x1234u)), Text("+"));
    EXPECT_EQ(bench.Command({':', 0x0D, 0x00}), Text("+"));
  }
}

// Without the cipher (power-on, before any re-synchronisation) a frame with
// an empty command still has a check; the loader refuses the empty command.
TEST(CommandFrame, EmptyCommandIsRefused) {
  Bench bench(ConfigFor(ImageClass::kB52));
  bench.loader.Start();
  const Bytes frame = bench.tool.CommandFrame({});
  ASSERT_EQ(frame[2], 0x00);
  ASSERT_EQ(frame[3], 'U');
  EXPECT_EQ(bench.loader.Feed(frame), Text("?"));
}

// A loader that takes over with a state agreed in a key exchange continues
// from it with the cipher on, until the tool re-synchronises.
TEST(CommandFrame, StartWithAnAgreedState) {
  Bench bench(ConfigFor(ImageClass::kC130));
  ASSERT_EQ(bench.loader.Start({.cipherState = 0x0F1E2D3Cu}), Text("?"));
  EXPECT_TRUE(bench.loader.CipherOn());
  bench.tool.cipher = {0x0F1E2D3Cu, true};
  EXPECT_EQ(bench.Command({':', 0xF6, 0xFF}), Text("+"));
  EXPECT_EQ(bench.loader.Feed(bench.tool.Resync(42)), Text("+"));
  EXPECT_EQ(bench.Command({'Y'}).size(), 6u);
}

}  // namespace
}  // namespace isp::devsim::testing
