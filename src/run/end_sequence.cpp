#include "run/end_sequence.h"

#include <tuple>

#include "devices/device_entry_table.h"
#include "link/restore_defaults.h"
#include "run/decision.h"
#include "run/device_restart.h"
#include "run/programming_run_replies.h"

namespace isp {

namespace {

// The program's minor version (positions 5 and 6 of its description) from
// which its application can restore its default settings.
constexpr std::size_t kMinorFirst = 5;
constexpr std::size_t kMinorLast = 6;
constexpr const char* kRestoreFromMinor = "09";
// About a quarter of a second after the restore.
constexpr std::uint32_t kAfterRestoreWaitMs = 1000;
constexpr std::uint32_t kAfterRestoreFloorMs = 750;

bool OffersDefaults(const LoadedProgram& program) {
  const DeviceEntry* row = FindDeviceEntry(program.devType);
  return row != nullptr && row->serviceDivisor != 0 &&
         DescriptionChars(program.progDesc, kMinorFirst, kMinorLast) >= kRestoreFromMinor;
}

}  // namespace

EndSequenceEnd EndSequence(RunContext& c, RunState& s) {
  Link& link = c.link;
  RunEvents& events = c.events;
  Session& session = c.session;

  link.control().EnterPhase(RunPhase::kEndSequence);
  if (!RestartDevice(link, events, c.program.devType)) return EndSequenceEnd::kEndRun;

  if (s.writeStarted) {
    if (s.moduleUpdate) {
      s.afterModuleUpdate = true;
      return EndSequenceEnd::kRestartRun;
    }
    events.StepBegun(StepKind::kResult, "");
    events.Outcome(Verdict::kSuccess, "program successfully updated");

    if (OffersDefaults(c.program)) {
      // Nobody is asked once the program is ending: the settings stay.
      if (!session.autoDefault && !session.autoMode && !link.control().EndRequested()) {
        c.window.ShowTaskbarButton();
        if (c.op.AskUser("Restore default settings ?", AskKind::kConfirmation)) {
          session.autoDefault = true;
        }
      }
      if (session.autoDefault) {
        events.StepBegun(StepKind::kDefaultSettings, "Restoring default settings");
        if (RestoreDefaults(link)) {
          events.Outcome(Verdict::kOk, "ok");
        } else {
          events.Outcome(Verdict::kFailure, "error");
        }
        // Its end, like the restore's, does not change the run's outcome.
        std::ignore = link.WaitUntil(
            kAfterRestoreWaitMs, [] { return false; }, kAfterRestoreFloorMs);
      }
    }
  }

  if (session.exitCode != ExitCode::kSame && s.verified) session.exitCode = ExitCode::kWritten;
  link.control().Disarm();
  return EndSequenceEnd::kDone;
}

}  // namespace isp
