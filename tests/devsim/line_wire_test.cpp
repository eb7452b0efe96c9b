// Character times and the one-way pipes of the simulated wire.
#include <gtest/gtest.h>

#include "devsim/line/character_time.h"
#include "devsim/line/speed_words.h"
#include "devsim/line/wire_pipe.h"

namespace isp::devsim {
namespace {

// Checks the timing arithmetic of the simulated line and the lookup of speed words.
// CharacterTimeNs gives one character's duration, and WirePipe queues such durations end to end
// and releases characters once the time passed in reaches their arrival. The caller supplies every
// time, so nothing here waits.
TEST(LineWire, CharacterTakesTenBitsOrElevenWithParity) {
  struct Case {
    LineSetting line;
    std::uint64_t ns;
  };
  // Fractions round up: at divisor 12, 9600 baud, ten bits last 1,041,666.67 ns, giving 1,041,667;
  // eleven last 1,145,833.33, giving 1,145,834.
  for (const Case& c :
       {Case{LineOf(12), 1'041'667}, Case{LineOf(12, 'E'), 1'145'834},
        Case{LineOf(12, 'O'), 1'145'834}, Case{LineOf(1), 86'806}, Case{LineOf(24), 2'083'334},
        Case{LineOf(18), 1'562'500}, Case{LineOf(96), 8'333'334}}) {
    EXPECT_EQ(CharacterTimeNs(c.line), c.ns) << c.line.baud;
  }
}

TEST(LineWire, CharactersLeaveOneAfterAnother) {
  WirePipe pipe;
  const LineSetting line = LineOf(12);
  const std::uint64_t t = CharacterTimeNs(line);
  EXPECT_EQ(pipe.Send('a', line, 0), t);
  EXPECT_EQ(pipe.Send('b', line, 0), 2 * t) << "waits for the one before";
  EXPECT_EQ(pipe.Send(std::nullopt, line, 0), 3 * t) << "a lost character takes its time too";
  EXPECT_EQ(pipe.Send('c', LineOf(1), 0), 3 * t + CharacterTimeNs(LineOf(1)))
      << "each at its own speed";
  EXPECT_EQ(pipe.Send('d', line, 50 * t), 51 * t) << "an idle sender starts at once";
  EXPECT_EQ(pipe.IdleNs(), 51 * t);

  EXPECT_EQ(pipe.NextArrivalNs(), t);
  EXPECT_FALSE(pipe.TakeArrived(t - 1).has_value());
  // 'd' arrives at exactly 51 * t, so the limit is inclusive. The lost character took up time but
  // yields nothing here.
  std::string arrived;
  while (const auto c = pipe.TakeArrived(51 * t)) arrived.push_back(static_cast<char>(c->value));
  EXPECT_EQ(arrived, "abcd");
  EXPECT_FALSE(pipe.NextArrivalNs().has_value());
}

TEST(LineWire, SpeedWordsOfTheRow) {
  struct Case {
    std::uint8_t type;
    std::uint16_t word;
    std::optional<std::uint8_t> divisor;
  };
  // A word counts only for its device type: 0xFFF3 means divisor 2 for type 2 but nothing for type
  // 1.
  for (const Case& c :
       {Case{1, 0xFFF6, 3}, Case{2, 0xFFF3, 2}, Case{7, 0xFFD9, 12}, Case{12, 0xDD0F, 2},
        Case{21, 0x4E00, 18}, Case{52, 0x0D00, 3}, Case{90, 0x080B, 1},
        Case{1, 0xFFF3, std::nullopt}, Case{50, 0xFFF6, std::nullopt}}) {
    EXPECT_EQ(DivisorForSpeedWord(*FindDeviceEntry(c.type), c.word), c.divisor)
        << int{c.type} << " " << c.word;
  }
}

}  // namespace
}  // namespace isp::devsim
