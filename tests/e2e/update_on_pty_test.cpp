// The updater's main job as a production script meets it, in real time: an
// updater built by the packaging tool, started as "--console --port PTY
// FULLAUTO" against the device simulator on a pseudo-terminal, updates a
// device that holds an older program and then finds the same program there.
// One device type stands for each way of reaching a loader that the device
// entry table holds: its wire form, its entry and the class of its image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "e2e_support.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

// A run that waits for somebody who is not there ends here and fails.
constexpr int kRunLimitSeconds = 300;
// Program data from the start of the image. The rest stays erased, and
// erased blocks are not sent (but in the classes with option bytes, which are
// written whole), so the write takes seconds.
constexpr std::size_t kProgramBytes = 4096;
// When the simulated operator runs the service function that starts the
// loader: the updater is waiting for its prompt by then.
constexpr int kServiceFunctionAfterMs = 1000;

// What has to happen at the device before a run can reach its loader.
enum class OperatorAct {
  kNone,             // the updater's entry reaches the application
  kPowerCycle,       // the device is switched off and on
  kServiceFunction,  // the operator starts the loader from the service menu
};

// One device of the table: the type that stands for its combination.
struct Device {
  std::uint8_t type;
  WireForm wire;
  EntryMethod method;  // of the entry the run takes
  bool restartMode;    // the run enters by a power cycle whatever the operator chose
  OperatorAct act;
  ImageClass imageClass;
};

// Names in the order of the enumerations.
constexpr std::array<const char*, 3> kWireNames = {"Plain", "Hex", "Gateway"};
constexpr std::array<const char*, 16> kMethodNames = {
    "None",          "Listen",     "Phrase",   "SpeedSearch", "Handshake", "ModemPhrase",
    "RetriedPhrase", "HexCommand", "Ethernet", "Usb",         "EntryA",    "Table",
    "Tester",        "Card",       "Key",      "KeyGroup"};
static_assert(kMethodNames.size() == std::variant_size_v<EntryArgs>);

std::string NameOf(const Device& d) {
  return std::string(kWireNames[static_cast<std::size_t>(d.wire)]) + "_" +
         (d.restartMode ? "PowerCycle" : "") + kMethodNames[static_cast<std::size_t>(d.method)] +
         "_" + std::string(ClassInfo(d.imageClass).name) + "_Type" + std::to_string(d.type);
}

void PrintTo(const Device& d, std::ostream* os) {
  *os << NameOf(d);
}

// Every run here is a FULLAUTO run, which some types enter by a power cycle.
OperatorAct ActBefore(const DeviceEntry& row) {
  if (RestartForced(row, true)) return OperatorAct::kPowerCycle;
  if (std::holds_alternative<ListenEntry>(row.off.args)) return OperatorAct::kServiceFunction;
  // An application that hears nothing on the line: only a power cycle starts the loader.
  if (row.appListen.divisor == 0) return OperatorAct::kPowerCycle;
  return OperatorAct::kNone;
}

// The divisor of the speed that a row's loader works at once the run has
// raised it as far as it goes.
std::uint8_t WorkingDivisor(const DeviceEntry& row, bool restartMode) {
  if (row.fastSpeed) return row.fastSpeed->divisor;
  if (row.firstSpeedUp) return row.firstSpeedUp->divisor;
  return restartMode ? row.restartDivisor : row.loaderDivisor;
}

// Every run compares the whole program area block by block: below 19200
// bit/s that takes minutes for the largest classes (the 4096 blocks of D512
// at 4800 bit/s, once to verify and once to find the same), so such loaders
// get the smallest class of their letter, and A32 instead of D512.
constexpr std::uint8_t kSlowestDivisorForAnyClass = 6;

// The rows do not fix a class, so the letters go round the rows taken by
// wire form and then by code: the few rows of the rarer wire forms follow
// each other and so meet different letters. Each letter goes round its own
// classes. Types with a random tail put random bytes into their image before
// writing it, which only a loader that checks blocks by their check can
// verify: they keep family-A classes. Of the rows of one combination the one whose
// loader is fastest stands for it. Direct wiring of a gateway type is not
// among the wire forms: only the window's port dialog offers it (in test
// mode), so no command line reaches it.
std::vector<Device> OneDevicePerCombination() {
  std::vector<const DeviceEntry*> rows;
  for (const DeviceEntry& row : DeviceEntryTable()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const DeviceEntry* a, const DeviceEntry* b) {
    return a->wireForm < b->wireForm;
  });
  constexpr std::size_t kLetters = 4;
  std::array<std::vector<ImageClass>, kLetters> classesOf;  // smallest first
  for (const ImageClassInfo& info : AllImageClasses()) {
    classesOf[static_cast<std::size_t>(info.family - 'A')].push_back(info.id);
  }
  std::array<std::size_t, kLetters> turns{};

  std::vector<Device> devices;
  std::map<std::tuple<WireForm, EntryMethod, bool, char>, std::size_t> combinations;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const DeviceEntry& row = *rows[i];
    const bool restartMode = RestartForced(row, true);
    const std::uint8_t divisor = WorkingDivisor(row, restartMode);
    const std::size_t letter = i % kLetters;
    ImageClass imageClass = classesOf[letter][turns[letter]++ % classesOf[letter].size()];
    if (divisor > kSlowestDivisorForAnyClass) {
      imageClass = classesOf[ClassInfo(imageClass).family == 'D' ? 0 : letter].front();
    }
    if (row.randomTailAt) imageClass = row.code % 2 == 0 ? ImageClass::kA32 : ImageClass::kA64;

    const Device device{row.code,    row.wireForm,   StepFor(row, restartMode).Method(),
                        restartMode, ActBefore(row), imageClass};
    const auto [at, added] = combinations.emplace(
        std::tuple(row.wireForm, device.method, restartMode, ClassInfo(imageClass).family),
        devices.size());
    if (added) {
      devices.push_back(device);
    } else if (Device& standing = devices[at->second];
               divisor < WorkingDivisor(*FindDeviceEntry(standing.type), restartMode)) {
      standing = device;
    }
  }
  return devices;
}

class UpdateOnPty : public ::testing::TestWithParam<Device> {
 protected:
  // An image of the device's class and type; `seed` draws its program.
  std::string MakeImage(const std::string& name, const std::string& version, unsigned seed) {
    const Device& d = GetParam();
    std::vector<char> data(kProgramBytes);
    std::mt19937 random(seed);
    std::generate(data.begin(), data.end(), [&random] { return static_cast<char>(random()); });
    WriteAll(dir_.File(name + ".data"), data);
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class " +
                                std::string(ClassInfo(d.imageClass).name) + " --type " +
                                std::to_string(d.type) + " --version " + version +
                                " --text e2e --data " + dir_.File(name + ".data") + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  // The device, holding `image`, made ready for a run: switched on, or with
  // its service function due, when its loader needs that.
  std::unique_ptr<DevsimProcess> StartDevice(const std::string& image, const std::string& dump) {
    const Device& d = GetParam();
    std::vector<std::string> args = {
        "--type", std::to_string(d.type), "--image", image, "--link", port_, "--dump", dump};
    if (d.act == OperatorAct::kPowerCycle) args.push_back("--power-cycle");
    if (d.act == OperatorAct::kServiceFunction) {
      args.insert(args.end(), {"--service-after", std::to_string(kServiceFunctionAfterMs)});
    }
    // A loader new enough that no ISP-module update comes first.
    if (!FindDeviceEntry(d.type)->moduleUpdateBelow.empty()) {
      args.insert(args.end(), {"--loader", "1.09"});
    }
    auto devsim = std::make_unique<DevsimProcess>(args);
    EXPECT_EQ(devsim->FirstLine(kStartMs), port_) << devsim->Errors();
    return devsim;
  }

  std::string RunLine(const std::string& updater) {
    std::string options = "--console --port " + port_;
    // A USB module leaves the port and comes back: the updater watches the
    // port list for it, and the system does not list a pseudo-terminal.
    if (FindDeviceEntry(GetParam().type)->usbModule) {
      const std::string settings = dir_.File("ports.ini");
      const std::string text = "[serial]\nextra_ports = " + port_ + "\n";
      WriteAll(settings, std::vector<char>(text.begin(), text.end()));
      options += " --settings " + settings;
    }
    return "timeout " + std::to_string(kRunLimitSeconds) + " " + updater + " " + options +
           " FULLAUTO </dev/null";
  }

  ScratchDir dir_;
  const std::string port_ = dir_.File("port");
};

// What a device of a type with a random tail holds after the update: the
// image with the four bytes that the run drew, which pair each byte with its
// complement.
::testing::AssertionResult WithDrawnTail(const std::string& image, const std::string& dump,
                                         std::uint32_t at, const std::string& out) {
  std::vector<char> bytes = ReadAll(image);
  const std::vector<char> dumped = ReadAll(dump);
  if (dumped.size() < at + 4 || bytes.size() < at + 4) {
    return ::testing::AssertionFailure() << "no tail in the dump";
  }
  const auto tail = [&](std::size_t i) { return static_cast<std::uint8_t>(dumped[at + i]); };
  if (tail(2) != static_cast<std::uint8_t>(~tail(0)) ||
      tail(3) != static_cast<std::uint8_t>(~tail(1))) {
    return ::testing::AssertionFailure() << "the tail bytes are not pairs of complements";
  }
  std::copy_n(dumped.begin() + at, 4, bytes.begin() + at);
  WriteAll(out, bytes);
  return ::testing::AssertionSuccess();
}

TEST_P(UpdateOnPty, OlderProgramIsReplacedThenFoundTheSame) {
  const Device& d = GetParam();
  const ImageClassInfo& info = ClassInfo(d.imageClass);
  const std::string older = MakeImage("older", "1.05", 1);
  const std::string newer = MakeImage("newer", "1.06", 2);
  const std::string updater = dir_.File("isp-updater");
  ASSERT_TRUE(BuildUpdater(dir_, newer, updater));
  const std::string run = RunLine(updater);

  const std::string firstDump = dir_.File("flash-1.bin");
  auto devsim = StartDevice(older, firstDump);
  const CommandResult first = RunCommand(run, dir_);
  EXPECT_EQ(first.exitCode, 6) << first.out;
  EXPECT_NE(first.out.find("program successfully updated"), std::string::npos) << first.out;

  // The restart command gave the line back to the application; a loader that
  // only the operator starts needs them again, on the device as it was left.
  std::string dump = firstDump;
  if (d.act != OperatorAct::kNone) {
    ASSERT_EQ(devsim->Stop(SIGINT, kStopMs), 0) << devsim->Errors();
    dump = dir_.File("flash-2.bin");
    devsim = StartDevice(firstDump, dump);
  }
  const CommandResult second = RunCommand(run, dir_);
  EXPECT_EQ(second.exitCode, 5) << second.out;
  EXPECT_NE(second.out.find("the same"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("Programming"), std::string::npos) << second.out;

  ASSERT_EQ(devsim->Stop(SIGINT, kStopMs), 0) << devsim->Errors();
  std::string written = newer;
  if (const auto at = FindDeviceEntry(d.type)->randomTailAt) {
    written = dir_.File("written.img");
    ASSERT_TRUE(WithDrawnTail(newer, dump, *at, written));
  }
  // The program area holds the image; the loader's own blocks are untouched.
  EXPECT_TRUE(DumpHolds(dump, written, older, info));
}

INSTANTIATE_TEST_SUITE_P(Console, UpdateOnPty, ::testing::ValuesIn(OneDevicePerCombination()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace isp::e2e
