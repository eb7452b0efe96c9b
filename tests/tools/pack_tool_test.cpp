/*
 * Runs the pack tool's commands on real files and checks exit codes, messages and written bytes.
 * The fixture makes a five-byte tool and three images, and Build packs them into an updater that
 * tests then list, verify or damage. An updater is the tool, a four-byte terminator and the
 * records, with the first image's record last; a record is the enciphered image and a four-byte
 * check word, followed by a four-byte trailer. Offsets for damage are therefore counted back from
 * the end of the file. The last test starts the built program through the shell, the others go
 * through RunTool.
 */
#include "pack_tool.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "image_maker.h"
#include "pack_test_support.h"
#include "package/record_decipher.h"
#include "testkit/pe_fixture.h"

namespace isp::pack {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;
using testing::ToolRun;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Counts newline characters, so an expected count of 1 also demands that the message ends its
// line: text without a final newline counts as 0.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A tool file, three images and the updater built from them.
class PackToolFiles : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running on missing files. The tool gets group
  // execute permission so that BuildThenListAndVerify can look for it on the updater.
  void SetUp() override {
    WriteBytes(tool, {'M', 'Z', 0x90, 0x00, 0x03});
    fs::permissions(tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(
        RunTool({"image", "--class", "C8", "--type", "5", "--text", "ONE", "-o", one}).exitCode, 0);
    ASSERT_EQ(RunTool({"image", "--class", "A32", "--headerless", "--id-version", "1.05", "--clock",
                       "12", "-o", two})
                  .exitCode,
              0);
    ASSERT_EQ(RunTool({"image", "--class", "C28", "--lang", "POLISH", "--version", "4.20", "--type",
                       "0x2A", "-o", three})
                  .exitCode,
              0);
  }

  // The order of the images sets the record numbers: one becomes record 1 at the very end of the
  // file, three becomes record 3 next to the terminator. The result is returned unchecked, so a
  // test must look at exitCode before it relies on updater.
  ToolRun Build() { return RunTool({"build", "--tool", tool, "-o", updater, one, two, three}); }

  // Has to stay ahead of the paths: members are initialised in the order of declaration, and each
  // path below calls dir.File.
  TempDir dir;
  const std::string tool = dir.File("isp");
  const std::string one = dir.File("one.bin");
  const std::string two = dir.File("two.bin");
  const std::string three = dir.File("three.bin");
  const std::string updater = dir.File("updater");
};

// The request sets only class, type and text, so equal bytes also hold the command's defaults for
// the other fields to those of ImageRequest.
TEST_F(PackToolFiles, ImageCommandWritesWhatTheLibraryMakes) {
  ImageRequest request;
  request.imageClass = ImageClass::kC8;
  request.header.deviceType = 5;
  request.header.text = "ONE";
  EXPECT_EQ(ReadBytes(one), MakeImage(request, PackageSettings{}));
}

TEST_F(PackToolFiles, BuildThenListAndVerify) {
  const ToolRun build = Build();
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_TRUE(build.err.empty());
#ifndef _WIN32
  // Windows keeps no execute permission: a program is known by its content.
  const auto perms = fs::status(updater).permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(perms & fs::perms::group_exec, fs::perms::none);
#endif
  const auto file = ReadBytes(updater);
  // The tool must remain the unchanged start of the updater. The vector returned by
  // ReadBytes(tool) is a temporary that lives to the end of the full expression, long enough for
  // std::equal to read it.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 5, ReadBytes(tool).begin()));

  const ToolRun list = RunTool({"list", updater});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(LineCount(list.out), 4);
  // The listed size is the record length: 8519 image bytes and the four-byte check word give 8523,
  // and the trailer is not counted. The columns are matched with their exact spacing, so a change
  // of layout shows up here.
  EXPECT_NE(list.out.find("#1   C8      8523  check OK   type   5  v1.00 2026-01-01 ONE"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("#2   A32    32772  check OK   type   0  v1.05 12MHz"),
            std::string::npos);
  // The type was given as 0x2A and is listed in decimal.
  EXPECT_NE(list.out.find("type  42  v4.20"), std::string::npos);
  EXPECT_NE(list.out.find("[POLISH]"), std::string::npos);
  EXPECT_NE(list.out.find("end of package: 3 record(s)"), std::string::npos);

  const ToolRun verify = RunTool({"verify", updater});
  EXPECT_EQ(verify.exitCode, 0) << verify.err;
}

TEST_F(PackToolFiles, VerifyNamesTheRecordWithAFlippedBit) {
  ASSERT_EQ(Build().exitCode, 0);
  auto file = ReadBytes(updater);
  // Record 2 ends 4 + 32772 + 4 bytes before the trailer of record 1.
  const std::size_t recordTwoLastByte = file.size() - (ReadBytes(one).size() + 8) - 5;
  file[recordTwoLastByte] ^= 0x10;
  WriteBytes(updater, file);
  const ToolRun verify = RunTool({"verify", updater});
  // The trailers are untouched, so the walk still gets past record 2 and only its check fails.
  EXPECT_EQ(verify.exitCode, kExitFailed);
  EXPECT_EQ(LineCount(verify.err), 1);
  EXPECT_NE(verify.err.find("record 2 (A32"), std::string::npos) << verify.err;
  const ToolRun list = RunTool({"list", updater});
  EXPECT_EQ(list.exitCode, kExitFailed);
  EXPECT_NE(list.out.find("#2   A32    32772  check BAD"), std::string::npos) << list.out;
}

TEST_F(PackToolFiles, DamagedTrailerEndsTheListing) {
  ASSERT_EQ(Build().exitCode, 0);
  auto file = ReadBytes(updater);
  // This is the third byte of a trailer stored least significant byte first and masked by XOR.
  // Flipping 0x55 there turns the length 32772, or 0x8004, into 0x558004, which the walk cannot
  // follow. Without a usable length the start of record 2 is unknown, and so is everything in
  // front of it.
  file[file.size() - (ReadBytes(one).size() + 8) - 2] ^= 0x55;  // trailer of record 2
  WriteBytes(updater, file);
  const ToolRun list = RunTool({"list", updater});
  EXPECT_EQ(list.exitCode, kExitFailed);
  EXPECT_EQ(LineCount(list.out), 1);  // record 1 only
  EXPECT_EQ(LineCount(list.err), 1);
  EXPECT_NE(list.err.find("record 2:"), std::string::npos) << list.err;
  EXPECT_EQ(RunTool({"verify", updater}).exitCode, kExitFailed);
}

TEST_F(PackToolFiles, UpdaterWithoutRecordsFailsVerify) {
  ASSERT_EQ(RunTool({"build", "--tool", tool, "-o", updater, one}).exitCode, 0);
  auto file = ReadBytes(updater);
  // The records lie behind the terminator, so cutting the file to nine bytes leaves the terminator
  // as its last four. The walk then completes without meeting a record, and verify has to report
  // that as a failure although no check word was wrong.
  file.resize(5 + 4);  // the tool and the terminator
  WriteBytes(updater, file);
  const ToolRun verify = RunTool({"verify", updater});
  EXPECT_EQ(verify.exitCode, kExitFailed);
  EXPECT_NE(verify.err.find("no program records"), std::string::npos);
  EXPECT_EQ(RunTool({"verify", tool}).exitCode, kExitFailed);  // no package at all
}

// An updater given as the tool would hide its programs behind the new ones:
// refused, or with --replace its package gives way to the new one.
TEST_F(PackToolFiles, BuildRefusesAToolThatCarriesAPackageUnlessToReplaceIt) {
  ASSERT_EQ(Build().exitCode, 0);
  const std::string again = dir.File("again");
  const ToolRun refused = RunTool({"build", "--tool", updater, "-o", again, two});
  EXPECT_EQ(refused.exitCode, kExitFailed);
  EXPECT_EQ(LineCount(refused.err), 1);
  EXPECT_NE(refused.err.find("already carries a package of 3 program(s)"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("--replace"), std::string::npos);
  // The refusal must come before anything is created under the output's name.
  EXPECT_FALSE(fs::exists(again));

  const ToolRun replaced = RunTool({"build", "--replace", "--tool", updater, "-o", again, two});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  const ToolRun list = RunTool({"list", again});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(LineCount(list.out), 2);
  EXPECT_NE(list.out.find("#1   A32"), std::string::npos) << list.out;
  // The same as building on the bare tool: nothing of the old package is left.
  const std::string fresh = dir.File("fresh");
  // Also shows that --replace is accepted for a tool that carries nothing to replace.
  ASSERT_EQ(RunTool({"build", "--replace", "--tool", tool, "-o", fresh, two}).exitCode, 0);
  EXPECT_EQ(ReadBytes(again), ReadBytes(fresh));

  // A package without records is a package too.
  auto empty = ReadBytes(updater);
  // Five tool bytes and the terminator remain. Were this not recognised as a package, the old
  // terminator would stay in the output as if it belonged to the tool.
  empty.resize(ReadBytes(tool).size() + 4);
  WriteBytes(updater, empty);
  EXPECT_EQ(RunTool({"build", "--tool", updater, "-o", again, one}).exitCode, kExitFailed);
  ASSERT_EQ(RunTool({"build", "--tool", updater, "-o", again, one, "--replace"}).exitCode, 0);
  // Both files are tool, terminator, image and eight bytes of check word and trailer, so only the
  // image makes a difference: 32785 - 32768 + 8519 = 8536. A terminator left from the old package
  // would add four.
  EXPECT_EQ(ReadBytes(again).size(),
            ReadBytes(fresh).size() - ReadBytes(two).size() + ReadBytes(one).size());
}

// A package whose walk breaks off has no start to cut at: refused either way.
TEST_F(PackToolFiles, BuildRefusesAToolWithADamagedPackage) {
  ASSERT_EQ(Build().exitCode, 0);
  auto file = ReadBytes(updater);
  file[file.size() - (ReadBytes(one).size() + 8) - 2] ^= 0x55;  // trailer of record 2
  WriteBytes(updater, file);
  const std::string again = dir.File("again");
  for (const bool replace : {false, true}) {
    std::vector<std::string> args = {"build", "--tool", updater, "-o", again, two};
    if (replace) args.push_back("--replace");
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_NE(run.err.find("damaged package"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(again));
  }
}

// Signing appends a certificate table after the package: list and verify
// read the package before it. A tool that is signed already, or whose header
// names a table that is not there, is refused: sign after packing.
TEST_F(PackToolFiles, SignedUpdatersAreReadAndSignedToolsRefused) {
  const std::string pe = dir.File("isp.exe");
  WriteBytes(pe, test::MakePeFile(1501));
  ASSERT_EQ(RunTool({"build", "--tool", pe, "-o", updater, one, two}).exitCode, 0);
  auto file = ReadBytes(updater);
  // The table now lies between the package and the end of the file, so the walk has to begin where
  // the table starts and not at the last byte.
  test::AppendSignature(file);
  WriteBytes(updater, file);
  const ToolRun list = RunTool({"list", updater});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("end of package: 2 record(s)"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("code-signed: certificate table of 1432 bytes"), std::string::npos)
      << list.out;
  EXPECT_EQ(RunTool({"verify", updater}).exitCode, 0);

  const std::string again = dir.File("again");
  Bytes signedTool = test::MakePeFile(1501);
  test::AppendSignature(signedTool);
  Bytes falseDirectory = test::MakePeFile(1501);
  // Only the header entry is set, naming a table of 1432 bytes at 4096; nothing is appended to the
  // file.
  test::SetSecurityDirectory(falseDirectory, test::PeForm::kPe32Plus, 4096, 1432);
  for (const auto& [what, bytes] :
       {std::pair{"signed", signedTool}, std::pair{"a table past its end", falseDirectory}}) {
    SCOPED_TRACE(what);
    WriteBytes(pe, bytes);
    // The option gives way to an old package, not to a signature, so both runs must end alike.
    for (const bool replace : {false, true}) {
      std::vector<std::string> args = {"build", "--tool", pe, "-o", again, one};
      if (replace) args.push_back("--replace");
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.exitCode, kExitFailed);
      EXPECT_EQ(LineCount(run.err), 1);
      EXPECT_NE(run.err.find("sign the updater after packing"), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(again));
    }
  }
  // The signed updater itself, given as a tool, is refused for its signature.
  const ToolRun run = RunTool({"build", "--replace", "--tool", updater, "-o", again, one});
  EXPECT_NE(run.err.find("is code-signed"), std::string::npos) << run.err;
}

TEST_F(PackToolFiles, RecordCommandWritesTheEncipheredImage) {
  const std::string record = dir.File("modldr.rec");
  ASSERT_EQ(RunTool({"record", two, "-o", record}).exitCode, 0);
  const auto bytes = ReadBytes(record);
  const auto image = ReadBytes(two);
  // A record file holds the enciphered image and its check word but no trailer: four bytes more
  // than the image, not the eight that a record takes up inside an updater.
  ASSERT_EQ(bytes.size(), image.size() + 4);
  std::vector<std::uint8_t> deciphered(image.size());
  EXPECT_TRUE(DecipherRecord(bytes, static_cast<std::uint32_t>(bytes.size()), PackageSettings{},
                             deciphered));
  EXPECT_EQ(deciphered, image);
}

TEST_F(PackToolFiles, SettingsFileReplacesTheSecretsAndIsNeverShown) {
  const std::string ini = dir.File("secrets.ini");
  const std::string text = "[package]\nlength_mask = 0x0BADF00D\nkey_seed = 0x1234567\n";
  WriteBytes(ini, std::vector<std::uint8_t>(text.begin(), text.end()));
  const ToolRun build =
      RunTool({"build", "--settings", ini, "--tool", tool, "-o", updater, one, two});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const ToolRun withSettings = RunTool({"verify", updater, "--settings", ini});
  EXPECT_EQ(withSettings.exitCode, 0) << withSettings.err;
  const ToolRun withDefaults = RunTool({"list", updater});
  // The built-in settings cannot read this package, which shows that the values from the file were
  // really used to build it.
  EXPECT_EQ(withDefaults.exitCode, kExitFailed);
  for (const ToolRun& run : {build, withSettings, withDefaults}) {
    // The secrets are looked for in hexadecimal and in decimal: 0x0BADF00D is 195948557 and
    // 0x1234567 is 19088743. The failing run is searched as well, since error text could quote a
    // value.
    for (const std::string secret : {"BADF00D", "badf00d", "195948557", "1234567", "19088743"}) {
      EXPECT_EQ((run.out + run.err).find(secret), std::string::npos);
    }
  }
  EXPECT_EQ(RunTool({"verify", updater, "--settings", dir.File("missing.ini")}).exitCode,
            kExitFailed);
}

// A settings file is read whole or not at all: the built-in secrets never
// stand in for a file that cannot be used.
TEST_F(PackToolFiles, BadSettingsFilesAreRefusedWithFileLineAndKey) {
  const std::string ini = dir.File("secrets.ini");
  const struct {
    std::string text;
    std::string where;
  } cases[] = {
      {"[package]\nkey_seed = 010x\n", ini + ":2: key_seed: "},
      {"[package]\n; old\nlength_mask = 0x1FFFFFFFF\n", ini + ":3: length_mask: "},
      {"[package]\nkeyseed = 1\n", ini + ":2: keyseed: "},
      {"[serial]\nextra_ports = /dev/pts/3\n", ini + ":1: [serial]: "},
  };
  for (const auto& c : cases) {
    WriteBytes(ini, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    const ToolRun run = RunTool({"build", "--settings", ini, "--tool", tool, "-o", updater, one});
    EXPECT_EQ(run.exitCode, kExitFailed) << c.text;
    // Searching backwards from position 0 can match only at the start, so the message has to begin
    // with this text.
    EXPECT_EQ(run.err.rfind("isp-pack: " + c.where, 0), 0u) << run.err;
    EXPECT_EQ(LineCount(run.err), 1);
    // The rejected value must not be repeated: it may be a secret with a typing error in it.
    EXPECT_EQ(run.err.find("010x"), std::string::npos);
    EXPECT_FALSE(fs::exists(updater));
  }
  const ToolRun directory = RunTool({"list", tool, "--settings", dir.File("")});
  EXPECT_EQ(directory.exitCode, kExitFailed);
  EXPECT_NE(directory.err.find("is a directory"), std::string::npos) << directory.err;
  EXPECT_EQ(RunTool({"list", tool, "--settings", ""}).exitCode, kExitUsage);
}

TEST_F(PackToolFiles, ErrorsLeaveNoOutputBehind) {
  const std::string out = dir.File("out");
  const std::string big = dir.File("big.bin");
  WriteBytes(big, std::vector<std::uint8_t>(8193, 0x11));  // one byte over the C8 program area
  const std::string odd = dir.File("odd.bin");
  // One byte short of the 32768 of an A32 image, and the length of no other class either.
  WriteBytes(odd, std::vector<std::uint8_t>(32767, 0x00));
  // Bad option values, unusable inputs and outputs, and missing arguments are mixed here, so the
  // loop asks only for a nonzero exit code and not for a particular one.
  const std::vector<std::vector<std::string>> failing = {
      {"image", "--class", "Z9", "-o", out},
      {"image", "--class", "C8", "--data", big, "-o", out},
      {"image", "--class", "C8", "--data", dir.File("absent.bin"), "-o", out},
      {"image", "--class", "C8", "--kind", "9", "-o", out},
      {"image", "--class", "C8", "--text", std::string(33, 'T'), "-o", out},
      {"image", "--class", "C8", "--version", "1.5", "-o", out},
      {"image", "--class", "B24", "--options", "00000000000000", "-o", out},
      {"image", "--class", "C8", "-o", out, "--frobnicate"},
      {"image", "--class", "C8", "--settings", dir.File("absent.ini"), "-o", out},
      {"image", "--class", "C8", "-o", dir.File("no-such-dir/out")},
      {"build", "--tool", tool, "-o", out, one, odd},
      {"build", "--tool", tool, "-o", out, one, dir.File("absent.bin")},
      {"build", "--tool", dir.File("absent-tool"), "-o", out, one},
      {"build", "-o", out, one},
      {"record", odd, "-o", out},
      {"record", one},
      {"list", dir.File("absent")},
      {"verify"},
  };
  // Taken once the input files exist, so that a higher count afterwards means a failed command
  // left something behind, whatever its name.
  const auto before = dir.Entries();
  for (const auto& args : failing) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const ToolRun run = RunTool(args);
    EXPECT_NE(run.exitCode, 0) << shown;
    EXPECT_EQ(LineCount(run.err), 1) << shown << run.err;
    EXPECT_EQ(run.err.rfind("isp-pack: ", 0), 0u) << shown << run.err;
    EXPECT_FALSE(fs::exists(out)) << shown;
    EXPECT_EQ(dir.Entries().size(), before.size()) << shown;  // no temporary file left
  }
}

TEST_F(PackToolFiles, FailureKeepsAnExistingOutputUntouched) {
  const std::string out = dir.File("out");
  WriteBytes(out, {'o', 'l', 'd'});
  WriteBytes(dir.File("big.bin"), std::vector<std::uint8_t>(8193, 0x11));
  // The data is one byte too long, so the command fails with an output already in place. Opening
  // that output before the check would have emptied it.
  EXPECT_NE(RunTool({"image", "--class", "C8", "--data", dir.File("big.bin"), "-o", out}).exitCode,
            0);
  EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  // A successful run replaces it.
  EXPECT_EQ(RunTool({"image", "--class", "C8", "-o", out}).exitCode, 0);
  EXPECT_EQ(ReadBytes(out).size(), 8519u);
}

// An output name that holds something other than a regular file is refused
// and left as it was, as is an output that is one of the command's inputs:
// the rename would otherwise put a regular file in a device's or a link's
// place, or turn the tool itself into an updater.
TEST_F(PackToolFiles, OutputsThatAreNoRegularFileOrAnInputAreRefused) {
  // The link below points here. Writing through the link would change these bytes, while replacing
  // the link would leave them alone and change its type, so both are checked.
  const std::string victim = dir.File("victim");
  WriteBytes(victim, {'k', 'e', 'e', 'p'});
#ifndef _WIN32
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.File("link");
  fs::create_symlink(victim, link);
  // A stand-in for /dev/null with its device number; only root may make one.
  const std::string node = dir.File("null");
  // Without the right to make a device mknod fails, and only the device case is left out.
  const bool haveNode = mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
#else
  // FIFOs, device nodes and links for everybody are POSIX's.
  const bool haveNode = false;
  const std::string node;
#endif
  const std::string folder = dir.File("folder");
  fs::create_directory(folder);
  ASSERT_EQ(Build().exitCode, 0);

  // output is the path examined before and after the command in args. The two can be spelt
  // differently: ./isp names the same file as tool, which comparing the strings would miss.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string output;
  };
  std::vector<Case> cases = {
#ifndef _WIN32
      {"a FIFO", {"image", "--class", "C8", "-o", fifo}, fifo},
      {"a symbolic link", {"record", one, "-o", link}, link},
#endif
      {"a directory", {"image", "--class", "C8", "-o", folder}, folder},
      {"the tool", {"build", "--tool", tool, "-o", tool, one}, tool},
      {"the tool by another name", {"build", "--tool", tool, "-o", dir.File("./isp"), one}, tool},
      {"an image", {"build", "--tool", tool, "-o", two, one, two}, two},
      {"the record's image", {"record", one, "-o", one}, one},
  };
  if (haveNode) cases.push_back({"a device node", {"record", one, "-o", node}, node});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // symlink_status looks at the link itself, where status would follow it and report the regular
    // file behind it. Content is read only from regular files, as opening the FIFO would wait for
    // a writer.
    const fs::file_status before = fs::symlink_status(c.output);
    const std::vector<std::uint8_t> content =
        fs::is_regular_file(before) ? ReadBytes(c.output) : std::vector<std::uint8_t>{};
    const auto entries = dir.Entries();
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_NE(run.err.find("will not write"), std::string::npos) << run.err;
    EXPECT_EQ(fs::symlink_status(c.output).type(), before.type());
    if (fs::is_regular_file(before)) {
      EXPECT_EQ(ReadBytes(c.output), content);
    }
    EXPECT_EQ(dir.Entries(), entries);
  }
  EXPECT_EQ(ReadBytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  if (haveNode) {
    EXPECT_TRUE(fs::is_character_file(node));
  }
}

// An input that is there but is no regular file is named for what it is;
// a FIFO is never opened, so nothing waits for a writer.
TEST_F(PackToolFiles, InputsThatAreNoRegularFileSayWhatTheyAre) {
#ifndef _WIN32
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
  const std::string out = dir.File("out");
  // said is the part of the message that tells the kind of input. A name with nothing behind it
  // has to read differently from a file of the wrong kind.
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"record", dir.File("."), "-o", out}, "is a directory"},
#ifndef _WIN32
      {{"record", fifo, "-o", out}, "is a FIFO"},
      {{"image", "--class", "C8", "--data", fifo, "-o", out}, "is a FIFO"},
#endif
      {{"list", dir.File("absent")}, "no such file"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, kExitFailed) << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

// The tool must be an executable program; an image or a script given by
// mistake is refused. A Windows program needs no execute permission, which
// only the systems running ELF programs keep.
TEST_F(PackToolFiles, ToolThatIsNoExecutableProgramIsRefused) {
  // The script has execute permission, so its refusal shows that permission alone is not enough:
  // the content must be a program's too.
  const std::string script = dir.File("script");
  WriteBytes(script, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
  fs::permissions(script, fs::perms::owner_all);
  const std::string elf = dir.File("elf");
  // Accepted below although it is just the first seven bytes of an ELF header, so a complete
  // program is not asked for.
  WriteBytes(elf, {0x7f, 'E', 'L', 'F', 2, 1, 1});
  fs::permissions(elf, fs::perms::owner_all);
  const std::string plainElf = dir.File("plain-elf");
  // The same bytes as elf, so only the missing execute permission decides between the two.
  WriteBytes(plainElf, {0x7f, 'E', 'L', 'F', 2, 1, 1});
  fs::permissions(plainElf, fs::perms::owner_read | fs::perms::owner_write);
  const std::string plainExe = dir.File("plain.exe");
  WriteBytes(plainExe, {'M', 'Z', 0x90, 0x00, 0x03});
  fs::permissions(plainExe, fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    std::string tool;
    bool refused;
  } cases[] = {
      {one, true},      {script, true}, {elf, false}, {tool, false}, {plainExe, false},
#ifndef _WIN32
      {plainElf, true},
#endif
  };
  for (const auto& c : cases) {
    // An accepted case leaves updater behind and the next accepted one replaces it, so nothing is
    // cleaned up in between.
    const ToolRun run = RunTool({"build", "--tool", c.tool, "-o", updater, one});
    EXPECT_EQ(run.exitCode, c.refused ? kExitFailed : kExitOk) << c.tool << run.err;
    if (c.refused) {
      EXPECT_NE(run.err.find("--tool"), std::string::npos) << run.err;
    }
  }
}

TEST(PackTool, HelpAndUsage) {
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("isp-pack COMMAND"), std::string::npos);
  const ToolRun none = RunTool({});
  EXPECT_EQ(none.exitCode, kExitUsage);
  EXPECT_EQ(LineCount(none.err), 1);
}

// The built program; the build passes its path. A cross build's path is the
// build machine's: under Wine a path from the root lies on the current drive.
std::string PackToolBinary() {
#ifdef _WIN32
  // The quotes keep a path with spaces in one piece for the command shell.
  return "\"" + fs::absolute(ISP_PACK_BINARY).string() + "\"";
#else
  return ISP_PACK_BINARY;
#endif
}

TEST(PackToolBinary, ExitCodesOfTheProgram) {
  const std::string binary = PackToolBinary();
  TempDir dir;
  const std::string image = dir.File("c8.bin");
  // The commands share these two files, and > empties them first. At the end err.txt therefore
  // holds only the message of the last command, the verify of a missing file.
  const std::string quiet = " >" + dir.File("out.txt") + " 2>" + dir.File("err.txt");
  EXPECT_EQ(std::system((binary + " image --class C8 -o " + image + quiet).c_str()), 0);
  EXPECT_EQ(ReadBytes(image).size(), 8519u);
  const int bad = std::system((binary + " image --class Q1 -o " + dir.File("x") + quiet).c_str());
  const int missing = std::system((binary + " verify " + dir.File("absent") + quiet).c_str());
#ifdef _WIN32
  // The system's command shell gives the exit code itself.
  EXPECT_EQ(bad, kExitUsage);
  EXPECT_EQ(missing, kExitFailed);
#else
  // std::system returns a wait status here, not the exit code. WEXITSTATUS means something only
  // when WIFEXITED tells that the program ended by itself and was not killed by a signal.
  EXPECT_TRUE(WIFEXITED(bad) && WEXITSTATUS(bad) == kExitUsage);
  EXPECT_TRUE(WIFEXITED(missing) && WEXITSTATUS(missing) == kExitFailed);
#endif
  const auto err = ReadBytes(dir.File("err.txt"));
  EXPECT_EQ(std::string(err.begin(), err.end()).rfind("isp-pack: ", 0), 0u);
}

}  // namespace
}  // namespace isp::pack
