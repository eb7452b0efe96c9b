#pragma once

#include <ostream>

#include "run/run_events.h"
#include "shell/status_panel.h"

namespace isp {

// How the console's output can be drawn.
struct ConsoleStyle {
  // The output is a terminal: the current line is redrawn in place, with
  // colours, bold and a progress bar. Otherwise every line is written once,
  // as it is made, with plain percentages.
  bool terminal = false;
  // The terminal's width; lines are one column narrower and never wider
  // than the window's panel.
  int columns = 80;
};

// The status lines on the console: a line per step with its outcome words at
// the end, and the progress of a long step. It draws a status panel model,
// the one the window draws, one line at a time.
class ConsoleStatus final : public RunEvents {
 public:
  static constexpr int kPanelColumns = 80;
  // Percentage steps written when the output is not a terminal.
  static constexpr std::int32_t kPlainPercentStep = 10;

  ConsoleStatus(std::ostream& out, ConsoleStyle style);

  // Ends the line being made, so that what follows (a question) starts on a
  // line of its own.
  void BreakLine();

  // --- RunEvents ---
  void StepBegun(StepKind kind, const std::string& text) override;
  void Outcome(Verdict verdict, const std::string& word) override;
  void Progress(std::int32_t done, std::int32_t total) override;
  void Cleared() override;
  void PortInUse(const std::string& name) override;
  void RunEnded(ExitCode exitCode) override;

 private:
  // The current line of the panel as the terminal shows it.
  void DrawLine();

  std::ostream& out_;
  ConsoleStyle style_;
  StatusPanel panel_;
  bool lineOpen_ = false;  // the output's last line is the panel's current one
  std::int32_t plainPct_ = StatusPanel::kNoPercent;
  std::string port_;  // the port said last
};

}  // namespace isp
