#include "console/console_status.h"

#include <algorithm>

#include "shell/outcome_look.h"
#include "shell/panel_attributes.h"
#include "shell/status_field.h"

namespace isp {

namespace {

// The panel's attribute bits map onto the terminal's colours one to one:
// red 1, green 2, blue 4, and their sums yellow, magenta, cyan and white.
std::string TerminalStyle(std::uint8_t attributes, bool bar) {
  std::string sgr = "\x1b[0";
  if (attributes & attr::kBold) sgr += ";1";
  if (attributes & 7) sgr += ";3" + std::to_string(attributes & 7);
  if (bar) sgr += ";7";
  return sgr + "m";
}

// Header texts come padded with blanks, which a plain line does without.
std::string TrimRight(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

ConsoleStatus::ConsoleStatus(std::ostream& out, ConsoleStyle style)
    : out_(out),
      style_(style),
      panel_(style.terminal ? std::min(style.columns - 1, kPanelColumns) : kPanelColumns, 1) {}

void ConsoleStatus::BreakLine() {
  if (lineOpen_) out_ << "\n" << std::flush;
  lineOpen_ = false;
}

void ConsoleStatus::StepBegun(StepKind, const std::string& text) {
  BreakLine();
  panel_.KWadd(text);
  plainPct_ = StatusPanel::kNoPercent;
  lineOpen_ = true;
  if (style_.terminal) {
    DrawLine();
  } else {
    out_ << TrimRight(text) << std::flush;
  }
}

void ConsoleStatus::Outcome(Verdict verdict, const std::string& word) {
  if (panel_.CurLine() == 0) return;
  panel_.Outcome(verdict, word);
  if (style_.terminal) {
    DrawLine();
    return;
  }
  // After a question the line goes on below it.
  if (!lineOpen_) out_ << "...";
  lineOpen_ = true;
  out_ << TrimRight(StatusField(word, LookOf(verdict).minWidth, panel_.Cols())) << std::flush;
}

void ConsoleStatus::Progress(std::int32_t done, std::int32_t total) {
  if (panel_.CurLine() == 0) return;
  const std::int32_t before = panel_.LastPct();
  panel_.Progress(done, total);
  if (panel_.LastPct() == before) return;
  if (style_.terminal) {
    DrawLine();
    return;
  }
  const std::int32_t pct = panel_.LastPct();
  if (pct - plainPct_ < kPlainPercentStep && !(pct == 100 && plainPct_ != 100)) return;
  plainPct_ = pct;
  if (!lineOpen_) out_ << "...";
  lineOpen_ = true;
  out_ << " " << pct << "%" << std::flush;
}

void ConsoleStatus::Cleared() {
  BreakLine();
  panel_.KWclear();
}

void ConsoleStatus::PortInUse(const std::string& name) {
  // Every pass of a run names its port; the console says it once.
  if (name.empty() || name == port_) return;
  port_ = name;
  BreakLine();
  out_ << "Port " << name << "\n" << std::flush;
}

void ConsoleStatus::RunEnded(ExitCode) {
  // The line stays open: the Program handler may still mark it with "?".
}

void ConsoleStatus::DrawLine() {
  // After a question the cursor is already at the start of a fresh line.
  lineOpen_ = true;
  const int n = panel_.CurLine();
  const std::string& text = panel_.LineText(n);
  // The bar covers the part of the line that is done.
  const std::size_t barEnd =
      panel_.ProgressShown() ? text.size() * static_cast<std::size_t>(*panel_.ProgressShown()) / 100
                             : 0;
  out_ << "\r";
  std::string style;
  for (std::size_t c = 0; c < text.size(); ++c) {
    const std::string wanted = TerminalStyle(panel_.Attr(n, static_cast<int>(c) + 1), c < barEnd);
    if (wanted != style) out_ << (style = wanted);
    out_ << text[c];
  }
  out_ << "\x1b[0m" << std::flush;
}

}  // namespace isp
