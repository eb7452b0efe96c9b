/*
 * Calls the status panel with short sequences of operations and compares its lines, colours,
 * current line and window title. Words and progress go to the current line, the one added last;
 * lines count from 1, and a current line of 0 means an empty panel. The later tests follow the
 * progress value over time, drive the panel through the RunEvents interface, and check the two
 * functions that place a word and work out a percentage.
 */
#include "shell/status_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/status_field.h"

namespace isp {
namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The attributes of line n, one digit per column (for attributes below 10)
// or a letter from 'a' on.
std::string Attrs(const StatusPanel& panel, int n) {
  std::string digits;
  for (int c = 1; c <= panel.Cols(); ++c) {
    const int a = panel.Attr(n, c);
    digits += static_cast<char>(a < 10 ? '0' + a : 'a' + a - 10);
  }
  return digits;
}

// When attrs is given it needs an entry for every line, but the entry of a line expected to be
// empty is not compared.
struct PanelCase {
  const char* name;
  std::function<void(StatusPanel&)> calls;
  int curLine;
  std::vector<std::string> lines;  // every line, top to bottom
  std::vector<std::string> attrs;  // of every line; empty: all plain
  std::string title;
};

// A panel of 12 columns and 3 rows throughout.
TEST(StatusPanel, Operations) {
  const std::string plain(12, '0');
  const PanelCase cases[] = {
      {"a word or progress on an empty panel does nothing",
       [](StatusPanel& p) {
         p.KWstatus("ok", 4, 9);
         p.KWprogress(5, 10, 1);
       },
       0,
       {"", "", ""},
       {},
       "ISP"},
      {"a text is padded to the width, a longer one cut",
       [](StatusPanel& p) {
         // The line is cut to "Blank checki" at 12 columns, while the title keeps the whole text.
         p.KWadd("Erasing");
         p.KWadd("Blank checking");
       },
       2,
       {"Erasing     ", "Blank checki", ""},
       {},
       "ISP - Blank checking"},
      {"a word ends in the last column with two blanks before it",
       [](StatusPanel& p) {
         p.KWadd("Erasing");
         p.KWstatus("ok", 4, 0);
         p.KWadd("Verifying");
         // The word needs 5 columns and 2 blanks, so its field grows from 4 to 7 and the colour
         // covers columns 6 to 12. Once a word is set, the title falls back to the caption.
         p.KWstatus("error", 4, 9);
       },
       2,
       {"Erasing   ok", "Verif  error", ""},
       {plain, "00000" + std::string(7, '9'), plain},
       "ISP"},
      {"a second, shorter word replaces only its own columns",
       [](StatusPanel& p) {
         p.KWadd("Verifying");
         p.KWstatus("error", 4, 9);
         // "error" stood in columns 8 to 12. The field of "ok" covers columns 9 to 12, blanks
         // included, so the "e" survives in its old colour.
         p.KWstatus("ok", 4, 0);
       },
       1,
       {"Verif  e  ok", "", ""},
       {"000009990000", "", ""},
       "ISP"},
      {"a word wider than its field, and a field wider than the word",
       [](StatusPanel& p) {
         p.KWadd("abcdefghijkl");
         p.KWstatus("1.06", 6, 1);
         p.KWadd("x");
         // The field would be 30 columns wide; it is limited to the panel's 12 and keeps the start
         // of the word.
         p.KWstatus("program successfully updated", 0, 10);
       },
       2,
       {"abcdef  1.06", "program succ", ""},
       {"000000111111", std::string(12, 'a'), plain},
       "ISP"},
      {"one line more than the rows drops the top one, colours and all",
       [](StatusPanel& p) {
         p.KWadd("one");
         p.KWstatus("bad", 0, 9);
         p.KWadd("two");
         p.KWstatus("ok", 0, 2);
         p.KWadd("three");
         // The fourth line pushes "one" out and the others move up with their colours, so the
         // current line stays 3. The title takes the new text padded to 12 columns, hence its
         // trailing blanks.
         p.KWadd("four");
       },
       3,
       {"two       ok", "three       ", "four        "},
       {"00000000" + std::string(4, '2'), plain, plain},
       "ISP - four" + Blanks(8)},
      {"progress shows the percentage at the end; the title leads with it",
       [](StatusPanel& p) {
         p.KWadd("Programming");
         // The percentage takes only its own three columns, without blanks before it, and so
         // overwrites the last two letters of the step. The title repeats what is left of them.
         p.KWprogress(37, 100, 1);
       },
       1,
       {"Programmi37%", "", ""},
       {},
       "ISP - 37% - Programmi"},
      {"a total of 0 takes done itself; below 0 and above 100 are clamped",
       [](StatusPanel& p) {
         p.KWadd("a");
         p.KWprogress(42, 0, 1);
         p.KWadd("b");
         p.KWprogress(-5, 10, 1);
         p.KWadd("c");
         p.KWprogress(250, 100, 1);
       },
       3,
       {"a        42%", "b         0%", "c       100%"},
       {},
       "ISP - 100% - c       "},
      {"progress that grew by less than minStep changes nothing, title included",
       [](StatusPanel& p) {
         p.KWadd("Verifying");
         p.KWprogress(10, 100, 5);
         // 14 is only 4 above the 10 shown, less than the step of 5. The 9 after it is a fall,
         // which even a step of 1 does not let through.
         p.KWprogress(14, 100, 5);
         p.KWprogress(9, 100, 1);
       },
       1,
       {"Verifying10%", "", ""},
       {},
       "ISP - 10% - Verifying"},
      {"the title shows a step only up to its colon",
       [](StatusPanel& p) { p.KWadd("Device: LCD keypad"); },
       1,
       {"Device: LCD ", "", ""},
       {},
       "ISP - Device"},
      {"the end of a run stopped on its step gives the title back to the caption",
       [](StatusPanel& p) {
         p.KWadd("Waiting for ISP mode");
         p.RunEnded(ExitCode::kNothingWritten);
       },
       1,
       {"Waiting for ", "", ""},
       {},
       "ISP"},
      {"clearing empties every line",
       [](StatusPanel& p) {
         p.KWadd("one");
         p.KWstatus("ok", 4, 0);
         p.KWclear();
         // After clearing there is no current line, so this word has nowhere to go.
         p.KWstatus("late", 4, 0);
       },
       0,
       {"", "", ""},
       {},
       "ISP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StatusPanel panel(12, 3);
    c.calls(panel);
    EXPECT_EQ(panel.CurLine(), c.curLine);
    for (std::size_t n = 0; n < c.lines.size(); ++n) {
      EXPECT_EQ(panel.LineText(static_cast<int>(n) + 1), c.lines[n]) << "line " << n + 1;
      const std::string& want = c.attrs.empty() ? plain : c.attrs[n];
      // A row never filled reads as an empty string, not as 12 blanks, and its colours are not
      // compared.
      if (!c.lines[n].empty()) {
        EXPECT_EQ(Attrs(panel, static_cast<int>(n) + 1), want);
      }
    }
    EXPECT_EQ(panel.Title(), c.title);
  }
}

TEST(StatusPanel, ProgressIsShownUntilAWordOrANewLine) {
  StatusPanel panel(20, 2);
  panel.KWadd("Programming");
  EXPECT_FALSE(panel.ProgressShown());
  panel.KWprogress(1, 4, 1);
  EXPECT_EQ(panel.ProgressShown(), 25);
  EXPECT_EQ(panel.LastPct(), 25);
  panel.KWstatus("ok", 4, 0);
  EXPECT_FALSE(panel.ProgressShown());
  panel.KWprogress(2, 4, 1);
  EXPECT_EQ(panel.ProgressShown(), 50);
  panel.KWadd("Verifying");
  EXPECT_FALSE(panel.ProgressShown());
  // A new line forgets the last percentage. Otherwise the 50 shown before would hold back the low
  // values with which the next step begins.
  EXPECT_EQ(panel.LastPct(), StatusPanel::kNoPercent);
}

TEST(StatusPanel, TakesTheRunsEvents) {
  StatusPanel panel(12, 2);
  RunEvents& events = panel;
  events.StepBegun(StepKind::kErase, "Erasing");
  events.Progress(1, 2);
  // The field of 4 columns also wipes the "50%" that stood in the last three.
  events.Outcome(Verdict::kOk, "ok");
  EXPECT_EQ(panel.LineText(1), "Erasing   ok");
  events.Cleared();
  EXPECT_EQ(panel.CurLine(), 0);
}

// A verdict decides the word's colours and its field, which the colours
// show: a one-letter word takes four columns, the success line only the
// word and its two blanks.
TEST(StatusPanel, AnOutcomeTakesTheLookOfItsVerdict) {
  const struct {
    Verdict verdict;
    std::string attrs;  // of the last four columns
  } cases[] = {
      {Verdict::kOk, "0000"},       // plain
      {Verdict::kFailure, "9999"},  // bold red
      {Verdict::kSuccess, "0aaa"},  // bold green
      {Verdict::kCause, "1111"},    // red
      {Verdict::kNone, "0000"},     // plain
  };
  for (const auto& c : cases) {
    StatusPanel panel(12, 1);
    panel.KWadd("Step");
    static_cast<RunEvents&>(panel).Outcome(c.verdict, "x");
    EXPECT_EQ(panel.LineText(1), "Step" + Blanks(7) + "x") << static_cast<int>(c.verdict);
    // Columns 9 to 12: a field of 4 colours them all, while the success line's "x" with its two
    // blanks starts at column 10.
    EXPECT_EQ(Attrs(panel, 1).substr(8), c.attrs) << static_cast<int>(c.verdict);
  }
}

// The field is as wide as asked or as the word plus two blanks, whichever is more, and no wider
// than the line. When room is short the blanks go first: "abc" in 4 columns keeps one, "toolong"
// in 5 keeps none and loses letters.
TEST(StatusField, PlacesAWordAsThePanelDoes) {
  EXPECT_EQ(StatusField("ok", 4, 80), "  ok");
  EXPECT_EQ(StatusField("error", 4, 80), "  error");
  EXPECT_EQ(StatusField("?", 4, 80), "   ?");
  EXPECT_EQ(StatusField("new", 8, 80), "     new");
  EXPECT_EQ(StatusField("", 0, 80), "  ");
  EXPECT_EQ(StatusField("toolong", 0, 5), "toolo");
  EXPECT_EQ(StatusField("abc", 0, 4), " abc");
}

TEST(ProgressPercent, TruncatesAndClampsWithoutOverflow) {
  EXPECT_EQ(ProgressPercent(1, 3), 33);
  EXPECT_EQ(ProgressPercent(2, 3), 66);
  // A hundred times these values does not fit in 32 bits, so the product needs a wider type.
  EXPECT_EQ(ProgressPercent(0x7FFFFFFF, 0x7FFFFFFF), 100);
  EXPECT_EQ(ProgressPercent(0x40000000, 0x7FFFFFFF), 50);
  // A total of 0 takes done itself, here -1, which is clamped to 0. A negative total is not
  // treated that way: 5 of -10 gives 0, not 5.
  EXPECT_EQ(ProgressPercent(-1, 0), 0);
  EXPECT_EQ(ProgressPercent(5, -10), 0);
}

}  // namespace
}  // namespace isp
