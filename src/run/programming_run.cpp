#include "run/programming_run.h"

#include <string>

#include "devices/device_entry_table.h"
#include "package/test_mode.h"
#include "run/end_sequence.h"
#include "run/entry/entry_dispatch.h"
#include "run/identification.h"
#include "run/programming_run_replies.h"
#include "run/programming_run_state.h"
#include "run/write_cycle.h"

namespace isp {

namespace {

// The random tail of an image: a value, a key from this value up, and their
// complements.
constexpr std::uint32_t kRandomKeyFrom = 28;
// Restarts of the whole run that the write cycle may ask for (new option
// bytes taken only after a restart): a device that asks again and again
// would otherwise keep the run going with no Stop on offer.
constexpr int kMaxRunRestarts = 3;

constexpr const char* kStartingIspMode = "Starting ISP mode";
constexpr const char* kWaitingForIspMode = "Waiting for ISP mode";

// How a pass of the run ended.
enum class PassEnd : std::uint8_t {
  kEnd,
  kModuleUpdateWritten,  // the run repeats itself to write the program
  kOptionsNeedRestart,   // the device takes its new option bytes only after a restart
};

class ProgrammingRun {
 public:
  explicit ProgrammingRun(RunContext& context)
      : c_(context), session_(context.session), link_(context.link), events_(context.events) {}

  RunOutcome Run() {
    // An automatic run offers no Stop; a station's does, which ends the station.
    c_.window.AllDisable(session_.autoMode && !session_.station);
    link_.control().EnterPhase(RunPhase::kBeforeWriting);
    link_.ClearBound();
    int optionRestarts = 0;
    for (;;) {
      state_.moduleUpdate = false;
      switch (Pass()) {
        case PassEnd::kEnd:
          return Outcome();
        case PassEnd::kModuleUpdateWritten:
          // The program follows the update in the same run, which has
          // begun writing: Stop stays inactive.
          link_.control().EnterPhase(RunPhase::kWriting);
          break;
        case PassEnd::kOptionsNeedRestart:
          if (++optionRestarts > kMaxRunRestarts) {
            ShowBound(events_, kMaxRunRestarts, "restart of the run", "restarts of the run");
            end_ = RunEnd::kBound;
            return Outcome();
          }
          break;
      }
    }
  }

  // What the run did, over every pass.
  RunTally Tally() const { return {state_.bytesWritten, link_.CommandRetries()}; }

 private:
  RunOutcome Outcome() const {
    return {session_.exitCode, state_.loaderReached, WhyItEnded(), session_.chosenProg != 0};
  }

  // What the run control holds at the end says more than the step that
  // ended: a stop, a wait that ran out, a bound.
  RunEnd WhyItEnded() const {
    const RunControl& control = link_.control();
    if (end_ == RunEnd::kChoiceCancelled) return end_;
    if (control.Stopped()) return RunEnd::kStopped;
    if (control.Armed()) return control.PortLost() ? RunEnd::kPortLost : RunEnd::kWaitRanOut;
    if (link_.BoundReached()) return RunEnd::kBound;
    return end_;
  }

  bool TestMode() const { return TestModeOn(c_.SettingsInForce()); }

  const DeviceEntry* Row() const { return FindDeviceEntry(c_.program.devType); }

  // Asks the application to end when the run fails under FULLAUTO.
  void EndApplicationIfAutoQuit() {
    if (session_.autoQuit) session_.endRequested = true;
  }

  // The port of the run, asked for when none is chosen. False when
  // the operator chose none.
  bool ChoosePort(bool offerDirect) {
    SerialLine& line = link_.line();
    if (line.ChosenPort().empty()) {
      PortRequest request;
      for (int i = 1; i <= c_.ports.PortCount(); ++i) {
        if (c_.ports.Enabled(i)) request.ports.push_back(c_.ports.PortName(i).str());
      }
      request.offerDirect = offerDirect;
      request.current = session_.portOptions;
      const auto choice = c_.op.ChoosePort(request);
      if (!choice) {
        session_.portOptions.slowMode = false;
        session_.portOptions.restart = false;
        session_.manualProgramSelect = false;
        c_.ports.ChooseNone();
      } else {
        session_.portOptions = choice->options;
        PickPort(choice->port);
      }
    }
    if (line.ChosenPort().empty()) {
      end_ = RunEnd::kChoiceCancelled;
      return false;
    }
    return true;
  }

  void PickPort(const std::string& name) {
    for (int i = 1; i <= c_.ports.PortCount(); ++i) {
      if (c_.ports.PortName(i).str() == name) {
        c_.ports.PortClick(i);
        return;
      }
    }
    // A port the list does not show (named on the command line, say).
    link_.line().SetChosenPort(ShortStr(name));
  }

  // The program of a package of several, picked by hand once.
  bool ChooseProgram() {
    if (state_.afterModuleUpdate || c_.programs.progList.size() <= 1 ||
        !(session_.manualProgramSelect || state_.restartMode) || session_.chosenProg != 0) {
      return true;
    }
    ChoiceRequest request;
    request.caption = "Choose program";
    request.info = "File contains several programs. Please choose program to use.";
    const auto count = static_cast<int>(c_.programs.progList.size());
    for (int i = 1; i <= count; ++i) {
      request.items.push_back({c_.programs.progList[static_cast<std::size_t>(i - 1)], i});
    }
    // The program the run would load, so that OK alone keeps it.
    const int current = c_.program.progIndex;
    request.preselected = current >= 1 && current <= count ? current : 1;
    const auto chosen = c_.op.ChooseItem(request);
    if (!chosen || *chosen < 1 || *chosen > static_cast<int>(c_.programs.progList.size())) {
      return false;
    }
    session_.chosenProg = static_cast<std::uint16_t>(*chosen);
    c_.programs.manualSelect = false;
    return true;
  }

  // A fresh cipher state, and the random tail of the types that have one.
  void Prepare() {
    state_.writeStarted = false;
    state_.verified = false;
    Host& host = link_.host();
    link_.cipher.state = (host.TickCount() % 65536u) * 65536u + host.Random(65535);
    const DeviceEntry* row = Row();
    if (row != nullptr && row->randomTailAt) {
      const auto value = static_cast<std::uint8_t>(host.Random(256));
      const auto key =
          static_cast<std::uint8_t>(kRandomKeyFrom + host.Random(256 - kRandomKeyFrom));
      auto* tail = c_.program.imageBuf.data() + *row->randomTailAt;
      tail[0] = value;
      tail[1] = key;
      tail[2] = static_cast<std::uint8_t>(~value);
      tail[3] = static_cast<std::uint8_t>(~key);
    }
  }

  // The monitoring cards share a line and answer by address.
  bool ChooseCardAddress() {
    const DeviceEntry* row = Row();
    if (row == nullptr || !row->cardDevice || state_.restartMode) return true;
    const std::uint8_t current = c_.program.cardAddr;
    const auto chosen = c_.op.ChooseCardAddress(current > 15 ? kCardAddressAuto : current);
    if (!chosen) return false;
    c_.program.cardAddr = *chosen;
    return true;
  }

  void ShowInstruction() {
    const DeviceEntry* row = Row();
    if (state_.restartMode) {
      const std::string_view text =
          row != nullptr && !row->onInstruction.empty() ? row->onInstruction : kWaitingForIspMode;
      events_.StepBegun(StepKind::kEntry, std::string(text));
      return;
    }
    if (row != nullptr && !row->offInstruction.empty()) {
      events_.StepBegun(StepKind::kInstruction, std::string(row->offInstruction));
    }
    events_.StepBegun(StepKind::kEntry, kStartingIspMode);
  }

  // One pass: from the port to the end of the run, or to a restart of it.
  PassEnd Pass() {
    // Decided by the program loaded before this pass.
    const DeviceEntry* loaded = Row();
    const bool offerDirect = TestMode() && loaded != nullptr && loaded->directWiringAllowed;
    if (!ChoosePort(offerDirect)) return PassEnd::kEnd;
    if (!offerDirect) session_.portOptions.direct = false;
    events_.PortInUse(link_.line().ChosenPort().str());

    state_.restartMode =
        session_.restartArgument || session_.portOptions.restart || state_.afterModuleUpdate;
    // A cancelled program or card-address dialog ends the click as a
    // cancelled port dialog does; otherwise the loop over the programs would
    // show the dialog again after a run that had left the exit code at 3.
    if (!ChooseProgram()) return Cancelled();
    if (session_.chosenProg != 0) c_.program.progIndex = session_.chosenProg;
    c_.loader.OpenFile(c_.program, "", 0);
    if (c_.program.progIndex == 0) return EndsAs(RunEnd::kNoSuchProgram);
    link_.SetPass({
        .target = {c_.program.devType, c_.program.imageClass},
        .directConnection = session_.portOptions.direct,
        .clock24 = false,
        .unattended = session_.autoMode || session_.nobodyAnswers,
        .bounds = {c_.limits.retryAnswers, c_.limits.quietWaitMs},
    });
    if (c_.program.progFile.empty() || c_.program.devType == 0) {
      session_.exitCode = ExitCode::kNoProgram;
      EndApplicationIfAutoQuit();
      return EndsAs(RunEnd::kNoUsableProgram);
    }
    events_.ProgramLoaded(FactsOf(c_.program));

    Prepare();
    if (const DeviceEntry* row = Row(); row != nullptr && RestartForced(*row, session_.autoQuit)) {
      state_.restartMode = true;
    }
    if (!ChooseCardAddress()) return Cancelled();

    if (!link_.line().RSinit(1, 'N')) {
      session_.exitCode = ExitCode::kPortFailed;
      EndApplicationIfAutoQuit();
      return EndsAs(RunEnd::kPortNotOpened);
    }
    ShowInstruction();
    session_.exitCode = ExitCode::kNothingWritten;

    EntryContext entry;
    entry.restartMode = state_.restartMode;
    entry.unattended = link_.Unattended();
    entry.autoQuit = session_.autoQuit;
    entry.cardAddress = c_.program.cardAddr;
    entry.openWaitLimitMs = c_.limits.openWaitMs;
    const EntryResult entered = EnterIspMode(link_, events_, entry);
    if (entered.outcome == EntryOutcome::kFailed) EndApplicationIfAutoQuit();
    if (!entered.Contact()) return PassEnd::kEnd;
    state_.entry = entered.state;
    state_.loaderReached = true;
    events_.LoaderReached();

    switch (IdentifyAndDecide(c_, state_)) {
      case Decision::kEndRun:
        return PassEnd::kEnd;
      case Decision::kEndSequence:
        return EndOfRun();
      case Decision::kWrite:
        break;
    }
    switch (WriteCycle(c_, state_)) {
      case WriteEnd::kEndRun:
        return PassEnd::kEnd;
      case WriteEnd::kRestartRun:
        return PassEnd::kOptionsNeedRestart;
      case WriteEnd::kVerified:
        return EndOfRun();
    }
    return PassEnd::kEnd;
  }

  PassEnd EndsAs(RunEnd end) {
    end_ = end;
    return PassEnd::kEnd;
  }

  PassEnd Cancelled() { return EndsAs(RunEnd::kChoiceCancelled); }

  PassEnd EndOfRun() {
    switch (EndSequence(c_, state_)) {
      case EndSequenceEnd::kRestartRun:
        return PassEnd::kModuleUpdateWritten;
      case EndSequenceEnd::kDone:
        return EndsAs(RunEnd::kCompleted);
      case EndSequenceEnd::kEndRun:
        break;
    }
    return PassEnd::kEnd;
  }

  RunContext& c_;
  Session& session_;
  Link& link_;
  RunEvents& events_;
  RunState state_;
  // How the steps ended the run; a step that fails leaves it as it is.
  RunEnd end_ = RunEnd::kFailed;
};

}  // namespace

RunOutcome Programowanie(RunContext& context) {
  RunControl& control = context.link.control();
  control.ClearForRun();
  context.link.ClearCommandRetries();
  ProgrammingRun run(context);
  const RunOutcome outcome = run.Run();
  if (const auto& bound = context.link.BoundReached()) {
    ShowBound(context.events, bound->count, bound->one, bound->many);
  }
  control.EnterPhase(RunPhase::kIdle);
  control.ClearForRun();
  context.events.RunTallied(run.Tally());
  context.events.RunEnded(outcome.exitCode);
  return outcome;
}

}  // namespace isp
