/*
 * Plays an operator at the console: each test feeds typed input through a string stream and
 * compares the returned answer and, in most tests, the text shown. The ConsoleAnswers given to the
 * rig decide whether input is read at all, since a missing terminal, --yes or --port can settle a
 * question beforehand. Questions and status lines share one output, so the tests also cover how
 * the two join.
 */
#include "console/console_operator.h"

#include <gtest/gtest.h>

#include <sstream>

namespace isp {
namespace {

// The order of the members matters: status is built from out, so out comes first. The operator is
// optional so that the constructor's body can build it once the streams and the status exist.
struct OperatorRig {
  explicit OperatorRig(const std::string& input, ConsoleAnswers answers) : in(input) {
    op.emplace(in, out, status, std::move(answers));
  }
  std::istringstream in;
  std::ostringstream out;
  ConsoleStatus status{out, {false, 80}};
  std::optional<ConsoleOperator> op;
};

ConsoleAnswers Terminal() {
  // The values are, in order: input is a terminal, --yes was given, and the port from --port.
  return {true, false, ""};
}
ConsoleAnswers NoTerminal() {
  return {false, false, ""};
}

TEST(ConsoleOperator, Questions) {
  struct Case {
    const char* name;
    ConsoleAnswers answers;
    std::string input;
    AskKind kind;
    bool answer;
    // The complete output, without the typed input, which a string stream does not echo. For
    // "maybe" and then "yes" the second prompt therefore follows the first on the same line.
    std::string shown;
  };
  const Case cases[] = {
      {"yes on the terminal", Terminal(), "y\n", AskKind::kConfirmation, true, "Continue ? [y/n] "},
      {"no on the terminal", Terminal(), " NO \n", AskKind::kConfirmation, false,
       "Continue ? [y/n] "},
      {"asked again until it is an answer", Terminal(), "maybe\nyes\n", AskKind::kWarning, true,
       "Continue ? [y/n] Please answer y or n: "},
      {"the end of the input is a No", Terminal(), "", AskKind::kConfirmation, false,
       "Continue ? [y/n] \n"},
      {"no terminal: No, without reading", NoTerminal(), "y\n", AskKind::kConfirmation, false,
       "Continue ? [y/n] n (no terminal)\n"},
      {"--yes: Yes, without reading",
       {false, true, ""},
       "n\n",
       AskKind::kWarning,
       true,
       "Continue ? [y/n] y (--yes)\n"},
      {"--yes also on a terminal",
       {true, true, ""},
       "n\n",
       AskKind::kConfirmation,
       true,
       "Continue ? [y/n] y (--yes)\n"},
      {"a notice is shown and read nothing", Terminal(), "y\n", AskKind::kInformation, false,
       "Continue ?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OperatorRig rig(c.input, c.answers);
    EXPECT_EQ(rig.op->AskUser("Continue ?", c.kind), c.answer);
    EXPECT_EQ(rig.out.str(), c.shown);
  }
}

TEST(ConsoleOperator, AQuestionStartsOnALineOfItsOwn) {
  OperatorRig rig("", NoTerminal());
  // Leaves the status line open, so the question has to end it first: the expected text has a line
  // break after "Comparing".
  rig.status.StepBegun(StepKind::kComparison, "Comparing");
  rig.op->AskUser("File version is older than device version.\n\nContinue ?", AskKind::kWarning);
  EXPECT_EQ(rig.out.str(),
            "Comparing\nFile version is older than device version.\n\nContinue ? [y/n] n (no "
            "terminal)\n");
}

TEST(ConsoleOperator, ChoosingAnItemReturnsItsNumberFromTheSortedList) {
  // The list is shown sorted as a keypad, b panel, c module. Typing 1 picks a keypad and returns
  // its own number 3, not its place in the list.
  const ChoiceRequest request{"Choose program",
                              "File contains several programs.",
                              {{"b panel", 1}, {"c module", 2}, {"a keypad", 3}},
                              std::nullopt};
  struct Case {
    ConsoleAnswers answers;
    std::string input;
    std::optional<int> number;
  };
  // In the third case 4, 0 and x are turned down one after another, then 2 picks b panel, number
  // 1. An empty line, q or the end of the input chooses nothing.
  const Case cases[] = {
      {Terminal(), "1\n", 3},
      {Terminal(), "3\n", 2},
      {Terminal(), "4\n0\nx\n2\n", 1},
      {Terminal(), "\n", std::nullopt},
      {Terminal(), "q\n", std::nullopt},
      {Terminal(), "", std::nullopt},
      {NoTerminal(), "1\n", std::nullopt},
  };
  for (const auto& c : cases) {
    OperatorRig rig(c.input, c.answers);
    EXPECT_EQ(rig.op->ChooseItem(request), c.number) << testing::PrintToString(c.input);
    if (c.answers.inputIsTerminal) {
      EXPECT_NE(rig.out.str().find("  1: a keypad\n  2: b panel\n  3: c module\n"),
                std::string::npos);
    }
  }
}

TEST(ConsoleOperator, PortDialog) {
  const PortRequest request{{"/dev/ttyS0", "/dev/ttyUSB0"}, false, {true, false, false}};
  struct Case {
    const char* name;
    ConsoleAnswers answers;
    std::string input;
    // No value means the dialog was cancelled; an empty string is a real answer, the choice of no
    // port.
    std::optional<std::string> port;
  };
  const Case cases[] = {
      {"--port answers without asking", {false, false, "/dev/pts/3"}, "", "/dev/pts/3"},
      {"a port by its number", Terminal(), "2\n", "/dev/ttyUSB0"},
      {"none", Terminal(), "0\n", ""},
      {"out of range, then a number", Terminal(), "3\n1\n", "/dev/ttyS0"},
      {"cancelled", Terminal(), "\n", std::nullopt},
      {"no terminal", NoTerminal(), "1\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OperatorRig rig(c.input, c.answers);
    const auto choice = rig.op->ChoosePort(request);
    // Stops the test on a mismatch, so that c.port surely holds a value where it is dereferenced
    // below.
    ASSERT_EQ(choice.has_value(), c.port.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->port, *c.port);
    // The console asks for the port only; the options must come back as the request held them.
    EXPECT_EQ(choice->options, request.current);
  }
}

TEST(ConsoleOperator, CardAddress) {
  struct Case {
    ConsoleAnswers answers;
    std::string input;
    // Returned for an empty line or when there is no terminal. 200 is no address on offer, so it
    // falls back to automatic; typed addresses run from 0 to 15, and 16 and -1 are asked again.
    std::uint8_t preselected;
    std::optional<std::uint8_t> address;
  };
  const Case cases[] = {
      {Terminal(), "\n", 7, 7},
      {Terminal(), "AUTO\n", 7, kCardAddressAuto},
      {Terminal(), "15\n", kCardAddressAuto, 15},
      {Terminal(), "16\n-1\n0\n", kCardAddressAuto, 0},
      {Terminal(), "q\n", 7, std::nullopt},
      {Terminal(), "", 7, std::nullopt},
      // Nobody can answer: the dialog's preselected entry stands.
      {NoTerminal(), "3\n", kCardAddressAuto, kCardAddressAuto},
      {NoTerminal(), "3\n", 9, 9},
      {NoTerminal(), "", 200, kCardAddressAuto},
  };
  for (const auto& c : cases) {
    OperatorRig rig(c.input, c.answers);
    // The braces turn the address into an int, since a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(rig.op->ChooseCardAddress(c.preselected), c.address)
        << testing::PrintToString(c.input) << " " << int{c.preselected};
  }
}

}  // namespace
}  // namespace isp
