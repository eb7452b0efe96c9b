/*
 * Checks how the window's operator passes questions and choices on to the dialogs, or answers them
 * itself. The hook run before a showing and the dialogs write to one shared log, so a test can
 * compare the order of drawing and showing as well as the answers. Each test builds a rig, asks
 * one question of each kind through it, and compares the answer string and the log.
 */
#include "shell/window_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace isp {
namespace {

// Dialogs that note what was shown, in order, and answer as told.
class NotedDialogs final : public OperatorDialogs {
 public:
  // A reference to the rig's log, not a log of its own, so entries from the dialogs and from the
  // draw hook fall into one sequence.
  std::vector<std::string>& noted;
  explicit NotedDialogs(std::vector<std::string>& log) : noted(log) {}

  bool AskUser(const std::string& text, AskKind) override {
    noted.push_back("box " + text);
    return true;
  }
  std::optional<int> ChooseItem(const ChoiceRequest&) override {
    noted.push_back("choice");
    return 2;
  }
  std::optional<PortChoice> ChoosePort(const PortRequest&) override {
    noted.push_back("ports");
    return PortChoice{};
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    noted.push_back("card");
    return preselected;
  }
  void CancelOpen() override { noted.push_back("cancel open"); }
  bool AskUserWithin(const std::string& text, AskKind, std::uint32_t ms) override {
    noted.push_back("box " + text + " for " + std::to_string(ms) + " ms");
    // The opposite of what AskUser answers, so the result alone tells which of the two was called.
    return false;  // nobody clicked in time
  }
};

// The member order matters: the log must exist before the dialogs that refer to it, and the
// dialogs before the operator built on them. The hook keeps the rig's address, so a rig must stay
// where it was built.
struct OperatorRig {
  std::vector<std::string> noted;
  NotedDialogs dialogs{noted};
  WindowOperator op;
  explicit OperatorRig(bool answerYes) : op(dialogs, answerYes) {
    op.SetBeforeShowing([this] { noted.push_back("draw"); });
  }
  // Asks one of each kind; what each returned, as text.
  std::string AskAll() {
    // One letter per question in the order asked: y or n for the three boxes, then c, p and a for
    // a choice that came back with a value, or a dash for one without. "yyycpa" means everything
    // was answered.
    std::string got;
    got += op.AskUser("info", AskKind::kInformation) ? "y" : "n";
    got += op.AskUser("sure?", AskKind::kConfirmation) ? "y" : "n";
    got += op.AskUser("careful", AskKind::kWarning) ? "y" : "n";
    got += op.ChooseItem({}).has_value() ? "c" : "-";
    got += op.ChoosePort({}).has_value() ? "p" : "-";
    got += op.ChooseCardAddress(7).has_value() ? "a" : "-";
    return got;
  }
};

TEST(WindowOperatorTest, TheWindowIsDrawnBeforeEachDialogItCovers) {
  OperatorRig rig(false);
  EXPECT_EQ(rig.AskAll(), "yyycpa");
  EXPECT_EQ(rig.noted, (std::vector<std::string>{"draw", "box info", "draw", "box sure?", "draw",
                                                 "box careful", "draw", "choice", "draw", "ports",
                                                 "draw", "card"}));
}

// --yes answers the questions, never a notice, and leaves the choices to
// the operator.
TEST(WindowOperatorTest, YesAnswersQuestionsButShowsNoticesAndChoices) {
  OperatorRig rig(true);
  EXPECT_EQ(rig.AskAll(), "yyycpa");
  // The confirmation and the warning are answered yes with neither a box nor a draw before it; the
  // notice still appears.
  EXPECT_EQ(rig.noted, (std::vector<std::string>{"draw", "box info", "draw", "choice", "draw",
                                                 "ports", "draw", "card"}));
}

// In automation a box waits a bounded time for its click (the limit follows
// the run: none once the window is the operator's again).
TEST(WindowOperatorTest, QuestionsOfAnAutomaticRunWaitTheirLimit) {
  OperatorRig rig(false);
  std::optional<std::uint32_t> limit = 60000;
  // The limit is captured by reference, so the reset below takes effect without setting the
  // function again: the operator asks for it anew at a question.
  rig.op.SetQuestionLimit([&limit] { return limit; });
  // Only the three boxes run out of time; the choices have no limit and still return values.
  EXPECT_EQ(rig.AskAll(), "nnncpa");
  EXPECT_EQ(rig.noted,
            (std::vector<std::string>{"draw", "box info for 60000 ms", "draw",
                                      "box sure? for 60000 ms", "draw", "box careful for 60000 ms",
                                      "draw", "choice", "draw", "ports", "draw", "card"}));
  limit.reset();
  rig.noted.clear();
  EXPECT_TRUE(rig.op.AskUser("sure?", AskKind::kConfirmation));
  EXPECT_EQ(rig.noted, (std::vector<std::string>{"draw", "box sure?"}));
}

TEST(WindowOperatorTest, OnceEndingTheOpenDialogIsCancelledAndNothingMoreIsShown) {
  for (const bool answerYes : {false, true}) {
    SCOPED_TRACE(answerYes ? "--yes" : "operator");
    OperatorRig rig(answerYes);
    rig.op.AnswerNothingFromNowOn();
    // Ending outweighs --yes: even the questions it would answer come back as no.
    EXPECT_EQ(rig.AskAll(), "nnn---");
    // One cancel from the call itself, and no draw or dialog from the six questions after it.
    EXPECT_EQ(rig.noted, std::vector<std::string>{"cancel open"});
  }
}

}  // namespace
}  // namespace isp
