#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>
#include <variant>

#include "devices/device_entry_table.h"
#include "devices/entry_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using namespace entry;

// The forms are checked at compile time; these cases show that the checks
// themselves reject what they must, so a value edited out of form cannot slip by.
TEST(PhraseFormsTest, TheFormChecksRejectNearMisses) {
  using namespace entry::form;
  EXPECT_TRUE(IsText(kPhrase1, 16));
  EXPECT_FALSE(IsText(kPhrase1, 15));
  EXPECT_FALSE(IsText(Bytes("KP01#ISP#ENTER\x01A"), 16));
  EXPECT_TRUE(IsPaired(kPhrase6));
  EXPECT_FALSE(IsPaired(kPhrase49));  // 0xFE marks belong to the marked form only
  EXPECT_TRUE(IsPaired(kPhrase49, true));
  EXPECT_FALSE(IsPaired(kPhrase6, true));  // a marked phrase has at least one 0xFE
  EXPECT_EQ(CountDifferences(kPhrase19, kPhrase56), 4);
  EXPECT_EQ(CountDifferences(kPhrase1, kPhrase58), 1);
  EXPECT_NE(kPhrase1.back(), kPhrase58.back());
  // clang-format off
  constexpr auto kNoHighByte = Bytes("\xFF\xFF" "OSC46" "!" "ISP-ENTRY!");
  constexpr auto kZerosBroken = Bytes("\xFF\xFF\xFF\xFF" "NLX50" "\0\x01\0" "\x5A\xA5\x3C\xC3");
  constexpr auto kBadCheck = Bytes("JQ" "\x00\x09" "USB" "\xDE\xAD\x00\x87" "\xA4\x28");
  // clang-format on
  EXPECT_FALSE(IsOscilloscopePhrase(kNoHighByte));
  EXPECT_FALSE(IsEthernetPhrase(kZerosBroken));
  EXPECT_FALSE(IsModemText("AT#ISP=100 AT#BOOT=01 "));  // no carriage return
  EXPECT_FALSE(IsUsbFrame(kBadCheck));
  EXPECT_FALSE(IsCardPair("MCA", "mcb"));
  EXPECT_FALSE(IsServiceLine("$5a3c\r\n", 4));  // lower-case hexadecimal
  EXPECT_EQ(kPhrase35.size(), 14u);
  EXPECT_EQ(kPhrase50.size(), 16u);  // the zero bytes are part of it
}

// Entries that reach another type on purpose: the type-15 card entry also
// asks for type-14 cards, the third try of type 19 is the phrase of type 9,
// and 24/86 and 76/77/78 share one entry command and one wake pattern.
bool SharedByDesign(int sender, int device) {
  const std::set<std::pair<int, int>> shared = {{15, 14}, {19, 9},  {24, 86}, {86, 24}, {76, 77},
                                                {76, 78}, {77, 76}, {77, 78}, {78, 76}, {78, 77}};
  return shared.count({sender, device}) == 1;
}

// Every other type's entry is its own: played against a device of another
// type that listens at the same speed, it leaves that device in its application.
TEST(PhraseFormsTest, NoTypeAnswersAnotherTypesEntry) {
  int pairs = 0;
  for (const DeviceEntry& sender : DeviceEntryTable()) {
    for (const DeviceEntry& device : DeviceEntryTable()) {
      if (sender.code == device.code || sender.appListen.divisor == 0 ||
          !(sender.appListen == device.appListen))
        continue;
      if (SharedByDesign(sender.code, device.code)) continue;
      SCOPED_TRACE(::testing::Message()
                   << "entry of " << int{sender.code} << " to a device of " << int{device.code});
      ApplicationModel model(device.code);
      test::ToolBench bench(model);
      test::RunEntry(bench, sender, false, {.cardAddress = 0});
      EXPECT_FALSE(model.LoaderStarted().has_value());
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 100);
}

TEST(PhraseFormsTest, TheType15CardEntryReachesACardOfType14) {
  ApplicationModel model(14);
  test::ToolBench bench(model);
  const auto outcome = test::RunEntry(bench, *FindDeviceEntry(15), false, {.cardAddress = 0});
  EXPECT_EQ(outcome.cardAddress, 0);
  EXPECT_TRUE(model.LoaderStarted().has_value());
}

}  // namespace
}  // namespace isp::devsim
