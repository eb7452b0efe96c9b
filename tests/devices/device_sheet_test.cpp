/*
 * Compares the committed device sheet with the one rendered from the device tables, and checks
 * that the rendering shows the columns it should. The column tests render a section, change one
 * field in a copy of the row, render again and expect different text. They cannot find columns by
 * themselves, so a new column needs its own line in the list of changes. The last tests pin the
 * helpers that write byte strings and line speeds.
 */
#include "devices/device_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "devices/line_speed.h"
#include "devices/sheet_words.h"

namespace isp {
namespace {

// Binary mode keeps the line ends as they are in the file, so on Windows a CR LF is not turned
// into LF before the comparison. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The first line where two texts differ, with both versions of it.
std::string FirstDifference(const std::string& committed, const std::string& rendered) {
  std::istringstream a(committed);
  std::istringstream b(rendered);
  std::string lineA;
  std::string lineB;
  for (int n = 1;; ++n) {
    // Both texts are read in each round, so the line number holds for both, and a text that has
    // ended shows as (end).
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    // getline drops the line end, so texts that differ just in a final newline run out together
    // without an unequal line.
    if (!moreA && !moreB) return "the texts differ only in their last line's end";
    if (!moreA || !moreB || lineA != lineB) {
      return "line " + std::to_string(n) + "\n  committed: " + (moreA ? lineA : "(end)") +
             "\n  rendered:  " + (moreB ? lineB : "(end)");
    }
  }
}

TEST(DeviceSheet, CommittedSheetIsWhatTheTableRenders) {
  const std::string committed = ReadFile(ISP_DEVICE_SHEET);
  const std::string rendered = sheet::DeviceSheet();
  ASSERT_FALSE(committed.empty()) << ISP_DEVICE_SHEET << " is missing";
  // EXPECT_EQ would print both whole sheets on failure; this way the message holds just the first
  // differing line.
  EXPECT_TRUE(committed == rendered)
      << "docs/devices.md differs from the device table at " << FirstDifference(committed, rendered)
      << "\nRender it again (cmake --build BUILD --target devices-sheet) and commit it with the "
         "row.";
}

TEST(DeviceSheet, HasOneSectionPerTypeAndPerClass) {
  const std::string text = sheet::DeviceSheet();
  const auto count = [&](const std::string& heading) {
    int n = 0;
    // Moves on by one character, not by the heading's length: headings begin and end with a
    // newline, and two in a row may share one.
    for (auto at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1)) {
      ++n;
    }
    return n;
  };
  for (const auto& type : DeviceCatalogue()) {
    // The newlines at both ends demand a whole line, so a longer name that begins the same way, or
    // a deeper heading, is not counted.
    const std::string heading =
        "\n## Type " + std::to_string(type.code) + ": " + std::string(type.displayName) + "\n";
    EXPECT_EQ(count(heading), 1) << heading;
  }
  for (const auto& info : AllImageClasses()) {
    EXPECT_EQ(count("\n## Class " + std::string(info.name) + "\n"), 1) << info.name;
  }
}

// A column that the sheet leaves out would let a row change without a word
// of the sheet changing: every column of a row must show in its section.
TEST(DeviceSheet, EveryColumnOfATypeRowShowsInItsSection) {
  // Type 40 must exist and fill the columns the changes reach into: std::get throws unless its off
  // entry holds EntryAArgs, and the fastSpeed changes write into a value that must already be
  // there.
  const DeviceTypeInfo& type = *FindDevice(40);
  const DeviceEntry& row = *FindDeviceEntry(40);
  const std::string original = sheet::TypeSection(type, row);
  // Each new value must differ from what row 40 holds; a change to the same value renders the same
  // text and fails as if the column were left out.
  const struct {
    const char* column;
    std::function<void(DeviceTypeInfo&, DeviceEntry&)> change;
  } kChanges[] = {
      {"choiceText", [](auto& t, auto&) { t.choiceText = "other"; }},
      {"chipSuffix", [](auto& t, auto&) { t.chipSuffix = " (other)"; }},
      {"off", [](auto&, auto& r) { r.off.args = NoEntry{}; }},
      {"off phrase", [](auto&, auto& r) { std::get<EntryAArgs>(r.off.args).phrase = "X"; }},
      {"off variant", [](auto&, auto& r) { std::get<EntryAArgs>(r.off.args).variant = 1; }},
      {"off gatewayPrep", [](auto&, auto& r) { r.off.gatewayPrep = "\x02"; }},
      {"on", [](auto&, auto& r) { r.on.args = NoEntry{}; }},
      {"on gatewayPrep", [](auto&, auto& r) { r.on.gatewayPrep = "\x02"; }},
      {"appListen", [](auto&, auto& r) { r.appListen = {12}; }},
      {"appListen parity", [](auto&, auto& r) { r.appListen.parity = 'E'; }},
      {"loaderDivisor", [](auto&, auto& r) { r.loaderDivisor = 12; }},
      {"restartDivisor", [](auto&, auto& r) { r.restartDivisor = 12; }},
      {"firstSpeedUp",
       [](auto&, auto& r) {
         r.firstSpeedUp = FirstSpeedUp{"S", {1, 2, 3}, 1};
       }},
      {"fastSpeed word", [](auto&, auto& r) { r.fastSpeed->word = 0x1234; }},
      {"fastSpeed divisor", [](auto&, auto& r) { r.fastSpeed->divisor = 1; }},
      {"forcedRestart", [](auto&, auto& r) { r.forcedRestart = ForcedRestart::kAlways; }},
      {"offInstruction", [](auto&, auto& r) { r.offInstruction = "Do it"; }},
      {"onInstruction", [](auto&, auto& r) { r.onInstruction = "Do it"; }},
      {"usbModule", [](auto&, auto& r) { r.usbModule = true; }},
      {"cardDevice", [](auto&, auto& r) { r.cardDevice = true; }},
      {"gatewayChannel", [](auto&, auto& r) { r.gatewayChannel = 2; }},
      {"serviceDivisor", [](auto&, auto& r) { r.serviceDivisor = 12; }},
      {"wireForm", [](auto&, auto& r) { r.wireForm = WireForm::kHexFrame; }},
      {"directWiringAllowed", [](auto&, auto& r) { r.directWiringAllowed = true; }},
      {"randomTailAt", [](auto&, auto& r) { r.randomTailAt = 100; }},
      {"showsCardAddress", [](auto&, auto& r) { r.showsCardAddress = true; }},
      {"showsCableLines", [](auto&, auto& r) { r.showsCableLines = true; }},
      {"moduleUpdateBelow", [](auto&, auto& r) { r.moduleUpdateBelow = "110"; }},
      {"flashModeAroundWrite", [](auto&, auto& r) { r.flashModeAroundWrite = true; }},
      {"writesEveryBlock", [](auto&, auto& r) { r.writesEveryBlock = true; }},
      {"verifyLetter", [](auto&, auto& r) { r.verifyLetter = 'C'; }},
      {"drainAfterRestartMs", [](auto&, auto& r) { r.drainAfterRestartMs = 400; }},
      {"replacesType", [](auto&, auto& r) { r.replacesType = 14; }},
      {"versionOnlyRule", [](auto&, auto& r) { r.versionOnlyRule = VersionOnlyRule::kNever; }},
      {"settingsLossVersion", [](auto&, auto& r) { r.settingsLossVersion = "1.00"; }},
  };
  for (const auto& c : kChanges) {
    // Fresh copies for each change, so one column's difference cannot hide that another is
    // missing.
    DeviceTypeInfo changedType = type;
    DeviceEntry changedRow = row;
    c.change(changedType, changedRow);
    EXPECT_NE(sheet::TypeSection(changedType, changedRow), original) << c.column;
  }
}

TEST(DeviceSheet, EveryColumnOfAClassRowShowsInItsSection) {
  // Changes that add 1 or flip a flag work whatever the row holds; the fixed values, such as
  // family B, must differ from those of this class.
  const ImageClassInfo& info = ClassInfo(ImageClass::kC130);
  const std::string original = sheet::ClassSection(info);
  const struct {
    const char* column;
    std::function<void(ImageClassInfo&)> change;
  } kChanges[] = {
      {"family", [](auto& c) { c.family = 'B'; }},
      {"recordLength", [](auto& c) { c.recordLength += 1; }},
      {"imageLength", [](auto& c) { c.imageLength += 1; }},
      {"headerOffset", [](auto& c) { c.headerOffset += 1; }},
      {"blocks", [](auto& c) { c.blocks += 1; }},
      {"firstBlock", [](auto& c) { c.firstBlock += 1; }},
      {"addressBase", [](auto& c) { c.addressBase += 1; }},
      {"highBlocksFrom", [](auto& c) { c.highBlocksFrom += 1; }},
      {"highBase", [](auto& c) { c.highBase += 1; }},
      {"addressBytes", [](auto& c) { c.addressBytes = 2; }},
      {"addressOrder", [](auto& c) { c.addressOrder = ByteOrder::kLeastFirst; }},
      {"signature", [](auto& c) { c.signature = SignatureKind::kCheck; }},
      {"signatureTableOffset", [](auto& c) { c.signatureTableOffset += 1; }},
      {"shortWaitMs", [](auto& c) { c.shortWaitMs += 1; }},
      {"longWaitMs", [](auto& c) { c.longWaitMs += 1; }},
      {"longWaitShowsProgress", [](auto& c) { c.longWaitShowsProgress = false; }},
      {"blankCheckStep", [](auto& c) { c.blankCheckStep += 1; }},
      {"readyText", [](auto& c) { c.readyText = "READY"; }},
      {"readyMatch", [](auto& c) { c.readyMatch = ReadyMatch::kContains; }},
      {"optionBytesOffset", [](auto& c) { c.optionBytesOffset += 1; }},
      {"optionBytesCompared", [](auto& c) { c.optionBytesCompared += 1; }},
      {"eraseKeys", [](auto& c) { c.eraseKeys = EraseKeys::kFamilyD; }},
      {"optionRegisters", [](auto& c) { c.optionRegisters = OptionRegisters::kFamilyB; }},
      {"neededRegisters", [](auto& c) { c.neededRegisters = std::array<std::uint8_t, 3>{}; }},
      {"timing", [](auto& c) { c.timing = TimingForm::kFixed; }},
      {"checkExchangeSum", [](auto& c) { c.checkExchangeSum = 0x12; }},
      {"listsFailedReplies", [](auto& c) { c.listsFailedReplies = !c.listsFailedReplies; }},
      {"descriptionOffset", [](auto& c) { c.descriptionOffset += 1; }},
  };
  for (const auto& c : kChanges) {
    ImageClassInfo changed = info;
    c.change(changed);
    EXPECT_NE(sheet::ClassSection(changed), original) << c.column;
  }
}

TEST(DeviceSheet, ByteStringsShowWhatIsNotPlainTextAsHex) {
  // The length is given because the text ends in a zero byte, where a plain literal would stop. K
  // alone is shown as it is; the bar, backquote and backslash are printable but come out as hex
  // 7C, 60 and 5C.
  EXPECT_EQ(sheet::Bytes(std::string_view("K\xFF|`\\\0", 6)),
            "`K\\xFF\\x7C\\x60\\x5C\\x00` (6 bytes)");
  EXPECT_EQ(sheet::Bytes(""), "none");
}

// The rows write speeds as bit rates; the serial port takes the divisor.
TEST(LineSpeed, BitRatesAreTheDivisorsOfTheFastestSpeed) {
  // The divisor is 115200 over the bit rate, so 4800 gives 24. A wrong one already stops the
  // build.
  static_assert(115200_bps == 1 && 57600_bps == 2 && 38400_bps == 3 && 28800_bps == 4);
  static_assert(19200_bps == 6 && 9600_bps == 12 && 6400_bps == 18 && 4800_bps == 24);
  static_assert(2400_bps == 48 && 1200_bps == 96);
  // Multiplying back to 115200 shows that these divisors leave no remainder: 18 gives exactly
  // 6400.
  for (const std::uint8_t divisor : {1, 2, 3, 4, 6, 12, 18, 24, 48, 96}) {
    EXPECT_EQ(BitRate(divisor) * divisor, 115200u) << int{divisor};
  }
  EXPECT_EQ(sheet::Speed(LineSpeed{24, 'E'}), "4800 bit/s, even parity");
  // A divisor of 0 means no speed at all.
  EXPECT_EQ(sheet::Speed(0), "none");
}

}  // namespace
}  // namespace isp
