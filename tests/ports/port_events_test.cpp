// What a port's line shows from its updater's event lines, the worst of
// several exit codes and the command that retries the failed ports.
#include <gtest/gtest.h>

#include "ports/port_status.h"
#include "ports/retry_command.h"
#include "ports/worst_exit.h"

namespace isp {
namespace {

// Checks three helpers for driving several ports: TakeEventLine with PortStatus, WorstExitCode and
// RetryCommand. The first test sends one PortStatus through a row of event lines, so each expected
// text depends on the lines taken before it and the cases cannot be reordered. The other two tests
// share no state: each case is an input and the exact code or command it must give.
TEST(PortStatus, FollowsStepsOutcomesProgressAndRunEnds) {
  PortStatus status;
  status.port = "/dev/ttyUSB1";
  EXPECT_EQ(status.Line(), "/dev/ttyUSB1: starting");
  const struct {
    const char* line;
    // The return expected of TakeEventLine: whether the shown text differs, not whether the line
    // was a good event. 65 of 256 is valid but still 25%, hence false.
    bool changes;
    const char* shown;
  } cases[] = {
      {R"({"schema":1,"event":"step","port":"p","kind":"entry","text":"Starting ISP mode"})", true,
       "/dev/ttyUSB1: Starting ISP mode"},
      {R"({"schema":1,"event":"outcome","port":"p","verdict":"ok","word":"ok"})", true,
       "/dev/ttyUSB1: Starting ISP mode  ok"},
      {R"({"schema":1,"event":"step","port":"p","kind":"programming","text":"Programming"})", true,
       "/dev/ttyUSB1: Programming"},
      {R"({"schema":1,"event":"progress","port":"p","done":64,"total":256})", true,
       "/dev/ttyUSB1: Programming  25%"},
      // The same percentage again changes nothing; more than done caps at 100.
      {R"({"schema":1,"event":"progress","port":"p","done":65,"total":256})", false,
       "/dev/ttyUSB1: Programming  25%"},
      {R"({"schema":1,"event":"progress","port":"p","done":900,"total":256})", true,
       "/dev/ttyUSB1: Programming  100%"},
      // Lines that are no events, or events of another version's making.
      {"", false, "/dev/ttyUSB1: Programming  100%"},
      {"{\"event\":\"step\"", false, "/dev/ttyUSB1: Programming  100%"},
      {R"([1,2])", false, "/dev/ttyUSB1: Programming  100%"},
      {R"({"schema":2,"event":"weather","port":"p"})", false, "/dev/ttyUSB1: Programming  100%"},
      {R"({"schema":1,"event":"progress","port":"p","done":"x","total":256})", false,
       "/dev/ttyUSB1: Programming  100%"},
      {R"({"schema":1,"event":"progress","port":"p","done":-1,"total":256})", false,
       "/dev/ttyUSB1: Programming  100%"},
  };
  // A rejected line must leave the earlier text standing, which is why the last cases all still
  // show 100%.
  for (const auto& c : cases) {
    EXPECT_EQ(TakeEventLine(status, c.line), c.changes) << c.line;
    EXPECT_EQ(status.Line(), c.shown) << c.line;
  }
  // A result line has no text of its own, and words come padded.
  EXPECT_FALSE(
      TakeEventLine(status, R"({"schema":1,"event":"step","port":"p","kind":"result","text":""})"));
  EXPECT_TRUE(TakeEventLine(
      status,
      R"({"schema":1,"event":"outcome","port":"p","verdict":"success","word":"updated   "})"));
  // The result step returned false, yet it ended the Programming step: the old text and 100% are
  // gone, and the word stands alone without its trailing blanks.
  EXPECT_EQ(status.Line(), "/dev/ttyUSB1: updated");
  // The end of a run is only counted here; the updater itself may go on to another run.
  EXPECT_FALSE(TakeEventLine(
      status, R"({"schema":1,"event":"run_ended","port":"p","exit_code":6,"meaning":"written"})"));
  EXPECT_EQ(status.runsEnded, 1);
  EXPECT_EQ(status.lastRunExit, 6);
  // The process's own exit code, which no event sets. Once it is there, Line() switches to the
  // "ended" form.
  status.exitCode = 6;
  EXPECT_EQ(status.Line(), "/dev/ttyUSB1: ended 6, written");
  // A station's updater ends after many runs: its last run's meaning is not
  // the station's.
  EXPECT_FALSE(TakeEventLine(
      status, R"({"schema":1,"event":"run_ended","port":"p","exit_code":5,"meaning":"same"})"));
  // The 6 is the process's code, not the 5 of the last run.
  EXPECT_EQ(status.Line(), "/dev/ttyUSB1: ended 6 after 2 runs");
}

// Worst is a ranking, not a numeric order: 4 beats 1 and 3, 1 beats 2, and 6 yields to each other
// code listed. Codes outside the run outcomes, such as 64, 99 and -1, win over those beside them.
// No codes at all give 0.
TEST(WorstExitCode, ADeviceLeftNotCompletedOutweighsEveryOtherRunOutcome) {
  const struct {
    std::vector<int> codes;
    int worst;
  } cases[] = {
      {{}, 0},        {{6}, 6},    {{6, 5}, 5},   {{6, 6, 3}, 3}, {{3, 4, 6}, 4}, {{2, 3}, 2},
      {{1, 2, 3}, 1}, {{4, 1}, 4}, {{64, 4}, 64}, {{0, 5}, 0},    {{6, 99}, 99},  {{6, -1, 4}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WorstExitCode(c.codes), c.worst) << testing::PrintToString(c.codes);
  }
}

TEST(RetryCommand, NamesOnlyTheFailedPortsAndQuotesForItsShell) {
  const std::vector<std::string> given = {"/opt/isp/isp", "--console",    "--port",
                                          "/dev/ttyUSB0", "--report",     "line 3.csv",
                                          "--port",       "/dev/ttyUSB1", "FULLAUTO"};
  // Both given --port pairs are dropped, the failed port goes right behind the program, and the
  // other arguments keep their order.
  EXPECT_EQ(RetryCommand(given, {"/dev/ttyUSB1"}, CommandShell::kPosix),
            "/opt/isp/isp --port /dev/ttyUSB1 --console --report 'line 3.csv' FULLAUTO");
  // An apostrophe cannot stand inside single quotes, so the quote is closed, an escaped one added
  // and the quote reopened.
  EXPECT_EQ(RetryCommand({"isp", "--port", "a", "it's"}, {"a", "b"}, CommandShell::kPosix),
            "isp --port a --port b 'it'\\''s'");
  // Backslashes are doubled only before a quote: the one ending "C:\a b\" would otherwise escape
  // the closing quote.
  EXPECT_EQ(RetryCommand({"C:\\Program Files\\isp.exe", "--report", "C:\\a b\\", "x\"y"}, {"COM5"},
                         CommandShell::kWindows),
            "\"C:\\Program Files\\isp.exe\" --port COM5 --report \"C:\\a b\\\\\" \"x\\\"y\"");
  // Unquoted, an empty argument would vanish from the command.
  EXPECT_EQ(RetryCommand({"isp", "--port", "a", ""}, {"a"}, CommandShell::kPosix),
            "isp --port a ''");
}

}  // namespace
}  // namespace isp
