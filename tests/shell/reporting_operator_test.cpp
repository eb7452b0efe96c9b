// The operator as the run meets it: every question reaches the front end's
// operator unchanged, and the run's events hear it with its answer and who
// gave it.
#include "shell/reporting_operator.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/scripted_operator.h"

namespace isp {
namespace {

// A clock that moves only when the test moves it.
class StillHost : public Host {
 public:
  std::uint32_t now = 1000;
  std::uint32_t TickCount() override { return now; }
  // Sleeping and waiting move the clock by the full time and return at once, so the tests take no
  // real time and give the same result on each run.
  void Sleep(std::uint32_t ms) override { now += ms; }
  void ProcessMessages() override {}
  void WaitForInput(SerialPort*, std::uint32_t ms) override { now += ms; }
  std::uint32_t Random(std::uint32_t) override { return 0; }
};

class HeardQuestions : public RunEvents {
 public:
  // Holds copies, in the order heard, so a test can still read them after the question is over.
  std::vector<AnsweredQuestion> heard;
  void QuestionAnswered(const AnsweredQuestion& question) override { heard.push_back(question); }
};

// Each member has a default, so a row of the table names only what differs from an operator
// answering at once.
struct Situation {
  const char* name = "";
  bool yesOption = false;
  bool nobodyAtInput = false;
  bool endRequestedWhileAsking = false;
  // No value means a question without a bound, which is different from a bound of 0 ms.
  std::optional<std::uint32_t> questionLimitMs = std::nullopt;
  std::uint32_t answerTakesMs = 0;
};

TEST(ReportingOperator, WhoAnsweredEachKindOfQuestion) {
  // The rows fix an order of precedence. An end request during the question comes before --yes,
  // and --yes before a missing terminal. With a bound, a No after 2000 of 2000 ms is nobody's and
  // one after 1999 ms the operator's, while a Yes after 5000 ms is still the operator's.
  const struct {
    Situation situation;
    AskKind kind;
    bool answer;
    // A notice is reported as "ok" whatever the front end returned; the other kinds say "yes" or
    // "no".
    const char* said;
    Answerer by;
  } cases[] = {
      {{.name = "operator"}, AskKind::kConfirmation, true, "yes", Answerer::kOperator},
      {{.name = "operator"}, AskKind::kWarning, false, "no", Answerer::kOperator},
      {{.name = "notice"}, AskKind::kInformation, false, "ok", Answerer::kOperator},
      {{.name = "--yes", .yesOption = true},
       AskKind::kConfirmation,
       true,
       "yes",
       Answerer::kYesOption},
      // --yes does not answer a notice: it is shown.
      {{.name = "--yes notice", .yesOption = true},
       AskKind::kInformation,
       false,
       "ok",
       Answerer::kOperator},
      {{.name = "no terminal", .nobodyAtInput = true},
       AskKind::kConfirmation,
       false,
       "no",
       Answerer::kUnattended},
      {{.name = "--yes without terminal", .yesOption = true, .nobodyAtInput = true},
       AskKind::kConfirmation,
       true,
       "yes",
       Answerer::kYesOption},
      {{.name = "end request", .endRequestedWhileAsking = true},
       AskKind::kConfirmation,
       false,
       "no",
       Answerer::kEndRequest},
      {{.name = "end request over --yes", .yesOption = true, .endRequestedWhileAsking = true},
       AskKind::kConfirmation,
       false,
       "no",
       Answerer::kEndRequest},
      // An automatic run's question in the window: a No at its bound is
      // nobody's, a No or Yes before it the operator's.
      {{.name = "bound ran out", .questionLimitMs = 2000, .answerTakesMs = 2000},
       AskKind::kWarning,
       false,
       "no",
       Answerer::kUnattended},
      {{.name = "No just before the bound", .questionLimitMs = 2000, .answerTakesMs = 1999},
       AskKind::kWarning,
       false,
       "no",
       Answerer::kOperator},
      {{.name = "late Yes", .questionLimitMs = 2000, .answerTakesMs = 5000},
       AskKind::kWarning,
       true,
       "yes",
       Answerer::kOperator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation.name);
    StillHost host;
    Session session;
    HeardQuestions events;
    testkit::ScriptedOperator answering;
    answering.answers = {c.answer};
    // Changes the clock and the end request while the question is open, so the operator under test
    // has to look at both after the answer, not just before asking.
    answering.whileAsking = [&] {
      host.now += c.situation.answerTakesMs;
      if (c.situation.endRequestedWhileAsking) session.endRequested = true;
    };
    ReportingOperator op(answering, events, session, host, c.situation.yesOption);
    op.SetNobodyAtInput(c.situation.nobodyAtInput);
    if (c.situation.questionLimitMs) {
      // The limit is given as a function; the lambda refers to this row, which outlives op because
      // op ends with the loop's body.
      op.SetQuestionLimit([&] { return c.situation.questionLimitMs; });
    }

    // Who gets the credit does not change the answer: the caller receives what the front end
    // returned.
    EXPECT_EQ(op.AskUser("File version is older than device version.", c.kind), c.answer);
    // This holds for the --yes rows too: the option changes only who is reported as having
    // answered.
    ASSERT_EQ(answering.questions.size(), 1u) << "the question reaches the front end";
    EXPECT_EQ(answering.questions[0].kind, c.kind);
    // One question gives one event, not one for asking and another for the answer.
    ASSERT_EQ(events.heard.size(), 1u);
    EXPECT_EQ(events.heard[0].text, "File version is older than device version.");
    EXPECT_EQ(events.heard[0].answer, c.said);
    EXPECT_EQ(events.heard[0].by, c.by);
  }
}

TEST(ReportingOperator, ChoicesSayWhatWasChosen) {
  StillHost host;
  Session session;
  HeardQuestions events;
  testkit::ScriptedOperator answering;
  // One entry for each call below: an item of the list, a cancelled dialog and a number without an
  // item.
  answering.choices = {2, std::nullopt, 9};
  ReportingOperator op(answering, events, session, host, true);
  ChoiceRequest request{"Choose program",
                        "File contains several programs.",
                        {{"keypad 1.06", 1}, {"keypad 1.07", 2}},
                        1};

  EXPECT_EQ(op.ChooseItem(request), 2);
  EXPECT_EQ(op.ChooseItem(request), std::nullopt);
  EXPECT_EQ(op.ChooseItem(request), 9);  // a number the list does not hold, passed on
  ASSERT_EQ(events.heard.size(), 3u);
  EXPECT_EQ(events.heard[0].kind, QuestionKind::kChoice);
  EXPECT_EQ(events.heard[0].text, "Choose program");
  // The label is looked up by the item's number, not its position: number 2 is the second entry,
  // "keypad 1.07".
  EXPECT_EQ(events.heard[0].answer, "keypad 1.07");
  EXPECT_EQ(events.heard[0].by, Answerer::kOperator) << "--yes answers no choice";
  EXPECT_EQ(events.heard[1].answer, "cancelled");
  // No item has the number 9, so the number itself is reported instead of a label.
  EXPECT_EQ(events.heard[2].answer, "9");
}

// The card address and the port: the front end's answers, unchanged. The
// port dialog is not heard (the run's port event says the port).
class CardAndPortOperator : public testkit::ScriptedOperator {
 public:
  std::optional<std::uint8_t> card;
  std::optional<PortChoice> ChoosePort(const PortRequest&) override {
    return PortChoice{"/dev/ttyUSB1", {}};
  }
  // Ignores the address offered and returns what the test has set; no value stands for a cancelled
  // dialog.
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t) override { return card; }
};

TEST(ReportingOperator, CardAddressAndPort) {
  StillHost host;
  Session session;
  HeardQuestions events;
  CardAndPortOperator answering;
  ReportingOperator op(answering, events, session, host, false);
  // With nobody at the input, each card address is reported as unattended, a cancelled one
  // included.
  op.SetNobodyAtInput(true);
  const struct {
    std::optional<std::uint8_t> card;
    const char* said;
  } cases[] = {{kCardAddressAuto, "auto"}, {0, "0"}, {15, "15"}, {std::nullopt, "cancelled"}};
  for (const auto& c : cases) {
    answering.card = c.card;
    EXPECT_EQ(op.ChooseCardAddress(3), c.card);
    ASSERT_FALSE(events.heard.empty());
    EXPECT_EQ(events.heard.back().kind, QuestionKind::kCardAddress);
    EXPECT_EQ(events.heard.back().answer, c.said);
    EXPECT_EQ(events.heard.back().by, Answerer::kUnattended);
  }
  // Taken after the card questions, so an event for the port choice would show as a larger count.
  const std::size_t heard = events.heard.size();
  EXPECT_EQ(op.ChoosePort({})->port, "/dev/ttyUSB1");
  EXPECT_EQ(events.heard.size(), heard);
}

}  // namespace
}  // namespace isp
