// The parent of several ports' updaters, over children a test scripts: what
// each port shows, how the runs end, and that one port never holds up another.
#include "ports/port_runs.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <sstream>

namespace isp {
namespace {

// Children whose output and ends the test hands out, one batch per wait.
class ScriptedChildren final : public ChildProcesses {
 public:
  std::set<std::size_t> refused;             // children that cannot start
  std::deque<std::vector<ChildNews>> waits;  // what each wait returns, in turn
  // Counts the calls only; children end when the script in waits says so.
  int endRequests = 0;
  std::map<std::size_t, std::vector<std::string>> started;

  // A refused child never enters running, so AnyRunning() does not count it and no end needs to be
  // scripted for it.
  bool Start(std::size_t child, const std::vector<std::string>& arguments) override {
    if (refused.count(child) != 0) return false;
    started[child] = arguments;
    running.insert(child);
    return true;
  }
  // The timeout is ignored and no time passes. Once the script is used up each wait is empty, so a
  // script must end every child that started, or a caller looping on AnyRunning() would never
  // finish.
  std::vector<ChildNews> Wait(std::uint32_t) override {
    ++waitsMade;
    if (waits.empty()) return {};
    // Copied before pop_front() destroys the front element.
    std::vector<ChildNews> news = waits.front();
    waits.pop_front();
    for (const ChildNews& n : news) {
      // Done before the news is handed out: when the caller sees the last end, AnyRunning() is
      // already false.
      if (n.ended) running.erase(n.child);
    }
    return news;
  }
  void AskAllToEnd() override { ++endRequests; }
  bool AnyRunning() const override { return !running.empty(); }

  std::set<std::size_t> running;
  int waitsMade = 0;
};

// The body is the remaining members without braces. The closing newline makes the event a whole
// line; the port is put in unescaped, so it must be a plain name.
std::string Event(const std::string& port, const std::string& body) {
  return "{\"schema\":1,\"port\":\"" + port + "\"," + body + "}\n";
}

ChildNews Output(std::size_t child, const std::string& text) {
  return {child, text, false, std::nullopt};
}
// An empty code stands for a child that ended without one, as a killed process does.
ChildNews Ended(std::size_t child, std::optional<int> code) {
  return {child, "", true, code};
}

// The position in this list is the child's number in the scripts: A is 0, B is 1.
std::vector<PortRuns::Port> TwoPorts() {
  return {{"A", {"isp", "--port", "A"}}, {"B", {"isp", "--port", "B"}}};
}

TEST(PortRuns, EachPortEndsWithItsOwnCodeAndEveryEventIsPassedOnWhole) {
  ScriptedChildren children;
  const std::string stepA =
      Event("A", R"("event":"step","kind":"entry","text":"Starting ISP mode")");
  const std::string endA = Event("A", R"("event":"run_ended","exit_code":6,"meaning":"written")");
  // Port A's step arrives cut in two; port B's updater is killed.
  children.waits = {{Output(0, stepA.substr(0, 20))},
                    {Output(0, stepA.substr(20)), Output(1, "no event\n")},
                    {Output(0, endA), Ended(0, 6)},
                    {Ended(1, std::nullopt)}};
  std::ostringstream shown, events;
  PortBoard board(shown, false);
  PortRuns runs(children, board, &events, [] { return false; });
  const std::vector<PortStatus> ended = runs.Run(TwoPorts());

  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].exitCode, 6);
  EXPECT_EQ(ended[0].meaning, "written");
  // The end brought no code, so Run has to supply 4 itself.
  EXPECT_EQ(ended[1].exitCode, 4) << "a killed updater says nothing of its device";
  // The first 20 characters of A's step must be held until the rest arrives. Text that is no event
  // is passed on as well.
  EXPECT_EQ(events.str(), stepA + "no event\n" + endA);
  EXPECT_NE(shown.str().find("A: Starting ISP mode\n"), std::string::npos) << shown.str();
  EXPECT_NE(shown.str().find("A: ended 6, written\n"), std::string::npos) << shown.str();
}

TEST(PortRuns, AnUpdaterThatCannotStartEndsItsPortAloneAndTheOthersRun) {
  ScriptedChildren children;
  // Child 0 gets no news at all, so its port has to be ended by the failed start alone.
  children.refused = {0};
  children.waits = {
      {Output(1, Event("B", R"("event":"run_ended","exit_code":5,"meaning":"same")"))},
      {Ended(1, 5)}};
  std::ostringstream shown;
  PortBoard board(shown, false);
  // With no stream for the events, the runs must still work.
  PortRuns runs(children, board, nullptr, [] { return false; });
  const std::vector<PortStatus> ended = runs.Run(TwoPorts());
  EXPECT_EQ(ended[0].exitCode, 4);
  EXPECT_EQ(ended[1].exitCode, 5);
}

TEST(PortRuns, AnEndRequestIsPassedToTheChildrenOnceEach) {
  ScriptedChildren children;
  children.waits = {{}, {}, {Ended(0, 3), Ended(1, 6)}};
  int requests = 0;
  std::ostringstream shown;
  PortBoard board(shown, false);
  // One Ctrl+C, taken at the second turn.
  PortRuns runs(children, board, nullptr, [&requests] { return ++requests == 2; });
  const std::vector<PortStatus> ended = runs.Run(TwoPorts());
  // One call covers both children, and Run still waits for their ends in the third batch to get
  // the codes 3 and 6.
  EXPECT_EQ(children.endRequests, 1);
  EXPECT_EQ(ended[0].exitCode, 3);
  EXPECT_EQ(ended[1].exitCode, 6);
}

TEST(PortBoard, OnATerminalEveryPortKeepsItsLineRedrawnInPlace) {
  std::vector<PortStatus> ports(2);
  ports[0].port = "A";
  ports[1].port = "B";
  std::ostringstream out;
  PortBoard board(out, true);
  board.Show(ports, 2, false);
  ports[1].stepBegun = true;
  ports[1].stepText = "Programming";
  ports[1].percent = 40;
  board.Show(ports, 1, true);
  // Each line is drawn as a return to column one, an erase of the line, then the text. The second
  // drawing first moves up two lines, one per port; the first has nothing to move over.
  EXPECT_EQ(out.str(),
            "\r\x1b[2KA: starting\n\r\x1b[2KB: starting\n"
            "\x1b[2A\r\x1b[2KA: starting\n\r\x1b[2KB: Programming  40%\n");
}

TEST(PortBoard, ElsewhereProgressAloneIsNotPrinted) {
  std::vector<PortStatus> ports(1);
  ports[0].port = "A";
  ports[0].stepBegun = true;
  ports[0].stepText = "Programming";
  std::ostringstream out;
  PortBoard board(out, false);
  board.Show(ports, 0, false);
  ports[0].percent = 50;
  // The last argument marks a change of percentage alone, which would fill a log with near copies
  // of one line, so nothing is added.
  board.Show(ports, 0, true);
  EXPECT_EQ(out.str(), "A: Programming\n");
}

}  // namespace
}  // namespace isp
