/*
 * Loads enciphered program records from a package at the end of an executable, or from a resource
 * store, and checks what ends up in LoadedProgram. A typical test makes an image, enciphers it
 * with Record, appends it with Package, writes the file with WriteExe and then calls Load. The
 * fields of the fixture are the shared state: progIndex goes in as the record number and comes out
 * as the result, and settings, arguments and queued choices must be in place before the load that
 * uses them.
 */
#include "package/package_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>

#include "package/identification.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

using test::Bytes;

// Kind 3 carries a device code, so these images normally load without a question. BuildHeader
// refuses a language for this kind, hence kNoLanguage.
HeaderFields Kind3(std::uint8_t device, std::string text = "MAIN") {
  return {3, device, "1.00", "2026-01-01", std::move(text), kNoLanguage};
}

class PackageLoaderTest : public ::testing::Test {
 protected:
  PackageLoaderTest() {
    settings.markerPath = dir.Path("test.cfg").string();  // absent: test mode off
    for (std::size_t i = 0; i < executable.size(); ++i)
      executable[i] = static_cast<std::uint8_t>(i * 7);
  }

  // Uses the settings as they are at the time of the call, so a test that changes a secret decides
  // by the order of its lines whether the record is made with the old or the new one.
  Bytes Record(const Bytes& image) const { return test::EncipherRecord(image, settings); }
  Bytes Package(const std::vector<Bytes>& records) const {
    return test::AppendPackage(executable, records, settings);
  }
  // Also points exePath at the new file, so the next Load reads it.
  std::string WriteExe(const Bytes& file) { return exePath = dir.Write("isp.exe", file); }

  // A new loader is made for each load, so changes to settings, exePath and arguments between
  // loads take effect.
  PackageLoader Loader() {
    PackageLoader loader(settings, exePath, resources, op, arguments);
    loader.SetClearStatusPanel([this] { ++panelClears; });
    return loader;
  }
  void Load(std::uint16_t index) {
    program.progIndex = index;
    // An empty resource name selects the package in the executable, and the record number travels
    // in progIndex.
    Loader().OpenFile(program, "", 0);
  }
  void LoadResource(const std::string& name, std::int32_t length) {
    Loader().OpenFile(program, name, length);
  }
  // What a previous load left, to see what a load keeps.
  void MarkPrevious() {
    program.lverText = "previous";
    program.devType = 7;
    program.hdrDevType = 7;
    // Neither this class nor the card address below is the value a load resets to (kA32 and 255),
    // so the reset can be seen.
    program.imageClass = ImageClass::kC8;
    program.cardAddr = 1;
    program.progFile = "previous.exe";
  }
  bool Failed() const {
    // A read failure sets all three. A record number past the end also gives index 0 but keeps the
    // old text and device, so the index alone does not tell the two apart.
    return program.progIndex == 0 && program.lverText == kFileReadError && program.devType == 0;
  }

  PackageSettings settings;
  test::TempDir dir;
  test::ScriptedOperator op;
  MemoryResourceStore resources;
  std::vector<std::string> arguments;
  LoadedProgram program;
  Bytes executable = Bytes(3000);
  // Needs dir to be constructed already, so it must stay declared after it.
  std::string exePath = dir.Path("isp.exe").string();
  int panelClears = 0;
};

TEST_F(PackageLoaderTest, EveryClassRoundTrips) {
  for (const auto& info : AllImageClasses()) {
    SCOPED_TRACE(std::string(info.name));
    const Bytes image =
        test::MakeImage(info.id, Kind3(58, std::string(info.name)), info.recordLength);
    WriteExe(Package({Record(image)}));
    Load(1);
    EXPECT_EQ(program.progIndex, 1);
    EXPECT_EQ(program.imageClass, info.id);
    // The buffer is larger than most images, so the comparison runs over the length of the image
    // and ignores what follows.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), program.imageBuf.begin()));
    EXPECT_EQ(program.devType, 58);
    EXPECT_EQ(program.hdrDevType, 58);
    // The label is the catalogue name of the device, a line break, and the header text with its
    // padding blanks removed.
    EXPECT_EQ(program.lverText, "LCD keypad M01\r\n v1.00 2026-01-01 " + std::string(info.name));
    EXPECT_EQ(program.progFile, exePath);
    EXPECT_EQ(program.cardAddr, 255);
  }
  EXPECT_TRUE(op.requests.empty());
}

TEST_F(PackageLoaderTest, LargestClassFillsTheBufferToItsImageEnd) {
  const Bytes image = test::MakeImage(ImageClass::kB504, Kind3(2));
  WriteExe(Package({Record(image)}));
  // A marker value to reveal writes past the image: the image takes 532,288 of the 532,480 bytes,
  // and the last 192 must still read 0xEE.
  std::fill(program.imageBuf.begin(), program.imageBuf.end(), 0xEE);
  Load(1);
  // Stops the test here if the size is wrong, because the fixed indexes below would then run
  // outside the buffer.
  ASSERT_EQ(program.imageBuf.size(), 532480u);
  ASSERT_EQ(program.progIndex, 1);
  EXPECT_EQ(program.imageBuf[532287], image.back());
  EXPECT_TRUE(std::all_of(program.imageBuf.begin() + 532288, program.imageBuf.end(),
                          [](std::uint8_t b) { return b == 0xEE; }));
}

TEST_F(PackageLoaderTest, WalkPastTheRecordsChangesOnlyIndexClassAndCard) {
  WriteExe(Package({Record(test::MakeImage(ImageClass::kC8, Kind3(1))),
                    Record(test::MakeImage(ImageClass::kC28, Kind3(2)))}));
  // Records count from 1, so 0 is as much out of range as 3, the first number after the two
  // records.
  for (std::uint16_t index : {0, 3, 4, 60000}) {
    SCOPED_TRACE(index);
    MarkPrevious();
    Load(index);
    EXPECT_EQ(program.progIndex, 0);
    EXPECT_EQ(program.imageClass, ImageClass::kA32);
    EXPECT_EQ(program.cardAddr, 255);
    EXPECT_EQ(program.lverText, "previous");
    EXPECT_EQ(program.devType, 7);
    EXPECT_EQ(program.hdrDevType, 7);
    EXPECT_EQ(program.progFile, "previous.exe");
  }
  // No record was loaded, so the status panel is left as it was.
  EXPECT_EQ(panelClears, 0);
}

TEST_F(PackageLoaderTest, OneRecordPackage) {
  WriteExe(Package({Record(test::MakeImage(ImageClass::kC56, Kind3(5)))}));
  Load(1);
  EXPECT_EQ(program.progIndex, 1);
  EXPECT_EQ(program.lverText, "tester M05\r\n v1.00 2026-01-01 MAIN");
  // Running off the end does not wipe the program loaded before it: the label stays and the panel
  // count remains at one.
  Load(2);
  EXPECT_EQ(program.progIndex, 0);
  EXPECT_EQ(program.lverText, "tester M05\r\n v1.00 2026-01-01 MAIN");
  EXPECT_EQ(panelClears, 1);
}

TEST_F(PackageLoaderTest, LaterRecordsLieFurtherFromTheEnd) {
  WriteExe(Package({Record(test::MakeImage(ImageClass::kC8, Kind3(1))),
                    Record(test::MakeImage(ImageClass::kA32, Kind3(2))),
                    Record(test::MakeImage(ImageClass::kC8, Kind3(3)))}));
  // Out of order, so each load has to find its record afresh instead of going on from the last.
  // Device codes equal record numbers, which makes a wrong record visible, and the mixed lengths
  // make a wrong step miss.
  for (std::uint16_t index : {3, 1, 2}) {
    Load(index);
    EXPECT_EQ(program.progIndex, index);
    EXPECT_EQ(program.devType, index);
  }
}

// Changes a package file and tells what the load of record 1 must do.
struct Damage {
  const char* name;
  // A plain function pointer accepts only lambdas without captures, which is why the settings are
  // passed in.
  void (*apply)(Bytes& file, const PackageSettings& settings);
};

void PutWord(Bytes& file, std::size_t at, std::uint32_t word) {
  // Overwrites bytes in place and never grows the file, so the whole word must fit at this offset.
  const Bytes bytes = test::WordBytes(word);
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST_F(PackageLoaderTest, DamagedRecordsAndFilesFailCleanly) {
  // The file ends with the enciphered image of 32,768 bytes, a check word of 4 bytes and a masked
  // length word of 4 bytes. The length counts image and check word, 32,772 in all. So size - 8 is
  // the first byte of the check word, size - 9 the last enciphered byte and size - 8 - 32768 the
  // first one.
  const Bytes good = Package({Record(test::MakeImage(ImageClass::kA32, Kind3(1)))});
  const Damage cases[] = {
      {"bit of the check word", [](Bytes& f, const PackageSettings&) { f[f.size() - 8] ^= 0x10; }},
      {"bit of the last enciphered byte",
       [](Bytes& f, const PackageSettings&) { f[f.size() - 9] ^= 0x01; }},
      {"bit of the first enciphered byte",
       [](Bytes& f, const PackageSettings&) { f[f.size() - 8 - 32768] ^= 0x80; }},
      {"length 32,771 (not a class)",
       [](Bytes& f, const PackageSettings& s) {
         f.erase(f.end() - 5);  // one byte less of the check word
         // The length agrees with the shortened record, so the load has to fail because 32,771
         // belongs to no class.
         PutWord(f, f.size() - 4, 32771 ^ s.lengthMask);
       }},
      {"length beyond the start of the file",
       [](Bytes& f, const PackageSettings& s) {
         // Only size - 4 bytes lie before the length word, so this length is too large by exactly
         // one.
         PutWord(f, f.size() - 4, static_cast<std::uint32_t>(f.size() - 3) ^ s.lengthMask);
       }},
      {"length 0xFFFFFFFF",
       [](Bytes& f, const PackageSettings& s) {
         // The largest length a word can hold, where adding to it or reading it as signed would
         // wrap.
         PutWord(f, f.size() - 4, 0xFFFFFFFFu ^ s.lengthMask);
       }},
      {"front of the file cut off",
       [](Bytes& f, const PackageSettings&) { f.erase(f.begin(), f.end() - 1000); }},
      {"file of two bytes", [](Bytes& f, const PackageSettings&) { f.resize(2); }},
      {"empty file", [](Bytes& f, const PackageSettings&) { f.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = good;
    c.apply(file, settings);
    WriteExe(file);
    MarkPrevious();
    Load(1);
    EXPECT_TRUE(Failed()) << program.lverText;
    // A failed package load leaves the old file name, unlike a failed resource load, which clears
    // it.
    EXPECT_EQ(program.progFile, "previous.exe");
    EXPECT_EQ(program.cardAddr, 255);
  }
}

TEST_F(PackageLoaderTest, MissingExecutableFails) {
  exePath = dir.Path("no-such.exe").string();
  Load(1);
  EXPECT_TRUE(Failed());
}

TEST_F(PackageLoaderTest, FailedRecordKeepsTheClassOfItsLength) {
  Bytes file = Package({Record(test::MakeImage(ImageClass::kC130, Kind3(1)))});
  // Hits the last byte of the check word and leaves the length word intact, so the class is
  // already known when the record fails.
  file[file.size() - 5] ^= 0x01;
  WriteExe(file);
  Load(1);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(program.imageClass, ImageClass::kC130);
}

TEST_F(PackageLoaderTest, WrongSecretsFailEveryRecord) {
  WriteExe(Package({Record(test::MakeImage(ImageClass::kC8, Kind3(1)))}));
  // The file on disk keeps the original secrets; only the reader's copy changes. The second XOR
  // with 1 restores the seed, so each secret is tried alone.
  settings.keySeed ^= 1;
  Load(1);
  EXPECT_TRUE(Failed());
  settings.keySeed ^= 1;
  // Flips bit 16 of the decoded length, which moves it by 65,536.
  settings.lengthMask ^= 0x00010000;
  Load(1);
  EXPECT_TRUE(Failed());
}

TEST_F(PackageLoaderTest, ResourceRecordLoadsAsA32AndIsIdentifiedByItsTail) {
  Bytes image = test::MakeImage(ImageClass::kA32, 7);
  test::MakeHeaderless(image, FindByVersionCode(0x8106)->tailCheck, settings);
  resources.Add("MODLDR", Record(image));
  program.progFile = "previous.exe";
  program.progIndex = 1;
  // Without a header nothing names the device, so the loader has to ask.
  op.choices.push_back(40);

  // The lower-case name must find MODLDR. The length is the image of 32,768 bytes plus the 4-byte
  // check word; a resource record has no length word of its own, so the caller states it.
  LoadResource("modldr", 32772);
  EXPECT_EQ(program.imageClass, ImageClass::kA32);
  EXPECT_EQ(program.progDesc, (ProgramDescription{0, DescKind::kVersionOnly, "1.06 24MHz"}));
  EXPECT_TRUE(program.is24MHz);
  EXPECT_EQ(program.devType, 40);
  EXPECT_EQ(program.lverText, "GSM module M40 (SIM300)\r\n v1.06");
  // A resource does not come from a package file, so the old file name is cleared, while progIndex
  // stays as the caller set it.
  EXPECT_EQ(program.progFile, "");
  EXPECT_EQ(program.progIndex, 1);
  EXPECT_EQ(op.requests.size(), 1u);
  EXPECT_EQ(panelClears, 0);
}

TEST_F(PackageLoaderTest, BadResourceLoadsFail) {
  const Bytes record = Record(test::MakeImage(ImageClass::kA32, Kind3(1)));
  Bytes shortRecord = record;
  shortRecord.resize(record.size() - 1);
  Bytes damaged = record;
  damaged[100] ^= 0x04;
  resources.Add("GOOD", record);
  resources.Add("SHORT", shortRecord);
  resources.Add("DAMAGED", damaged);

  const struct {
    const char* name;
    // Wrong lengths are zero, negative, one byte short, and 65540, which is 32,768 more than the
    // stored record has.
    std::int32_t length;
  } cases[] = {
      {"MISSING", 32772}, {"GOOD", 32771},    {"GOOD", 0},     {"GOOD", -32772},
      {"SHORT", 32772},   {"DAMAGED", 32772}, {"GOOD", 65540},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
    program.progFile = "previous.exe";
    // Set again for each case, because a failure leaves 0 here and the next one could not be told
    // from it.
    program.progIndex = 1;
    LoadResource(c.name, c.length);
    EXPECT_TRUE(Failed());
    EXPECT_EQ(program.progFile, "");
  }
  // The same record loads once the length is right, so the failures above came from the request
  // and left nothing behind.
  LoadResource("good", 32772);
  EXPECT_EQ(program.devType, 1);
}

TEST_F(PackageLoaderTest, HeaderAtTheEndOfAnAImageNeedsNoTail) {
  // A kind 1 header at the end, and a tail that names a 12 MHz version.
  Bytes image = test::MakeImage(ImageClass::kA32, {1, 0, "3.33", "", "", kNoLanguage});
  // Runs after the header is in place, because later changes to the tail would alter the check it
  // has just been solved for.
  test::SolveTail(image, FindByVersionCode(0x0105)->tailCheck, settings);
  WriteExe(Package({Record(image)}));
  op.choices.push_back(255);
  Load(1);
  EXPECT_EQ(program.progDesc, (ProgramDescription{0, DescKind::kHeaderText, "3.33"}));
  // The tail says 12 MHz, so true here shows that the header decided and the table was not
  // followed.
  EXPECT_TRUE(program.is24MHz);
  // The 12MHz in this label belongs to the catalogue name of device 255 and says nothing about
  // is24MHz.
  EXPECT_EQ(program.lverText, "Other 12MHz device M255\r\n v3.33");
  EXPECT_EQ(program.hdrDevType, 0);
}

TEST_F(PackageLoaderTest, SecondHeaderOfAnA64ImageDescribesIt) {
  Bytes image = test::MakeImage(ImageClass::kA64, 3);
  test::PutHeader(image, image.size() - 192, {4, 58, "1.07", "2026-02-02", "SECOND", 1});
  // Clears the kind byte of the header in the last 64 bytes, so that the one 192 bytes from the
  // end has to serve.
  image[image.size() - 64] = 0;
  WriteExe(Package({Record(image)}));
  // Starts false so that the true expected below must come from the load.
  program.is24MHz = false;
  Load(1);
  EXPECT_EQ(program.devType, 58);
  EXPECT_EQ(program.progLang, 1);
  EXPECT_TRUE(program.is24MHz);
  EXPECT_EQ(program.lverText, "LCD keypad M01\r\n v1.07 2026-02-02 SECOND");
  EXPECT_TRUE(op.requests.empty());
}

TEST_F(PackageLoaderTest, HeaderlessImagesByTheTable) {
  const struct {
    const char* name;
    std::uint16_t tail;
    ProgramDescription desc;
    bool clock24;
    const char* label;
  } cases[] = {
      {"1.05 at 12 MHz",
       FindByVersionCode(0x0105)->tailCheck,
       {0, DescKind::kVersionOnly, "1.05 12MHz"},
       false,
       "Other 24MHz device M254\r\n v1.05"},
      {"1.05 at 24 MHz",
       FindByVersionCode(0x8105)->tailCheck,
       {0, DescKind::kVersionOnly, "1.05 24MHz"},
       true,
       "Other 24MHz device M254\r\n v1.05"},
      {"prototype",
       PrototypeEntry()->tailCheck,
       {0, DescKind::kPrototype, "prototype"},
       true,
       "Other 24MHz device M254\r\n???"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = test::MakeImage(ImageClass::kA32, 11);
    test::MakeHeaderless(image, c.tail, settings);
    WriteExe(Package({Record(image)}));
    op.choices.push_back(254);
    Load(1);
    EXPECT_EQ(program.progDesc, c.desc);
    EXPECT_EQ(program.is24MHz, c.clock24);
    EXPECT_EQ(program.progLang, kNoLanguage);
    // The label gives the version without the clock, so 1.05 at 12 MHz and at 24 MHz read the
    // same; is24MHz and progDesc keep the difference.
    EXPECT_EQ(program.lverText, c.label);
    EXPECT_EQ(program.devType, 254);
    EXPECT_EQ(program.hdrDevType, 0);
  }
  // Requests are not cleared between cases, so this is one question for each of the three.
  EXPECT_EQ(op.requests.size(), 3u);
}

TEST_F(PackageLoaderTest, OtherClassesLeaveTheClockAlone) {
  Bytes image = test::MakeImage(ImageClass::kB24, 4);
  image[ClassInfo(ImageClass::kB24).headerOffset] = 0;  // invalid header
  WriteExe(Package({Record(image)}));
  program.is24MHz = false;
  op.choices.push_back(2);
  Load(1);
  // An A32 image that nothing identifies ends with the clock at 24 MHz; for this class the flag
  // must keep the value set above.
  EXPECT_FALSE(program.is24MHz);
  EXPECT_EQ(program.progDesc.kind, DescKind::kUnknown);
  EXPECT_EQ(program.lverText, "panel M02\r\n???");
}

TEST_F(PackageLoaderTest, LabelOfTheLoadedProgram) {
  const struct {
    const char* name;
    HeaderFields header;
    std::optional<int> choice;
    const char* label;
    std::uint8_t devType;
  } cases[] = {
      {"trailing blanks removed", Kind3(58, "ab  c"), std::nullopt,
       "LCD keypad M01\r\n v1.00 2026-01-01 ab  c", 58},
      {"code outside the catalogue", Kind3(38, "X"), std::nullopt, "???\r\n v1.00 2026-01-01 X", 0},
      {"kind 2 chosen by hand",
       {2, 0, "2.10", "2024-13-45", "", kNoLanguage},
       36,
       "GSM module M25 (GM47)\r\n v2.10 2024-13-45",
       36},
      {"empty text", Kind3(1, ""), std::nullopt, "LCD keypad M01\r\n v1.00 2026-01-01", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExe(Package({Record(test::MakeImage(ImageClass::kC28, c.header))}));
    op.requests.clear();
    if (c.choice) op.choices.push_back(c.choice);
    Load(1);
    EXPECT_EQ(program.lverText, c.label);
    EXPECT_EQ(program.devType, c.devType);
    EXPECT_EQ(op.requests.size(), c.choice ? 1u : 0u);
    EXPECT_EQ(program.progIndex, 1);
    EXPECT_EQ(program.progFile, exePath);
  }
}

TEST_F(PackageLoaderTest, DeviceChoiceAndItsCancel) {
  WriteExe(
      Package({Record(test::MakeImage(ImageClass::kC8, {1, 0, "1.01", "", "", kNoLanguage}))}));
  // An empty choice stands for a cancel. The record itself was read, so progIndex stays 1, but
  // label, device and file name end up empty.
  op.choices.push_back(std::nullopt);
  Load(1);
  ASSERT_EQ(op.requests.size(), 1u);
  EXPECT_EQ(op.requests[0].caption, "Choose device");
  EXPECT_EQ(program.lverText, "");
  EXPECT_EQ(program.devType, 0);
  EXPECT_EQ(program.progFile, "");
  EXPECT_EQ(program.progIndex, 1);
  EXPECT_FALSE(program.manualDevSet);

  op.choices.push_back(59);
  Load(1);
  EXPECT_EQ(program.devType, 59);
  // The header gave no device; the choice is kept in manualDev and does not pass for header data.
  EXPECT_EQ(program.hdrDevType, 0);
  EXPECT_EQ(program.manualDev, 59);
  EXPECT_TRUE(program.manualDevSet);
  EXPECT_EQ(program.lverText, "card M14\r\n v1.01");
  EXPECT_EQ(program.progFile, exePath);
}

TEST_F(PackageLoaderTest, TestModeOverrideOfTheDeviceType) {
  WriteExe(Package({Record(test::MakeImage(ImageClass::kC8, Kind3(58)))}));
  const struct {
    std::vector<std::string> args;
    bool marker;
    // An override needs both the marker file and exactly one argument that is OVERWRITE or RST in
    // any letter case. A second argument or a trailing blank is enough to prevent it.
    bool overrides;
  } cases[] = {
      {{"overwrite"}, false, false},     {{"OVERWRITE"}, true, true}, {{"rSt"}, true, true},
      {{"OVERWRITE", "x"}, true, false}, {{"AUTO"}, true, false},     {{}, true, false},
      {{"OVERWRITE "}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.args.empty() ? std::string("no argument") : c.args[0]) + " marker " +
                 std::to_string(c.marker));
    std::filesystem::remove(settings.markerPath);
    if (c.marker) dir.WriteText("test.cfg", settings.markerContent);
    arguments = c.args;
    // A device chosen by hand is remembered in the program, so without this reset one case would
    // answer for the next.
    program = LoadedProgram{};
    op.requests.clear();
    // Replaces the list instead of adding to it, because cases without a question leave their
    // choice unused.
    op.choices = {5};

    Load(1);
    EXPECT_EQ(program.overwriteMode, c.overrides);
    // The override changes devType alone; the code read from the header stays visible.
    EXPECT_EQ(program.hdrDevType, 58);
    EXPECT_EQ(program.devType, c.overrides ? 5 : 58);
    EXPECT_EQ(op.requests.size(), c.overrides ? 1u : 0u);

    // Once chosen by hand, later loads take that device without asking.
    Load(1);
    EXPECT_EQ(program.devType, c.overrides ? 5 : 58);
    EXPECT_EQ(op.requests.size(), c.overrides ? 1u : 0u);
  }
}

// A resource store whose reads throw, as one over a file may.
class ThrowingStore : public ResourceStore {
 public:
  explicit ThrowingStore(std::function<void()> fail) : fail_(std::move(fail)) {}
  std::optional<std::vector<std::uint8_t>> Find(const std::string&) const override {
    fail_();
    // Needed for the return type; the functions used in the test all throw before this point.
    return std::nullopt;
  }

 private:
  std::function<void()> fail_;
};

TEST_F(PackageLoaderTest, OnlyReadErrorsBecomeFileReadError) {
  const struct {
    const char* name;
    std::function<void()> fail;
    bool isReadError;
  } cases[] = {
      {"stream failure", [] { throw std::ios_base::failure("read"); }, true},
      {"file system error",
       [] {
         throw std::filesystem::filesystem_error("read", std::make_error_code(std::errc::io_error));
       },
       true},
      {"out of memory", [] { throw std::bad_alloc(); }, false},
      {"broken invariant", [] { throw std::out_of_range("index"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the loader that reads from it, so that it is destroyed after it.
    const ThrowingStore store(c.fail);
    const PackageLoader loader(settings, exePath, store, op);
    program = LoadedProgram{};
    program.progIndex = 1;
    if (c.isReadError) {
      EXPECT_NO_THROW(loader.OpenFile(program, "MODLDR", 32772));
      EXPECT_TRUE(Failed());
    } else {
      // Running out of memory or a bad index says nothing about the file, so it must reach the
      // caller instead of being reported as a read error.
      EXPECT_ANY_THROW(loader.OpenFile(program, "MODLDR", 32772));
    }
  }
}

// Throws std::runtime_error, a base class of both read errors tested above, so a handler wide
// enough to catch that base around the whole load would swallow it.
class ThrowingOperator : public Operator {
 public:
  bool AskUser(const std::string&, AskKind) override { return false; }
  std::optional<int> ChooseItem(const ChoiceRequest&) override { throw std::runtime_error("x"); }
};

TEST_F(PackageLoaderTest, OperatorErrorsAreNotTheRecords) {
  WriteExe(
      Package({Record(test::MakeImage(ImageClass::kC8, {1, 0, "1.01", "", "", kNoLanguage}))}));
  ThrowingOperator thrower;
  const PackageLoader loader(settings, exePath, resources, thrower);
  program.progIndex = 1;
  EXPECT_THROW(loader.OpenFile(program, "", 0), std::runtime_error);
  EXPECT_NE(program.lverText, kFileReadError);
}

// Settings made for another package's secrets read that package; the
// resource records built into the executable keep the built-in secrets.
TEST_F(PackageLoaderTest, ResourceRecordsKeepTheBuiltInSecrets) {
  const PackageSettings builtIn;
  // Both seeds change before any record is made, so Package and Record use the new secrets and
  // only builtIn keeps the defaults.
  settings.keySeed ^= 0x00A50000;
  settings.sumSeed ^= 0x5A;
  const Bytes image = test::MakeImage(ImageClass::kA32, Kind3(12));
  WriteExe(Package({Record(image)}));
  resources.Add("BUILTIN", test::EncipherRecord(image, builtIn));
  resources.Add("SETTINGS", Record(image));

  Load(1);
  EXPECT_EQ(program.progIndex, 1);
  EXPECT_EQ(program.devType, 12);
  LoadResource("BUILTIN", 32772);
  EXPECT_EQ(program.devType, 12);
  EXPECT_NE(program.lverText, kFileReadError);
  LoadResource("SETTINGS", 32772);
  // Right for the package, yet unreadable as a resource, although it holds the same image.
  EXPECT_TRUE(Failed());
}

}  // namespace
}  // namespace isp
