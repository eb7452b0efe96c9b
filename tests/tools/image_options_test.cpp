/*
 * Turns command-line words into an image request and checks what comes out. The words pass through
 * ParseCommandLine, which separates command, options and arguments, and then through
 * ImageRequestFromOptions, which interprets the values and applies the rules between them. Bad
 * words are expected to end in UsageError, whichever of the two steps finds them. The last test
 * looks at the splitting alone, for the other commands too.
 */
#include "image_options.h"

#include <gtest/gtest.h>

#include "command_line.h"
#include "pack_error.h"

namespace isp::pack {
namespace {

// Puts the command in front, because the parser wants it as the first word. The list is taken by
// value, so the caller's words stay as they were.
ImageRequest RequestFor(std::vector<std::string> args) {
  args.insert(args.begin(), "image");
  return ImageRequestFromOptions(ParseCommandLine(args));
}

TEST(ImageOptions, NumbersAreDecimalOrHexadecimal) {
  // A leading zero does not mean octal: "010" is ten, not eight.
  EXPECT_EQ(RequestFor({"--class", "C8", "--type", "010"}).header.deviceType, 10);
  EXPECT_EQ(RequestFor({"--class", "C8", "--type", "0X1f"}).header.deviceType, 0x1F);
  // The largest 32-bit value still fits; 4294967296 and 0x100000000, one above it, are refused
  // below.
  EXPECT_EQ(RequestFor({"--class", "C8", "--seed", "0xFFFFFFFF"}).seed, 0xFFFFFFFFu);
  // The whole word must be a number: no hexadecimal digit without the prefix, no prefix without
  // digits, no exponent and no leading blank.
  for (const char* bad : {"08x", "0x", "1e3", " 1", "4294967296", "0x100000000"}) {
    EXPECT_THROW(RequestFor({"--class", "C8", "--seed", bad}), UsageError) << bad;
  }
}

TEST(ImageOptions, HeaderFieldsAndKindRule) {
  // The class name is accepted in lower case, and without a language or a kind the header becomes
  // kind 3.
  const ImageRequest plain = RequestFor({"--class", "b24", "--type", "0x21", "--version", "3.07",
                                         "--date", "2026-12-15", "--text", "SIREN"});
  EXPECT_EQ(plain.imageClass, ImageClass::kB24);
  EXPECT_EQ(plain.header.kind, 3);
  EXPECT_EQ(plain.header.deviceType, 0x21);
  EXPECT_EQ(plain.header.version, "3.07");
  EXPECT_EQ(plain.header.date, "2026-12-15");
  EXPECT_EQ(plain.header.text, "SIREN");
  // 2028 is a leap year, so 29 February is accepted; the same day in 2025 is among the bad values
  // further down.
  EXPECT_EQ(RequestFor({"--class", "C8", "--date", "2028-02-29"}).header.date, "2028-02-29");
  EXPECT_FALSE(plain.headerless);

  // A language makes a kind 4 header unless the kind is given.
  const ImageRequest named = RequestFor({"--class", "C8", "--lang", "german"});
  EXPECT_EQ(named.header.kind, 4);
  // Names are matched whatever their case, and the header stores the language's number.
  EXPECT_EQ(named.header.language, 4);
  EXPECT_EQ(RequestFor({"--class", "C8", "--lang", "19"}).header.language, 19);
  // 255 is accepted although 21 is refused below, so the valid numbers are not one unbroken range.
  EXPECT_EQ(RequestFor({"--class", "C8", "--lang", "255", "--kind", "4"}).header.language, 255);
  EXPECT_EQ(RequestFor({"--class", "C8", "--kind", "1"}).header.kind, 1);
}

TEST(ImageOptions, HeaderlessIdentity) {
  const ImageRequest version =
      RequestFor({"--class", "A64", "--headerless", "--id-version", "1.05", "--clock", "24"});
  // Must hold before the identity is dereferenced in the next lines.
  ASSERT_TRUE(version.headerless);
  EXPECT_FALSE(version.headerless->prototype);
  // Version 1.05 gives 0x0105, and the 24 MHz clock adds 0x8000.
  EXPECT_EQ(version.headerless->versionCode, 0x8105);
  const ImageRequest prototype = RequestFor({"--class", "A32", "--headerless", "--prototype"});
  ASSERT_TRUE(prototype.headerless);
  EXPECT_TRUE(prototype.headerless->prototype);
}

TEST(ImageOptions, DataSeedAndOptionBytes) {
  // 4000000000 is beyond the signed 32-bit range, so the seed must be read as unsigned.
  const ImageRequest seeded =
      RequestFor({"--class", "C32", "--seed", "4000000000", "--options", "a0B1c2D3e4F5ff"});
  EXPECT_EQ(seeded.seed, 4000000000u);
  // Fourteen hexadecimal digits in either case make the seven bytes, in the order written.
  EXPECT_EQ(seeded.optionBytes, (OptionBytes{0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0xFF}));
  // The words are well formed here and only the file cannot be read, hence PackError and not
  // UsageError.
  EXPECT_THROW(RequestFor({"--class", "C32", "--data", "/nonexistent/isp-pack-data"}), PackError);
}

TEST(ImageOptions, ContradictionsAndBadValuesAreUsageErrors) {
  // Each row holds one contradiction or bad value and is otherwise acceptable, so that the
  // exception can be put down to it. Keep to that when adding rows.
  const std::vector<std::vector<std::string>> cases = {
      {},                                // no class
      {"--class", "E12"},                // unknown class
      {"--class", "C8", "--kind", "0"},  // kind out of range
      {"--class", "C8", "--kind", "5"},
      {"--class", "C8", "--type", "256"},  // type out of range
      {"--class", "C8", "--type", "-1"},
      {"--class", "C8", "--type", "12x"},
      {"--class", "C8", "--lang", "KLINGON"},  // unknown language
      {"--class", "C8", "--lang", "21"},
      {"--class", "C8", "--lang", "ENGLISH", "--kind", "3"},     // no language byte in kind 3
      {"--class", "C8", "--kind", "1", "--date", "2026-01-01"},  // kind 1 has no date
      {"--class", "C8", "--kind", "2", "--text", "X"},           // kind 2 has no text
      {"--class", "C8", "--date", "2026-13-45"},                 // no such month or day
      {"--class", "C8", "--date", "2026-02-30"},
      {"--class", "C8", "--date", "2025-02-29"},  // no leap year
      {"--class", "C8", "--date", "2026-00-10"},
      {"--class", "A32", "--headerless"},  // no identity
      {"--class", "A32", "--headerless", "--prototype", "--id-version", "1.05", "--clock", "12"},
      {"--class", "A32", "--headerless", "--id-version", "1.05"},  // clock missing
      {"--class", "A32", "--headerless", "--id-version", "1.05", "--clock", "16"},
      {"--class", "A32", "--headerless", "--id-version", "105", "--clock", "12"},
      {"--class", "A32", "--headerless", "--prototype", "--type", "3"},
      {"--class", "A32", "--prototype"},  // needs --headerless
      {"--class", "C8", "--data", "x", "--seed", "3"},
      {"--class", "C8", "--options", "00112233445566FF"},  // 8 bytes
      {"--class", "C8", "--options", "0011223344556G"},
  };
  for (const auto& args : cases) {
    // Joins the words for the failure message; the row without words shows as an empty text.
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_THROW(RequestFor(args), UsageError) << shown;
  }
}

TEST(CommandLine, SplitsCommandOptionsAndArguments) {
  // Options and arguments may be mixed: "one.bin" before -o and "two.bin" after its value are both
  // collected, in order.
  const CommandLine build =
      ParseCommandLine({"build", "--tool", "isp", "one.bin", "-o", "out", "two.bin"});
  EXPECT_EQ(build.command, "build");
  EXPECT_EQ(build.Value("--tool"), "isp");
  EXPECT_EQ(build.Value("-o"), "out");
  EXPECT_EQ(build.arguments, (std::vector<std::string>{"one.bin", "two.bin"}));
  EXPECT_FALSE(build.Has("--replace"));
  // Command names and values that look like options are arguments where they stand.
  const CommandLine named =
      ParseCommandLine({"build", "--replace", "--tool", "list", "-o", "-", "verify"});
  EXPECT_TRUE(named.Has("--replace"));
  EXPECT_EQ(named.Value("--tool"), "list");
  EXPECT_EQ(named.Value("-o"), "-");
  EXPECT_EQ(named.arguments, (std::vector<std::string>{"verify"}));
  // An option takes the next word as its value even when it starts with a dash; that -1 is no
  // valid type is found only when the request is made.
  EXPECT_EQ(ParseCommandLine({"image", "--type", "-1"}).Value("--type"), "-1");
  EXPECT_EQ(ParseCommandLine({"list", "record"}).arguments, (std::vector<std::string>{"record"}));
  // A help word wins wherever it stands, even after "pack", which is refused as a command when it
  // stands alone.
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"verify", "x", "--help"}, {"-h"}, {"pack", "--help"}}) {
    EXPECT_EQ(ParseCommandLine(help).command, "help");
  }

  // Besides missing or surplus words, these cover an option given twice, even with the same value,
  // and an option that belongs to another command.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"pack"},
      {"list"},                                 // FILE missing
      {"list", "a", "b"},                       // one FILE only
      {"build", "--tool", "isp", "-o", "out"},  // no IMAGE
      {"image", "--class"},                     // value missing
      {"image", "--class", "C8", "--class", "C8"},
      {"list", "--class", "C8", "file"},  // option of another command
      {"verify", "--bogus", "file"},
      {"image", "--class", "C8", "stray"},
      {"image", "--headerless", "--headerless"},
      {"image", "--replace"},
      {"list", "a", "verify"},
      {"--settings", "s.ini", "list", "file"},  // the command comes first
  };
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), UsageError);
}

}  // namespace
}  // namespace isp::pack
