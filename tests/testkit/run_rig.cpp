/*
 * Runs a complete programming pass against a simulated device and checks what came of it. RunRig
 * writes the images into an updater file and hands its path to the package loader; a test then
 * calls OperatorPrepares to bring the device into the state that the entry expects, and Run to
 * carry out the pass. WordsOf, HasLine and ShowedFailure search the recorded events afterwards,
 * while FlashHolds compares the flash with the images.
 */
#include "testkit/run_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <variant>

#include "devices/device_entry_table.h"
#include "image_maker.h"
#include "package_writer.h"

namespace isp::runtest {

Bytes ProgramImage(ImageClass imageClass, std::uint8_t deviceType, const std::string& version,
                   std::uint32_t seed, std::optional<std::uint8_t> language) {
  pack::ImageRequest request;
  request.imageClass = imageClass;
  request.seed = seed;
  // Kind 4 goes with a language and kind 3 without one; in the second case the header's language
  // field keeps its default.
  request.header.kind = language ? 4 : 3;
  request.header.deviceType = deviceType;
  request.header.version = version;
  request.header.text = "test program";
  if (language) request.header.language = *language;
  return pack::MakeImage(request, PackageSettings{});
}

std::optional<PortChoice> RunOperator::ChoosePort(const PortRequest& request) {
  portRequests.push_back(request);
  if (portChoices.empty()) return std::nullopt;
  auto choice = portChoices.front();
  portChoices.erase(portChoices.begin());
  return choice;
}

std::optional<std::uint8_t> RunOperator::ChooseCardAddress(std::uint8_t preselected) {
  cardPreselected.push_back(preselected);
  // An empty script accepts the preselected address, whereas ChoosePort answers an empty script
  // with nothing.
  if (cardChoices.empty()) return preselected;
  auto choice = cardChoices.front();
  cardChoices.erase(cardChoices.begin());
  return choice;
}

namespace {

// An updater: some bytes of program code with the package appended.
std::string WriteUpdater(const TempDir& dir, const std::vector<Bytes>& images,
                         const PackageSettings& settings) {
  Bytes file(4096, 0x90);
  const Bytes package = pack::BuildPackage(images, settings);
  file.insert(file.end(), package.begin(), package.end());
  const std::string path = dir.Path("updater").string();
  // The stream closes when the function returns, so the file is complete before the loader is
  // given its path.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

}  // namespace

// WriteUpdater runs during member initialisation and uses dir and settings, so both must be
// declared ahead of loader in the class, as must sim and resources.
RunRig::RunRig(devsim::DeviceSetup device, const std::vector<Bytes>& images,
               const devsim::LineFaults& faults, std::vector<std::string> arguments)
    : sim(std::move(device), faults),
      loader(std::make_unique<PackageLoader>(settings, WriteUpdater(dir, images, settings),
                                             resources, sim.op, std::move(arguments))),
      context{session, program, programs, *loader, sim.link, ports, events, op, window} {
  context.settings = &settings;
  // As at start-up: program 1 is loaded and the package listed.
  for (std::size_t i = 0; i < images.size(); ++i) {
    programs.progList.push_back("program " + std::to_string(i + 1));
  }
  programs.manualSelect = images.size() > 1;
}

void RunRig::TestModeOn() {
  settings.markerPath = dir.Path("test.cfg").string();
  // The temporary stream closes at the end of this statement, so the marker is on disk on return.
  // The context points to settings and therefore sees the new path.
  std::ofstream(settings.markerPath, std::ios::binary) << settings.markerContent;
}

void OperatorPrepares(RunRig& rig, bool restart) {
  const DeviceEntry& row = rig.sim.device.Row();
  // Null when the row holds another kind of entry, which is why group is tested before its
  // challenge. Without restart, a device that fits neither later branch is left as it is.
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  if (restart) {
    rig.sim.port.PowerCycle();
  } else if (std::holds_alternative<ListenEntry>(row.off.args) || (group && group->challenge)) {
    rig.sim.port.RunServiceFunction();
  } else if (row.appListen.divisor == 0) {
    rig.sim.port.PowerCycle();
  }
}

void RunRig::Run(std::uint16_t index) {
  // The events of earlier runs are not cleared here, so a second run adds its lines after theirs.
  program.progIndex = index;
  outcome = Programowanie(context);
  sim.line.RSdone();
}

std::vector<std::string> RunRig::WordsOf(const std::string& line, bool last) const {
  std::vector<std::string> words;
  for (const auto& recorded : events.lines) {
    if (recorded.text != line) continue;
    // Each match replaces the one before: with last set the final matching line wins, otherwise
    // the loop stops at the first. No match gives an empty list, just like a line without words.
    words = recorded.words;
    if (!last) break;
  }
  return words;
}

bool RunRig::HasLine(const std::string& line) const {
  const auto texts = events.Texts();
  return std::find(texts.begin(), texts.end(), line) != texts.end();
}

bool RunRig::ShowedFailure() const {
  for (const auto& line : events.lines) {
    for (const Verdict v : line.verdicts) {
      // A failure counts even when a later word on the same line replaced it.
      if (v == Verdict::kFailure) return true;
    }
  }
  return false;
}

::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& expected) {
  // Looks for expected as a subsequence: other lines may lie between, but each match uses up its
  // line. Among a, b, a the sequence a, a is found and b, b is not.
  auto at = lines.begin();
  for (const auto& want : expected) {
    at = std::find(at, lines.end(), want);
    if (at == lines.end()) {
      std::string shown;
      for (const auto& l : lines) shown += "\n  \"" + l + "\"";
      return ::testing::AssertionFailure() << "no \"" << want << "\" in order among" << shown;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FlashHolds(const std::vector<std::uint8_t>& flash,
                                      const ImageClassInfo& info, const Bytes& image,
                                      const Bytes& loaderBlocks) {
  for (int b = 0; b < info.blocks; ++b) {
    const auto at = static_cast<std::ptrdiff_t>(b) * kBlockSize;
    // Both sources are indexed from the start of the flash, so image must span all blocks although
    // its first ones are not compared. With firstBlock 2, blocks 0 and 1 come from loaderBlocks
    // and block 2 is read at 2 * kBlockSize in image.
    const Bytes& want = b < info.firstBlock ? loaderBlocks : image;
    if (!std::equal(flash.begin() + at, flash.begin() + at + kBlockSize, want.begin() + at)) {
      return ::testing::AssertionFailure()
             << "block " << b << (b < info.firstBlock ? " (loader)" : "") << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace isp::runtest
