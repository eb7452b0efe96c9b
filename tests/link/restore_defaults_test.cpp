// The default-settings restore over the device's service protocol.
#include "link/restore_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/entry_constants.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// One simulated device and the traffic it should cause. The probe speeds are compared in order, so
// a repeated round shows up as repeated speeds.
struct RestoreCase {
  std::string name;
  std::uint32_t answersAt;  // the baud its application answers at; 0: silent
  bool confirms;
  bool restored;
  std::vector<std::uint32_t> probeBauds;
  int restoreCommands;
};

TEST(RestoreDefaults, ProbesAtThreeSpeedsThenRestoresAndClosesThePort) {
  // A reply ends the probing at once: a device answering at 9600 is not tried at 4800, while
  // silence costs three rounds of three speeds. One that answers but does not confirm is sent the
  // command three times without being probed again.
  const std::vector<RestoreCase> cases = {
      {"answers at 9600", 9600, true, true, {19200, 9600}, 1},
      {"silent", 0, false, false, {19200, 9600, 4800, 19200, 9600, 4800, 19200, 9600, 4800}, 0},
      {"never confirms", 4800, false, false, {19200, 9600, 4800}, 3},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LinkRig rig(false);
    std::vector<std::uint32_t> probeBauds;
    int restoreCommands = 0;
    rig.port.onWrite = [&](const Bytes& chunk) {
      // The port must have recorded this write before it calls back, since back() supplies the
      // speed this chunk left at.
      const std::uint32_t baud = rig.port.writes.back().baud;
      if (chunk == Of(entry::kServiceProbeRequest)) {
        probeBauds.push_back(baud);
        // Noise and a line of another kind before the reply.
        if (baud == c.answersAt)
          rig.port.DeliverAfter(
              30, Of(std::string("\x13$77\r\n") + std::string(entry::kServiceProbeReply)));
      }
      if (chunk == Of(entry::kServiceRestoreCommand)) {
        ++restoreCommands;
        if (c.confirms)
          rig.port.DeliverAfter(2000,
                                Of(std::string(entry::kServiceRestoreReplyPrefix) + "1A\r\n"));
      }
    };

    EXPECT_EQ(RestoreDefaults(rig.link), c.restored);
    EXPECT_EQ(probeBauds, c.probeBauds);
    EXPECT_EQ(restoreCommands, c.restoreCommands);
    // The port must end up closed after a failure as well as after a success.
    EXPECT_FALSE(rig.port.IsOpen());
  }
}

}  // namespace
}  // namespace isp
