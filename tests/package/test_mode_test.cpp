/*
 * Checks the marker file that switches test mode on and the hash used for messages. TestModeOn
 * compares the file at markerPath with markerContent byte for byte, and a missing file or a
 * directory means off. MsgHash starts from a seed, takes in the text except its last four bytes,
 * and returns four bytes.
 */
#include "package/test_mode.h"

#include <gtest/gtest.h>

#include "common/wrap_math.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

TEST(TestModeOn, OnlyTheExactMarkerSwitchesItOn) {
  test::TempDir dir;
  PackageSettings settings;
  settings.markerPath = dir.Path("test.cfg").string();
  const std::string marker = settings.markerContent;
  // The cases below count on nine bytes: eight is one short, and nine times 'A' has the right
  // length but the wrong content.
  ASSERT_EQ(marker.size(), 9u);

  EXPECT_FALSE(TestModeOn(settings)) << "no marker file";
  const struct {
    const char* name;
    std::string content;
    bool on;
  } cases[] = {
      {"exact", marker, true},
      {"one byte more", marker + "X", false},
      {"one byte less", marker.substr(0, 8), false},
      {"nine other bytes", std::string(9, 'A'), false},
      {"lower case", "isptest\r\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    dir.WriteText("test.cfg", c.content);
    EXPECT_EQ(TestModeOn(settings), c.on) << c.name;
  }

  settings.markerPath = dir.Path("").string();  // a directory
  EXPECT_FALSE(TestModeOn(settings));
}

TEST(TestModeOn, FollowsTheMarkerContentSetting) {
  test::TempDir dir;
  PackageSettings settings;
  settings.markerPath = dir.WriteText("m.cfg", "ABCDEFG\r\n");
  EXPECT_FALSE(TestModeOn(settings));
  settings.markerContent = "ABCDEFG\r\n";
  EXPECT_TRUE(TestModeOn(settings));
}

// Lays the seed out lowest byte first, as MsgHash returns it: 0x12345678 gives 78 56 34 12.
ShortStr SeedBytes(std::uint32_t seed) {
  return ShortStr{static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
                  static_cast<std::uint8_t>(seed >> 16), static_cast<std::uint8_t>(seed >> 24)};
}

TEST(MsgHash, ShortTextsGiveTheSeed) {
  for (const char* text : {"", "a", "abcd"}) {
    EXPECT_EQ(MsgHash(ShortStr(text), 0x12345678u), (ShortStr{0x78, 0x56, 0x34, 0x12})) << text;
  }
}

TEST(MsgHash, RotateAddsAllButTheLastFourBytes) {
  // The top bit is set so that the rotation shows: adding 'A' (0x41) gives 0x80000042, whose top
  // bit a plain shift would lose.
  const std::uint32_t seed = 0x80000001u;
  const std::uint32_t one = Rol32(seed + 'A');
  EXPECT_EQ(MsgHash(ShortStr("A1234"), seed), SeedBytes(one));
  EXPECT_EQ(MsgHash(ShortStr("AB1234"), seed), SeedBytes(Rol32(one + 'B')));
  // A byte above 0x7F adds as an unsigned value.
  EXPECT_EQ(MsgHash(ShortStr{0xFF, 0, 0, 0, 0}, seed), SeedBytes(Rol32(seed + 0xFFu)));

  // WXYZ and 9876 fall in the four bytes left out, so the hashes agree; the changed 'T' lies
  // before them and counts.
  EXPECT_EQ(MsgHash(ShortStr("request text WXYZ"), seed),
            MsgHash(ShortStr("request text 9876"), seed));
  EXPECT_NE(MsgHash(ShortStr("request texT WXYZ"), seed),
            MsgHash(ShortStr("request text WXYZ"), seed));
}

}  // namespace
}  // namespace isp
