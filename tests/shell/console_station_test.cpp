#include "console/console_station.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace isp {
namespace {

StationTally OneWritten() {
  StationTally tally;
  tally.Add({1, "COM1", ExitCode::kWritten, 12000});
  return tally;
}

// What a station does to the console, a device's run between its waits:
// the waits, the device found, its run's last line left open, the device
// counted, the next waits and the end.
std::string StationOnConsole(bool terminal) {
  std::ostringstream out;
  ConsoleStatus status(out, {terminal, 80});
  ConsoleStation face(out, status, terminal);
  face.Waiting(StationPhase::kNextDevice, 0);
  face.Waiting(StationPhase::kNextDevice, 1500);
  face.Waiting(StationPhase::kNextDevice, 3200);
  face.DeviceFound();
  status.StepBegun(StepKind::kEntry, "Starting ISP mode");
  status.Outcome(Verdict::kOk, "ok");
  const StationTally tally = OneWritten();
  face.DeviceCounted(tally.Devices().back(), tally);
  face.Waiting(StationPhase::kRemoval, 0);
  face.Waiting(StationPhase::kRemoval, 1000);
  face.Waiting(StationPhase::kNextDevice, 0);
  face.Ended(tally, 60000, ExitCode::kWritten);
  return out.str();
}

// Without a terminal each wait is one line, written once however long it lasts.
TEST(ConsoleStation, PlainOutputSaysEachWaitOnce) {
  EXPECT_EQ(StationOnConsole(false),
            "Station: waiting for the next device\n"
            "Starting ISP mode  ok\n"
            "Station: 1 device: 1 written, 0 the same, 0 failed\n"
            "Station: waiting for the device to be removed\n"
            "Station: waiting for the next device\n"
            "Station ended: 1 device: 1 written, 0 the same, 0 not written, 0 not completed\n"
            "Yield 100 %, 60.0 devices per hour, median 12.0 s per device\n");
}

// On a terminal the waiting line is redrawn in place with the time waited,
// and taken off before the device's lines and the summary.
TEST(ConsoleStation, TerminalRedrawsItsWaitingLine) {
  const std::string out = StationOnConsole(true);
  const std::string erase = "\r\x1b[K";
  EXPECT_EQ(out.rfind(erase + "Station: waiting for the next device (0 s)", 0), 0u) << out;
  EXPECT_NE(out.find(erase + "Station: waiting for the next device (3 s)" + erase + "\r"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nStation: 1 device: 1 written, 0 the same, 0 failed\n" + erase +
                     "Station: waiting for the device to be removed (0 s)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(erase + "Station ended: 1 device"), std::string::npos) << out;
  // Each wait stays on one line of the screen.
  EXPECT_EQ(out.find("waiting for the next device (1 s)\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace isp
