/*
 * Builds the sheet as one Markdown text, from the outside in. DeviceSheet puts a fixed preamble
 * first, then asks TypeSection and ClassSection for a heading and a table per device type and per
 * image class. Those get their label and value pairs from the functions that return Rows, and
 * Table lays the pairs out as Markdown. The values become words through small helpers here and
 * through the shared ones of sheet_words and entry_words. The functions keep no state between
 * calls, and the order of the rows and sections in the code is the order on the sheet.
 */
#include "devices/device_sheet.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "devices/entry_words.h"
#include "devices/sheet_words.h"

namespace isp::sheet {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Writes the heading and its rule first, so an empty list still gives a table, one without rows.
// The pair {"Fast word", "none"} becomes the line "| Fast word | none |".
std::string Table(const Rows& rows) {
  std::string text = "| Column | Value |\n|---|---|\n";
  for (const auto& [column, value] : rows) text += "| " + column + " | " + value + " |\n";
  return text;
}

// An empty text reads "none" without quotes, which keeps it apart from a text that really holds
// the word none: that one is shown as "none" in quotes.
std::string Quoted(std::string_view text) {
  return text.empty() ? "none" : "\"" + std::string(text) + "\"";
}

// Prints no leading zeros: 10 gives "0xA" and 0x8000 gives "0x8000". The longest result, "0x" with
// eight digits and the closing zero byte, takes 11 characters and fits the buffer.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// Named picks a word by the number of the enumerator, so the words of this list and the other
// lists given to Named must stand in the order of their enum. Swapping two of them still compiles
// and puts the wrong word on the sheet.
constexpr std::array<std::string_view, 3> kForcedRestart = {"never", "always", "under AutoQuit"};
constexpr std::array<std::string_view, 3> kWireForm = {"raw", "ASCII-hex frames", "gateway frames"};
constexpr std::array<std::string_view, 3> kVersionOnly = {
    "nothing of its own", "another major version is a conflict", "always a conflict"};

// The index is not checked: value must be below N. An enumerator added to an enum therefore needs
// its word in the list at the same time, or the lookup reads past the end of the array.
template <std::size_t N, typename Enum>
std::string Named(const std::array<std::string_view, N>& names, Enum value) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

// The command is stored as bytes, so it is viewed as characters for Bytes. The view takes its
// length from the command's size, and a zero byte within the command does not cut it short.
std::string FirstSpeedUpInWords(const std::optional<FirstSpeedUp>& s) {
  if (!s) return "none";
  return Quoted(s->line) + ": the command " +
         Bytes(std::string_view(reinterpret_cast<const char*>(s->command.data()),
                                s->command.size())) +
         ", then " + Speed(s->divisor);
}

// The word and the speed come from the row, but the loader version is fixed text: it stays the
// same whatever the row holds.
std::string FastSpeedInWords(const std::optional<FastSpeed>& s) {
  if (!s) return "none";
  return "the word " + Word(s->word) + ", then " + Speed(s->divisor) + ", from loader 1.06 on";
}

Rows NameRows(const DeviceTypeInfo& type) {
  return {{"Device-choice text", Quoted(type.choiceText)},
          {"Program-list chip suffix", Quoted(type.chipSuffix)}};
}

Rows EntryRows(const DeviceEntry& row) {
  return {{"Entry, restart mode off", EntryInWords(row.off)},
          {"Entry, restart mode on", EntryInWords(row.on)},
          {"Instruction, restart mode off", Quoted(row.offInstruction)},
          {"Instruction, restart mode on", Quoted(row.onInstruction)},
          {"Restart mode forced", Named(kForcedRestart, row.forcedRestart)}};
}

// A listening divisor of 0 marks an application that hears nothing, so it is tested before Speed
// could turn it into a rate.
Rows SpeedRows(const DeviceEntry& row) {
  return {{"Application listens at", row.appListen.divisor == 0
                                         ? std::string("nothing: it hears nothing on the line")
                                         : Speed(row.appListen)},
          {"Loader after an entry from the application", Speed(row.loaderDivisor)},
          {"Loader after a power cycle", Speed(row.restartDivisor)},
          {"First speed-up", FirstSpeedUpInWords(row.firstSpeedUp)},
          {"Fast word", FastSpeedInWords(row.fastSpeed)},
          {"Service protocol of the default settings at", Speed(row.serviceDivisor)}};
}

// Absence is marked in two ways here. The gateway channel, the verification letter and the
// replaced type use 0 for "none" or for the default, so 0 cannot be a real value of theirs. The
// random tail is tested for presence instead, so a tail at offset 0 still reads "image offset 0".
Rows RuleRows(const DeviceEntry& row) {
  return {
      {"Wire form", Named(kWireForm, row.wireForm)},
      {"Gateway channel", row.gatewayChannel == 0 ? "none" : std::to_string(row.gatewayChannel)},
      {"Direct wiring allowed", YesNo(row.directWiringAllowed)},
      {"USB module", YesNo(row.usbModule)},
      {"Monitoring card", YesNo(row.cardDevice)},
      {"Ready line names the card address", YesNo(row.showsCardAddress)},
      {"Re-plug asks to unplug the cable", YesNo(row.showsCableLines)},
      {"Random tail at", row.randomTailAt ? "image offset " + std::to_string(*row.randomTailAt)
                                          : std::string("none")},
      {"ISP-module update below loader", Quoted(row.moduleUpdateBelow)},
      {"Flash mode around the write", YesNo(row.flashModeAroundWrite)},
      {"Writes every block", YesNo(row.writesEveryBlock)},
      {"Verification request", row.verifyLetter == 0
                                   ? std::string("the signature request of the comparison")
                                   : Quoted(std::string(1, static_cast<char>(row.verifyLetter)))},
      {"Drain after the restart command", Ms(row.drainAfterRestartMs, "none")},
      {"Replaces type", row.replacesType == 0 ? "none" : std::to_string(row.replacesType)},
      {"Against a description of a version only", Named(kVersionOnly, row.versionOnlyRule)},
      {"Update that loses the settings", Quoted(row.settingsLossVersion)},
  };
}

constexpr std::array<std::string_view, 2> kByteOrder = {"least significant first",
                                                        "most significant first"};
constexpr std::array<std::string_view, 2> kSignature = {"the signature table", "the tail check"};
constexpr std::array<std::string_view, 3> kReadyMatch = {"equals", "contains", "ends with"};
constexpr std::array<std::string_view, 4> kEraseKeys = {
    "none", "the pair, most significant byte first", "the pair, least significant byte first",
    "family D's pair"};
constexpr std::array<std::string_view, 3> kOptionRegisters = {"none", "family B's", "family C's"};
constexpr std::array<std::string_view, 3> kTimingForm = {"none", "fixed", "with a countdown word"};

// A missing set and a set of zeros differ: the first reads "none", the second lists "0x0" three
// times.
std::string Registers(const std::optional<std::array<std::uint8_t, 3>>& values) {
  if (!values) return "none";
  std::vector<std::string> bytes;
  // Byte values are widened by Hex before printing, so they come out as numbers and not as
  // characters.
  for (const auto b : *values) bytes.push_back(Hex(b));
  return Joined(bytes);
}

// Some cells depend on a second column. The signature offset is shown for the table kind alone,
// and the offset and count of the option bytes appear when HasOptionBytes says so. The exchange
// sum is tested for presence, so a sum of 0 is printed as "0x0" and not as "none".
Rows ClassRows(const ImageClassInfo& c) {
  return {
      {"Loader family", std::string(1, c.family)},
      {"Record length", std::to_string(c.recordLength) + " bytes"},
      {"Image length", std::to_string(c.imageLength) + " bytes"},
      {"Header at", "image offset " + std::to_string(c.headerOffset)},
      {"Description at", "image offset " + std::to_string(c.descriptionOffset)},
      {"Program area", std::to_string(c.blocks) + " blocks of 128 bytes"},
      {"First block written", std::to_string(c.firstBlock)},
      {"Address of block 0", Hex(c.addressBase)},
      {"Addresses start again",
       c.highBlocksFrom >= c.blocks
           ? std::string("never")
           : "at block " + std::to_string(c.highBlocksFrom) + ", from " + Hex(c.highBase)},
      {"Address bytes", std::to_string(c.addressBytes) + ", " + Named(kByteOrder, c.addressOrder)},
      {"Signature", Named(kSignature, c.signature) +
                        (c.signature == SignatureKind::kTable
                             ? ", at image offset " + std::to_string(c.signatureTableOffset)
                             : std::string())},
      {"Short wait", Ms(c.shortWaitMs, "none")},
      {"Long wait",
       Ms(c.longWaitMs, "none") + (c.longWaitShowsProgress ? ", showing its progress" : "")},
      {"Blank-check step", std::to_string(c.blankCheckStep) + " of 8192 per \".\""},
      {"Ready text", Named(kReadyMatch, c.readyMatch) + " " + Quoted(c.readyText)},
      {"Option bytes", c.HasOptionBytes()
                           ? "at image offset " + std::to_string(c.optionBytesOffset) + ", " +
                                 std::to_string(c.optionBytesCompared) + " of them compared"
                           : std::string("none")},
      {"Erase keys", Named(kEraseKeys, c.eraseKeys)},
      {"Option registers", Named(kOptionRegisters, c.optionRegisters)},
      {"Option registers the programs need", Registers(c.neededRegisters)},
      {"Timing command", Named(kTimingForm, c.timing)},
      {"Check exchange sum", c.checkExchangeSum ? Hex(*c.checkExchangeSum) : "none"},
      {"Retry question lists the replies", YesNo(c.listsFailedReplies)},
  };
}

// The preamble is part of the rendered text, so a changed word here calls for a new rendering just
// as a changed row does. It ends with one line break; the "\n" that DeviceSheet puts before a
// section then makes the blank line ahead of the heading.
constexpr std::string_view kPreamble =
    "# Device types and image classes\n"
    "\n"
    "Rendered from the device table and the image classes in `src/devices` by `isp-devices`;\n"
    "never edited by hand. After a change of a row, render it again and commit it with the row:\n"
    "\n"
    "    cmake --build build --target devices-sheet\n"
    "\n"
    "A test fails while this sheet and the table differ. Byte strings show printable\n"
    "characters as they are and the others as \\xHH. The words of the names are explained in\n"
    "[GLOSSARY.md](GLOSSARY.md).\n";

}  // namespace

// The caller must pass the row that belongs to the type: the heading is taken from the one and
// most of the table from the other, and nothing here compares them.
std::string TypeSection(const DeviceTypeInfo& type, const DeviceEntry& row) {
  Rows rows = NameRows(type);
  // The three groups are appended in the order listed, after the names, into one table. Elements
  // of a braced list are const, so part is a copy of each group.
  for (Rows part : {EntryRows(row), SpeedRows(row), RuleRows(row)}) {
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return "## Type " + std::to_string(type.code) + ": " + std::string(type.displayName) + "\n\n" +
         Table(rows);
}

std::string ClassSection(const ImageClassInfo& c) {
  return "## Class " + std::string(c.name) + "\n\n" + Table(ClassRows(c));
}

std::string DeviceSheet() {
  std::string text(kPreamble);
  // The row is looked up by the code of the same type, which keeps heading and columns together.
  // Sections follow the order of the catalogue, then that of the class list, so reordering either
  // one changes the sheet.
  for (const auto& type : DeviceCatalogue()) {
    text += "\n" + TypeSection(type, DeviceEntryOrEmpty(type.code));
  }
  for (const auto& info : AllImageClasses()) text += "\n" + ClassSection(info);
  return text;
}

}  // namespace isp::sheet
