// The isp-devsim command line as the device and line it sets up.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "device_from_options.h"
#include "devsim_options.h"
#include "package/program_header.h"
#include "testkit/pty_process.h"

namespace isp::devsim::tool {
namespace {

// Checks how command-line text becomes a simulated device, its line and the devices that may
// follow it. ParseDevsimOptions turns the arguments into DevsimOptions and refuses malformed sets;
// DeviceFromOptions then builds a ServedDevice, with image and settings files taken into account.
// Served runs both steps over a minimal valid command line, so a test names just the options it is
// about. The results are inspected as plain fields, and bad input in either step must surface as
// UsageError.
ServedDevice Served(std::vector<std::string> extra) {
  std::vector<std::string> args = {"--type", "21", "--link", "/tmp/unused"};
  // The extras join a list that already holds --type, and a second --type is a usage error, so
  // callers must not pass one.
  args.insert(args.end(), extra.begin(), extra.end());
  return DeviceFromOptions(ParseDevsimOptions(args));
}

TEST(PtyCommandLine, FaultsSwitchOnWhereTheyBelong) {
  struct Case {
    std::string fault;
    // Looks at the one setting its fault should change; it is run on a device with the fault and
    // on one without.
    std::function<bool(const ServedDevice&)> on;
  };
  // A fault is a name with an optional value after '='. Without a value, noise falls back to a
  // mean interval of 1000 ms and refuse to one refused acknowledgement.
  const std::vector<Case> cases = {
      {"silence=4",
       [](const ServedDevice& s) { return s.device.loader.faults.silentAfterCommands == 4; }},
      {"lose=0.25", [](const ServedDevice& s) { return s.line.loseProbability == 0.25; }},
      {"corrupt=0.5", [](const ServedDevice& s) { return s.line.corruptProbability == 0.5; }},
      {"noise", [](const ServedDevice& s) { return s.line.noiseMeanIntervalMs == 1000; }},
      {"noise=40", [](const ServedDevice& s) { return s.line.noiseMeanIntervalMs == 40; }},
      {"refuse", [](const ServedDevice& s) { return s.device.loader.faults.refusedAcks == 1; }},
      {"refuse=3", [](const ServedDevice& s) { return s.device.loader.faults.refusedAcks == 3; }},
      {"slow-flash=75",
       [](const ServedDevice& s) {
         // One value sets all three flash times, so 75 must show up in erase, block write and
         // blank check alike.
         const auto& t = s.device.loader.timing;
         return t.eraseMs == 75 && t.blockWriteMs == 75 && t.blankCheckMs == 75;
       }},
      {"protected", [](const ServedDevice& s) { return s.device.loader.readProtected; }},
      {"wrong-options",
       [](const ServedDevice& s) {
         // Both forms of option storage must be filled, whichever one the image class uses; the
         // values themselves are not compared.
         return s.device.loader.optionBytes.has_value() &&
                s.device.loader.optionRegisters.has_value();
       }},
      {"verify-fail=2",
       [](const ServedDevice& s) { return s.device.loader.faults.wrongSignaturePasses == 2; }},
      {"usb-vanish=5", [](const ServedDevice& s) { return s.line.vanishAfterCommands == 5; }},
      {"stay-in-app", [](const ServedDevice& s) { return s.device.app.neverLeavesApplication; }},
      {"deaf=4",
       [](const ServedDevice& s) { return s.device.loader.faults.deafAfterBlockWrites == 4; }},
      {"deaf-for=1500",
       [](const ServedDevice& s) { return s.device.loader.faults.deafForMs == 1500; }},
  };
  // The baseline without faults. Each predicate must be false on it, otherwise a setting that is
  // on by default would pass as switched on by its fault.
  const ServedDevice plain = Served({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_FALSE(c.on(plain));
    EXPECT_TRUE(c.on(Served({"--fault", c.fault})));
  }
}

TEST(PtyCommandLine, DescriptionLoaderAndDeviceOptions) {
  // No --image is given, so the class comes from --class, accepted here in lower case, and the
  // version, date and language go into a description built for the device.
  const ServedDevice s = Served({"--version", "2.31", "--date", "2025-12-24", "--lang", "POLISH",
                                 "--class", "c130", "--loader", "1.09", "--seed", "99", "--card",
                                 "7", "--listen", "12", "--service-after", "1500", "--direct"});
  EXPECT_EQ(s.device.deviceType, 21);
  EXPECT_EQ(s.device.loader.imageClass, ImageClass::kC130);
  EXPECT_TRUE(s.device.loader.flash.empty()) << "erased";
  ASSERT_TRUE(s.device.loader.description.has_value());
  ProgramDescription description;
  std::uint8_t language = kNoLanguage;
  // Reads the description back through the header parser rather than comparing raw bytes, so the
  // test holds to what a reader of the header would see.
  ParseHeader(ShortStr::FromBytes(s.device.loader.description->data(), kHeaderSize), description,
              language);
  EXPECT_EQ(description.deviceType, 21);
  EXPECT_EQ(description.kind, DescKind::kHeaderText);
  // Four characters of version, a space and ten of date make 15; whatever text follows them is
  // left unchecked.
  EXPECT_EQ(description.text.substr(0, 15), "2.31 2025-12-24");
  EXPECT_EQ(language, LanguageCode("POLISH"));
  // The loader version is held in hundredths: "1.09" becomes 109.
  EXPECT_EQ(s.device.loader.version, 109);
  EXPECT_FALSE(s.device.loader.oldVersionReply);
  // One --seed feeds both the application and the line, so a single number fixes both.
  EXPECT_EQ(s.device.app.seed, 99u);
  EXPECT_EQ(s.line.seed, 99u);
  EXPECT_EQ(s.device.app.cardAddress, 7);
  EXPECT_EQ(s.device.app.listenDivisor, 12);
  EXPECT_EQ(s.device.app.serviceFunctionAtMs, 1500u);
  EXPECT_TRUE(s.device.app.directConnection);

  // The word "old" takes the place of a version number and selects the old form of the version
  // reply.
  EXPECT_TRUE(Served({"--loader", "old"}).device.loader.oldVersionReply);
}

TEST(PtyCommandLine, OptionsAsGivenAndTheirMistakes) {
  EXPECT_TRUE(ParseDevsimOptions({"--help"}).help);
  EXPECT_TRUE(ParseDevsimOptions({"--type", "1", "--help"}).help) << "help needs nothing else";
  // --fault may repeat and keeps its order, and a repeated --power-cycle does no harm. Type 255
  // and seed 4294967295, which is 2^32 - 1, are accepted as given.
  const DevsimOptions o =
      ParseDevsimOptions({"--link", "/tmp/l", "--type", "255", "--fault", "noise", "--fault",
                          "refuse=2", "--power-cycle", "--power-cycle", "--seed", "4294967295"});
  EXPECT_EQ(o.deviceType, 255);
  EXPECT_EQ(o.linkPath, "/tmp/l");
  // Stops the test here if the count is wrong, since the next lines index the second element.
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[1].name, "refuse");
  // The value stays text at this stage; turning it into a number is left to a later step.
  EXPECT_EQ(o.faults[1].value, "2");
  EXPECT_TRUE(o.powerCycle);
  EXPECT_FALSE(o.directConnection);
  EXPECT_EQ(o.seed, 4294967295u);

  // Each list must be refused by parsing alone, before a device is built. Unlike --fault, --type
  // may not repeat, even with the same value, and numbers such as 0x10 are not taken as
  // hexadecimal.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--type", "1"},                        // no link
      {"--link", "/tmp/l"},                   // no type
      {"--type", "1", "--link", ""},          // an empty link
      {"--type", "256", "--link", "/tmp/l"},  // out of range
      {"--type", "0x10", "--link", "/tmp/l"},
      {"--type", "1", "--link", "/tmp/l", "--type", "1"},
      {"--type", "1", "--link", "/tmp/l", "--card", "16"},
      {"--type", "1", "--link", "/tmp/l", "--listen", "0"},
      {"--type", "1", "--link", "/tmp/l", "--service-after", "86400001"},
      {"--type", "1", "--link", "/tmp/l", "--seed"},  // value missing
      {"--type", "1", "--link", "/tmp/l", "--bogus"},
      {"--type", "1", "--link", "/tmp/l", "stray"},
      {"--type", "1", "--link", "/tmp/l", "--image", "x", "--date", "2026-01-01"},
      // The swaps belong to a series of devices.
      {"--type", "1", "--link", "/tmp/l", "--swap-gap-ms", "100"},
      {"--type", "1", "--link", "/tmp/l", "--next-image", "x", "--swap-stay-ms", "-1"},
      {"--type", "1", "--link", "/tmp/l", "--next-image", "x", "--swap-idle-ms", "1",
       "--swap-idle-ms", "2"},
  };
  // The arguments are joined into the failure message because the cases have no names; the empty
  // list shows as an empty message.
  for (const auto& args : bad) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_THROW(ParseDevsimOptions(args), UsageError) << shown;
  }
}

// The image's length gives its class; the settings give the tail seeds.
TEST(PtyCommandLine, ImageAndSettingsFiles) {
  pty::TempDir dir;
  const std::string image = dir.Path("image.bin");
  // Exactly the length of a B56 image, because no --class is passed below and the length alone has
  // to identify the class.
  const std::vector<std::uint8_t> bytes(ClassInfo(ImageClass::kB56).imageLength, 0x3C);
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before Served reads it.
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string settings = dir.Path("settings.ini");
  std::ofstream(settings) << "[package]\ntail_seed_a = 0x12\ntail_seed_b = 0x34\n";

  const ServedDevice s = Served({"--image", image, "--settings", settings});
  EXPECT_EQ(s.device.loader.imageClass, ImageClass::kB56);
  EXPECT_EQ(s.device.loader.flash, bytes);
  EXPECT_FALSE(s.device.loader.description.has_value()) << "the image's own header describes it";
  EXPECT_EQ(s.device.loader.tailSeedA, 0x12);
  EXPECT_EQ(s.device.loader.tailSeedB, 0x34);

  // A settings file is used whole or refused.
  std::ofstream(settings) << "[package]\ntail_seed_a = 0x123\n";
  // 0x123 is 291, too large for a one-byte seed. Opening the file for writing has emptied it
  // first, so this line is the only seed in it.
  EXPECT_THROW(Served({"--image", image, "--settings", settings}), UsageError);
  EXPECT_THROW(Served({"--settings", dir.Path("")}), UsageError);

  std::ofstream(image, std::ios::binary) << "too short for any class";
  EXPECT_THROW(Served({"--image", image}), UsageError);
  // The same file is accepted once --class names the class: the length matters for finding a
  // class, not for checking a given one.
  EXPECT_EQ(Served({"--image", image, "--class", "A32"}).device.loader.imageClass,
            ImageClass::kA32);
}

// The devices of --next-image follow in their order, each with its own
// image and everything else as the first has it.
TEST(PtyCommandLine, NextImagesMakeASeries) {
  pty::TempDir dir;
  // Fills a whole A32 image with one byte, so the first byte of a device's flash tells which file
  // it was loaded from.
  const auto write = [&dir](const std::string& name, std::uint8_t fill) {
    const std::string path = dir.Path(name);
    const std::vector<std::uint8_t> bytes(ClassInfo(ImageClass::kA32).imageLength, fill);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  const std::string first = write("first.bin", 0x11);
  // --loader stands between the two --next-image options on purpose: its position must not matter,
  // and it applies to the whole series.
  const DevsimOptions o =
      ParseDevsimOptions({"--type", "1", "--link", "/tmp/l", "--image", first, "--next-image",
                          write("second.bin", 0x22), "--loader", "1.06", "--next-image",
                          write("third.bin", 0x33), "--swap-gap-ms", "250"});
  EXPECT_EQ(o.swapGapMs, 250u);
  // A swap time that was not given stays unset instead of reading as zero.
  EXPECT_FALSE(o.swapStayMs.has_value());
  const ServedDevice s = DeviceFromOptions(o);
  // The first device is not counted in next, so three images leave two entries.
  ASSERT_EQ(s.next.size(), 2u);
  EXPECT_EQ(s.device.loader.flash.front(), 0x11);
  EXPECT_EQ(s.next[0].loader.flash.front(), 0x22);
  EXPECT_EQ(s.next[1].loader.flash.front(), 0x33);
  for (const DeviceSetup& next : s.next) {
    EXPECT_EQ(next.deviceType, 1);
    // Compared with the first device rather than with 106, since what matters is that the
    // followers share its setting.
    EXPECT_EQ(next.loader.version, s.device.loader.version);
    EXPECT_EQ(next.loader.imageClass, ImageClass::kA32);
  }
  // Parsing and building both sit inside the check, so it holds whichever of them reports the
  // missing file.
  EXPECT_THROW(DeviceFromOptions(ParseDevsimOptions(
                   {"--type", "1", "--link", "/tmp/l", "--next-image", dir.Path("missing.bin")})),
               UsageError);
}

}  // namespace
}  // namespace isp::devsim::tool
