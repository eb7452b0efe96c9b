#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/run_events.h"
#include "shell/panel_attributes.h"

namespace isp {

// The status panel without a window: a fixed grid of lines, each exactly as
// wide as the panel, with an attribute byte per character (attr:: bits), the
// current line, the last percentage drawn on it and the application title
// that follows the current step. The window and the console draw it; it
// takes the run's events like any other consumer, and tells its observers
// whenever what it shows has changed.
class StatusPanel final : public RunEvents {
 public:
  static constexpr int kMaxCols = 255;
  static constexpr int kMaxRows = 256;
  static constexpr std::int32_t kNoPercent = -100;
  // The points a percentage must grow by before the panel redraws it.
  static constexpr std::int32_t kProgressStep = 1;

  // `cols` and `rows` as the front end measured them (cut to 1..255 and
  // 1..256); `caption` is the main window's caption that leads the title.
  StatusPanel(int cols, int rows, std::string caption = "ISP");

  // `onChange` is called after every change of what the panel shows (a
  // progress report that draws nothing changes nothing). Observers are
  // never removed: each lives as long as the panel.
  void Observe(std::function<void()> onChange) { observers_.push_back(std::move(onChange)); }

  // Empties every line; no line is current.
  void KWclear();
  // Starts a new line with `text`, padded or cut to the width; scrolls up
  // by one line when the panel is full.
  void KWadd(const std::string& text);
  // Puts `word` at the right end of the current line (see StatusField) with
  // attribute `attributes` on every column it covers.
  void KWstatus(const std::string& word, int minWidth, std::uint8_t attributes);
  // Shows done/total as a percentage at the right end of the current line
  // when it grew by at least minStep since the last one drawn there.
  void KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep);

  // --- what a front end draws ---
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // 1..Rows; 0 while the panel is empty.
  int CurLine() const { return curLine_; }
  std::int32_t LastPct() const { return lastPct_; }
  // Line n (1..Rows), its characters and the attribute of column c (1..Cols).
  const std::string& LineText(int n) const { return lines_.at(n - 1).text; }
  std::uint8_t Attr(int n, int c) const { return lines_.at(n - 1).attr.at(c); }
  // The percentage whose progress the current line shows: the part of the
  // line past it is still to do. Nothing once a word or a new line was drawn.
  std::optional<std::int32_t> ProgressShown() const { return progressShown_; }
  // The application's title (the text of its taskbar button).
  const std::string& Title() const { return title_; }

  // --- RunEvents ---
  void StepBegun(StepKind, const std::string& text) override { KWadd(text); }
  // The word in its verdict's look.
  void Outcome(Verdict verdict, const std::string& word) override;
  void Progress(std::int32_t done, std::int32_t total) override {
    KWprogress(done, total, kProgressStep);
  }
  void Cleared() override { KWclear(); }
  // A run that ended on a step without a word (stopped while it waited)
  // leaves the lines as they are; the title no longer names a step.
  void RunEnded(ExitCode exitCode) override;

 private:
  struct Line {
    std::string text;
    std::array<std::uint8_t, kMaxCols + 1> attr{};  // by column; 0 unused
  };

  // The caption, then " - " and `text` up to its first colon.
  void SetStepTitle(const std::string& text);
  void Changed() const;

  std::string caption_;
  int cols_;
  int rows_;
  int curLine_ = 0;
  std::int32_t lastPct_ = kNoPercent;
  std::vector<Line> lines_;
  std::optional<std::int32_t> progressShown_;
  std::string title_;
  std::vector<std::function<void()>> observers_;
};

}  // namespace isp
