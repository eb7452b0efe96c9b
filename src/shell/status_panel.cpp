/*
 * Turns a run's events into a grid of text lines with an attribute per column, and keeps the title
 * in step. A new line becomes the current one, and words and percentages are then drawn over its
 * right end. Each change updates the state first and calls the observers last, so that they read
 * the finished result.
 */
#include "shell/status_panel.h"

#include <algorithm>

#include "shell/outcome_look.h"
#include "shell/status_field.h"

namespace isp {

// The members are initialized in the order of their declaration: lines_ needs the clamped rows_,
// and title_ copies caption_ because the parameter has been moved from.
StatusPanel::StatusPanel(int cols, int rows, std::string caption)
    : caption_(std::move(caption)),
      cols_(std::clamp(cols, 1, kMaxCols)),
      rows_(std::clamp(rows, 1, kMaxRows)),
      lines_(static_cast<std::size_t>(rows_)),
      title_(caption_) {
  KWclear();
}

void StatusPanel::KWclear() {
  for (auto& line : lines_) line = Line{};
  curLine_ = 0;
  progressShown_.reset();
  Changed();
}

void StatusPanel::KWadd(const std::string& text) {
  if (curLine_ < rows_) {
    ++curLine_;
  } else {
    // The oldest line moves to the bottom, where its text and attributes are overwritten; curLine_
    // stays at rows_.
    std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
  }
  Line& line = lines_[curLine_ - 1];
  line.text = StatusLineText(text, cols_);
  line.attr.fill(0);
  // Far enough below zero that a new line's first report is drawn even at 0 %.
  lastPct_ = kNoPercent;
  progressShown_.reset();
  // The title takes the whole text, padded with blanks to the width.
  SetStepTitle(text.size() < line.text.size() ? line.text : text);
  Changed();
}

void StatusPanel::KWstatus(const std::string& word, int minWidth, std::uint8_t attributes) {
  if (curLine_ == 0) return;
  const std::string field = StatusField(word, minWidth, cols_);
  Line& line = lines_[curLine_ - 1];
  const auto width = static_cast<std::size_t>(cols_);
  PutAtLineEnd(line.text, field);
  // Columns count from 1: a field of 4 on 80 columns marks 77 to 80.
  for (std::size_t c = width - field.size() + 1; c <= width; ++c) {
    line.attr[c] = attributes;
  }
  progressShown_.reset();
  title_ = caption_;
  Changed();
}

void StatusPanel::Outcome(Verdict verdict, const std::string& word) {
  const OutcomeLook look = LookOf(verdict);
  KWstatus(word, look.minWidth, look.attributes);
}

void StatusPanel::KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep) {
  if (curLine_ == 0) return;
  const std::int32_t pct = ProgressPercent(done, total);
  if (pct - lastPct_ < minStep) return;
  lastPct_ = pct;
  const std::string p = std::to_string(pct) + "%";
  Line& line = lines_[curLine_ - 1];
  const auto width = static_cast<std::size_t>(cols_);
  // Without the columns the percentage takes, the line gives the title its step: "Writing: " at 42
  // % becomes "42% - Writing" after the caption.
  const std::string rest = line.text.substr(0, width - std::min(p.size(), width));
  PutAtLineEnd(line.text, p);
  progressShown_ = pct;
  SetStepTitle(p + " - " + rest);
  Changed();
}

void StatusPanel::RunEnded(ExitCode) {
  title_ = caption_;
  Changed();
}

void StatusPanel::Changed() const {
  for (const auto& observer : observers_) observer();
}

void StatusPanel::SetStepTitle(const std::string& text) {
  title_ = caption_ + " - " + text.substr(0, text.find(':'));
}

}  // namespace isp
