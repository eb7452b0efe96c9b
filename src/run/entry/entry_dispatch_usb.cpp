// The USB re-plug: the USB modules leave the port while they switch to their
// loader, and come back as a port of the same name.
#include <tuple>

#include "link/port_list.h"
#include "run/entry/entry_dispatch_steps.h"

namespace isp::entry_step {

namespace {

// Both waits together: one countdown.
constexpr std::uint32_t kReplugMs = 58000;
constexpr std::uint32_t kPollMs = 125;
// Polls in a row that must agree before the port counts as gone or back.
constexpr int kGoneAfter = 3;
constexpr int kOpenAfter = 5;

bool PortListed(Link& link) {
  SerialLine& line = link.line();
  return PortList(line, link.host()).PortExists(line.ChosenPort());
}

// A pause between two looks at the port list. Stop ends it, and the wait
// around it then ends aborted.
void Poll(Link& link) {
  std::ignore = link.Pause(kPollMs);
}

}  // namespace

bool UsbReplug(Link& link, RunEvents& events, bool showLines) {
  for (int i = 0; i < 3; ++i) link.line().RSdone();
  if (showLines) events.StepBegun(StepKind::kInstruction, "Unplug the USB cable");

  int n = 0;
  const WaitEnd gone = link.WaitUntil(
      kReplugMs,
      [&] {
        n = PortListed(link) ? 0 : n + 1;
        Poll(link);
        return n > kGoneAfter;
      },
      RunControl::kNoFloor);
  if (gone == WaitEnd::kAborted) return false;
  if (showLines) {
    events.Outcome(Verdict::kOk, "ok");
    events.StepBegun(StepKind::kInstruction, "Plug the USB cable");
  }

  n = 0;
  const WaitEnd back = link.WaitUntil(
      [&] {
        n = PortListed(link) ? n + 1 : 0;
        Poll(link);
        if (n > kGoneAfter) {
          n = link.line().RSinit(1, 'N') ? n + 1 : 0;
          Poll(link);
        }
        return n > kOpenAfter;
      },
      RunControl::kNoFloor);
  if (back == WaitEnd::kAborted) return false;
  if (showLines) events.Outcome(Verdict::kOk, "ok");
  return true;
}

}  // namespace isp::entry_step
