#pragma once

// A whole programming run on the virtual clock: an updater's package in a
// temporary file, the shell's objects around the run, and one simulated
// device at the end of the in-process line.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/program_header.h"
#include "package/resource_store.h"
#include "run/programming_run.h"
#include "testkit/integration_rig.h"
#include "testkit/package_fixture.h"
#include "testkit/recording_events.h"

namespace isp::runtest {

using Bytes = std::vector<std::uint8_t>;

// A program image of the class for the device type, with a header of kind 3
// naming `version` (kind 4 with `language` when one is given); its program
// data are drawn from `seed`.
Bytes ProgramImage(ImageClass imageClass, std::uint8_t deviceType, const std::string& version,
                   std::uint32_t seed, std::optional<std::uint8_t> language = std::nullopt);

// The run's events, remembered; `onStep` sees every new status line as it
// begins (to act at a chosen moment of the run), `onOutcome` every word as
// it is put at the end of its line.
class RigEvents final : public testkit::RecordingEvents {
 public:
  std::function<void(const std::string&)> onStep;
  std::function<void(const testkit::RecordedLine&)> onOutcome;
  void StepBegun(StepKind kind, const std::string& text) override {
    RecordingEvents::StepBegun(kind, text);
    if (onStep) onStep(text);
  }
  void Outcome(Verdict verdict, const std::string& word) override {
    RecordingEvents::Outcome(verdict, word);
    if (onOutcome) onOutcome(lines.back());
  }
};

// The window as a run sees it: remembers what the run did to it.
class RecordingWindow final : public RunWindow {
 public:
  std::vector<bool> allDisables;  // stopInactive of each call
  int windowDisabled = 0;
  int taskbarShown = 0;

  void AllDisable(bool stopInactive) override { allDisables.push_back(stopInactive); }
  void DisableWindow() override { ++windowDisabled; }
  void ShowTaskbarButton() override { ++taskbarShown; }
};

// The operator of the run: questions and list choices are those of the
// link's scripted operator (one record of everything asked); the port and
// card-address dialogs answer from their own scripts.
class RunOperator final : public Operator {
 public:
  explicit RunOperator(testkit::ScriptedOperator& scripted) : scripted_(scripted) {}
  // Unscripted: the port dialog is cancelled; the card dialog takes what it preselects.
  std::vector<std::optional<PortChoice>> portChoices;
  std::vector<std::optional<std::uint8_t>> cardChoices;
  std::vector<PortRequest> portRequests;
  std::vector<std::uint8_t> cardPreselected;

  bool AskUser(const std::string& text, AskKind kind) override {
    return scripted_.AskUser(text, kind);
  }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    return scripted_.ChooseItem(request);
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override;
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override;

 private:
  testkit::ScriptedOperator& scripted_;
};

// A temporary directory, removed with everything in it.
using test::TempDir;

struct RunRig {
  // `images` become programs 1, 2, ... of the updater's package.
  // `arguments` are the command-line words the package loader reads.
  RunRig(devsim::DeviceSetup device, const std::vector<Bytes>& images,
         const devsim::LineFaults& faults = {}, std::vector<std::string> arguments = {});

  TempDir dir;
  PackageSettings settings;
  MemoryResourceStore resources;
  devsim::integration::SimulatedRig sim;
  Session session;
  LoadedProgram program;
  ProgramList programs;
  std::unique_ptr<PackageLoader> loader;
  PortList ports{sim.line, sim.clock};
  RigEvents events;
  RecordingWindow window;
  RunOperator op{sim.op};
  RunContext context;

  // One click on Program as the Program handler makes it for program
  // `index`: the run, then the port closed. The run's outcome is kept.
  void Run(std::uint16_t index = 1);
  RunOutcome outcome;
  // Puts the test-mode marker file in place.
  void TestModeOn();
  // The shell's automation keywords.
  void Auto() { session.autoMode = true; }
  void FullAuto() { session.autoMode = session.autoQuit = true; }

  devsim::LoaderModel& Loader() { return sim.device.Loader(); }
  const std::vector<std::uint8_t>& Flash() { return sim.device.Loader().Flash(); }
  int ExitCode() const { return Code(session.exitCode); }
  // Every status line's text, in order.
  std::vector<std::string> Lines() const { return events.Texts(); }
  // The words put at the end of the first line with this text, or of the last one.
  std::vector<std::string> WordsOf(const std::string& line, bool last = false) const;
  bool HasLine(const std::string& line) const;
  // Some word was shown as a failure (bold red).
  bool ShowedFailure() const;
};

// What the operator does before a run: switch the device off and on in
// restart mode; otherwise run the service function where the application
// waits for one, or switch it off and on where only that starts its loader.
void OperatorPrepares(RunRig& rig, bool restart = false);

// The lines appear in this order (others may lie between them).
::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& expected);

// The program area of the flash equals the image; blocks below the class's
// first block (the loader of C8, C32, C130) equal `loaderBlocks`.
::testing::AssertionResult FlashHolds(const std::vector<std::uint8_t>& flash,
                                      const ImageClassInfo& info, const Bytes& image,
                                      const Bytes& loaderBlocks);

}  // namespace isp::runtest
