/*
 * Checks the catalogue of device types and the two things built on it: the name lookup by code and
 * the choice put to the operator. The choice request repeats the catalogue row by row, and the
 * operator's answer is accepted only if it is a code of the catalogue. Expected texts and codes
 * are written out here, so a changed row fails instead of being compared with itself.
 */
#include "devices/device_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "package/device_choice.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

TEST(DeviceCatalogue, HoldsExactlyTheListedCodes) {
  // 103 codes less three gaps, plus 254 and 255, make 102. The lists are compared in order, so a
  // swapped or doubled row fails too.
  std::vector<int> expected;
  for (int c = 1; c <= 103; ++c) {
    if (c != 38 && c != 39 && c != 43) expected.push_back(c);
  }
  expected.push_back(254);
  expected.push_back(255);
  std::vector<int> codes;
  for (const auto& row : DeviceCatalogue()) codes.push_back(row.code);
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(codes.size(), 102u);
}

TEST(DeviceCatalogue, TextsOfTheRows) {
  // Names repeat (1 and 58), and the choice text tells them apart by chip. The suffix cannot be
  // derived from the choice text: type 67 lists three chips but has one in its suffix, and type 93
  // shows a chip but has no suffix.
  const struct {
    std::uint8_t code;
    const char* name;
    const char* choice;
    const char* suffix;
  } cases[] = {
      {1, "LCD keypad M01", "LCD keypad M01", ""},
      {4, "panel board M04 V1.x, V2.x and V3.x", "panel board M04 V1.x, V2.x and V3.x", ""},
      {36, "GSM module M25 (GM47)", "GSM module M25 (GM47) (W78E365)", " (W78E365)"},
      {56, "keypad M19", "keypad M19 (W78E365)", " (W78E365)"},
      {57, "synopsis board M06", "synopsis board M06 (W78E365)", " (W78E365)"},
      {58, "LCD keypad M01", "LCD keypad M01 (W78E365)", " (W78E365)"},
      {59, "card M14", "card M14", ""},
      {60, "card M15", "card M15", ""},
      {61, "GSM module M27 (SIM300)", "GSM module M27 (SIM300) (W78E365)", " (W78E365)"},
      {67, "module M67", "module M67 (STM8S105/205/207)", " (STM8S105)"},
      {86, "module M24", "module M24 (W78E365)", " (W78E365)"},
      {89, "module M67", "module M67 (STM8S103)", " (STM8S103)"},
      {93, "keypad M21", "keypad M21 (STM8S105)", ""},
      {88, "230V AC wireless controller M88", "230V AC wireless controller M88", ""},
      {103, "keypad M103", "keypad M103", ""},
      {254, "Other 24MHz device M254", "Other 24MHz device M254", ""},
      {255, "Other 12MHz device M255", "Other 12MHz device M255", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const DeviceTypeInfo* row = FindDevice(c.code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->displayName, c.name);
    EXPECT_EQ(row->choiceText, c.choice);
    EXPECT_EQ(ChipSuffix(c.code), c.suffix);
  }
}

TEST(DeviceName, CodesOutsideTheCatalogueBecomeZero) {
  // Zero, the three gaps, and the codes on either side of the jump from 103 to 254.
  for (int outside : {0, 38, 39, 43, 104, 253}) {
    std::uint8_t code = static_cast<std::uint8_t>(outside);
    ShortStr name("old");
    // Both arguments are changed: an unknown code is set to 0 and the old name is overwritten.
    DeviceName(code, name);
    EXPECT_EQ(name, ShortStr("???")) << outside;
    EXPECT_EQ(code, 0) << outside;
    EXPECT_EQ(ChipSuffix(static_cast<std::uint8_t>(outside)), "");
  }
  std::uint8_t code = 58;
  ShortStr name;
  DeviceName(code, name);
  EXPECT_EQ(name, ShortStr("LCD keypad M01"));
  EXPECT_EQ(code, 58);
}

TEST(DeviceChoice, OffersEveryCodeWithItsChoiceText) {
  const ChoiceRequest request = DeviceChoiceRequest();
  EXPECT_EQ(request.caption, "Choose device");
  EXPECT_EQ(request.info, "Unknown program in file. Please choose device to continue.");
  ASSERT_EQ(request.items.size(), DeviceCatalogue().size());
  for (std::size_t i = 0; i < request.items.size(); ++i) {
    EXPECT_EQ(request.items[i].number, DeviceCatalogue()[i].code);
    EXPECT_EQ(request.items[i].text, DeviceCatalogue()[i].choiceText);
  }

  // Sorted by text as the list shows them, each item keeps its own code.
  auto items = request.items;
  // The sort has to be stable: types 14 and 59 have the same text, and only their catalogue order
  // puts 14 first.
  std::stable_sort(items.begin(), items.end(),
                   [](const ChoiceItem& a, const ChoiceItem& b) { return a.text < b.text; });
  const auto first = std::find_if(items.begin(), items.end(),
                                  [](const ChoiceItem& i) { return i.text == "card M14"; });
  ASSERT_NE(first, items.end());
  ASSERT_NE(first + 1, items.end());
  EXPECT_EQ(first->number, 14);
  EXPECT_EQ((first + 1)->text, "card M14");
  EXPECT_EQ((first + 1)->number, 59);
}

TEST(DeviceChoice, AnswerOfTheOperator) {
  // The range has to be checked before narrowing to 8 bits: 256 + 58 would turn into 58 and -1
  // into 255, both real codes.
  const struct {
    std::optional<int> answer;
    std::optional<std::uint8_t> chosen;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {254, 254},
      {59, 59},
      {38, std::nullopt},  // not a catalogue code
      {0, std::nullopt},
      {-1, std::nullopt},
      {256 + 58, std::nullopt},
  };
  for (const auto& c : cases) {
    test::ScriptedOperator op;
    op.choices.push_back(c.answer);
    EXPECT_EQ(ChooseDevice(op), c.chosen) << c.answer.value_or(-999);
    // An unusable answer is not asked for again; it ends the choice as a cancelled one does.
    EXPECT_EQ(op.requests.size(), 1u);
  }
}

}  // namespace
}  // namespace isp
