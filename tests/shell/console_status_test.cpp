/*
 * Plays run events into a ConsoleStatus that writes to a string stream and compares the text it
 * leaves there. PlayRun gives most layout tests one common script, ending on a result line. Plain
 * output is compared as written, while terminal output mostly goes through Screen, which reduces
 * the redraws to what stays visible. The terminal tests also fix the line width: one column less
 * than the terminal, up to a limit of kPanelColumns.
 */
#include "console/console_status.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace isp {
namespace {

// A short run's events, as the run and the link send them.
void PlayRun(RunEvents& events) {
  events.PortInUse("/dev/pts/4");
  events.StepBegun(StepKind::kEntry, "Starting ISP mode");
  events.Outcome(Verdict::kOk, "ok");
  events.StepBegun(StepKind::kProgramming, "Programming");
  // Forty-one calls, but plain output prints only the tens: 4 of 40 gives 10%, while 3 of 40 (7%)
  // and 5 of 40 (12%) print nothing.
  for (int done = 0; done <= 40; ++done) events.Progress(done, 40);
  events.Outcome(Verdict::kOk, "ok");
  events.StepBegun(StepKind::kVerification, "Verifying");
  // A first value that is no multiple of ten is still printed, truncated: 1 of 3 gives 33%.
  events.Progress(1, 3);
  events.Outcome(Verdict::kFailure, "error");
  events.StepBegun(StepKind::kResult, "");
  events.Outcome(Verdict::kSuccess, "program successfully updated");
  events.RunEnded(ExitCode::kWritten);
}

// What a terminal shows: the text without the escape sequences, each
// carriage return starting the line afresh.
std::string Screen(const std::string& written) {
  // Only sequences ending in "m" (colours and styles) are removed; another escape sequence would
  // stay in the text and fail the comparison.
  const std::string text = std::regex_replace(written, std::regex("\x1b\\[[0-9;]*m"), "");
  std::string screen;
  std::string line;
  for (char c : text) {
    if (c == '\r') {
      // The whole line is forgotten, so a redraw that wrote only part of it would show up as a
      // short line.
      line.clear();
    } else if (c == '\n') {
      screen += line + "\n";
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line is kept without a line end, so a test can see whether it was left open.
  return screen + line;
}

TEST(ConsoleStatus, PlainOutputHasALinePerStep) {
  std::ostringstream out;
  ConsoleStatus status(out, {false, 80});
  PlayRun(status);
  EXPECT_EQ(out.str(),
            "Port /dev/pts/4\n"
            "Starting ISP mode  ok\n"
            "Programming 0% 10% 20% 30% 40% 50% 60% 70% 80% 90% 100%  ok\n"
            "Verifying 33%  error\n"
            "  program successfully updated");
}

TEST(ConsoleStatus, TheLastLineTakesAMarkAfterTheRunEnded) {
  for (const bool terminal : {false, true}) {
    std::ostringstream out;
    // Width 31 gives a line of 30 columns: 20 for the text, 9 blanks and the "?".
    ConsoleStatus status(out, {terminal, 31});
    status.StepBegun(StepKind::kEntry, "Waiting for ISP mode");
    status.RunEnded(ExitCode::kNothingWritten);
    status.Outcome(Verdict::kNone, "?");
    status.BreakLine();
    EXPECT_EQ(Screen(out.str()), terminal ? "Waiting for ISP mode" + std::string(9, ' ') + "?\n"
                                          : "Waiting for ISP mode   ?\n");
  }
}

TEST(ConsoleStatus, PlainOutputDropsTheBlanksThatPadHeaderTexts) {
  std::ostringstream out;
  ConsoleStatus status(out, {false, 80});
  status.StepBegun(StepKind::kFileVersion, "Program version in file    ");
  status.Outcome(Verdict::kOk, "1.06 2026-12-15 demo keypad       ");
  // An empty outcome adds nothing, not even blanks.
  status.Outcome(Verdict::kOk, "");
  status.BreakLine();
  EXPECT_EQ(out.str(), "Program version in file  1.06 2026-12-15 demo keypad\n");
}

TEST(ConsoleStatus, PlainOutputGoesOnBelowAQuestion) {
  std::ostringstream out;
  ConsoleStatus status(out, {false, 80});
  status.StepBegun(StepKind::kComparison, "Comparing");
  status.BreakLine();
  out << "Continue ? [y/n] n\n";
  // BreakLine has ended the step's line, so the outcome starts a new one behind "..." instead of
  // following the answer to the question.
  status.Outcome(Verdict::kOk, "new");
  status.Cleared();
  // After Cleared there is no current line, so outcomes and progress are dropped until a step
  // begins.
  status.Outcome(Verdict::kOk, "ignored");
  status.Progress(1, 2);
  EXPECT_EQ(out.str(), "Comparing\nContinue ? [y/n] n\n...  new\n");
}

TEST(ConsoleStatus, TerminalRedrawsTheCurrentLineInPlace) {
  std::ostringstream out;
  ConsoleStatus status(out, {true, 31});
  PlayRun(status);
  EXPECT_EQ(Screen(out.str()),
            "Port /dev/pts/4\n"
            "Starting ISP mode           ok\n"
            "Programming                 ok\n"
            "Verifying                error\n"
            "  program successfully updated");
}

TEST(ConsoleStatus, TerminalShowsColoursAndTheBar) {
  std::ostringstream out;
  ConsoleStatus status(out, {true, 21});  // 20 columns
  status.StepBegun(StepKind::kProgramming, "Programming");
  // Emptying the stream before each call leaves just that call's redraw to compare.
  out.str("");
  status.Progress(1, 4);
  // The first quarter of the line (5 columns) is the bar, shown in reverse.
  EXPECT_EQ(out.str(), "\r\x1b[0;7mProgr\x1b[0mamming      25%\x1b[0m");
  out.str("");
  status.Outcome(Verdict::kFailure, "error");
  // The colour starts at the two blanks before the word, and the line still fills 20 columns: 13
  // and 7.
  EXPECT_EQ(out.str(), "\r\x1b[0mProgramming  \x1b[0;1;31m  error\x1b[0m");
  out.str("");
  status.StepBegun(StepKind::kResult, "");
  status.Outcome(Verdict::kSuccess, "done");
  EXPECT_NE(out.str().find("\x1b[0;1;32m  done"), std::string::npos) << out.str();
}

TEST(ConsoleStatus, TerminalLinesAreNeverWiderThanThePanel) {
  std::ostringstream out;
  ConsoleStatus status(out, {true, 200});
  status.StepBegun(StepKind::kErase, "x");
  status.Outcome(Verdict::kOk, "ok");
  EXPECT_EQ(Screen(out.str()).size(), static_cast<std::size_t>(ConsoleStatus::kPanelColumns));
}

}  // namespace
}  // namespace isp
