#pragma once

// The tool's family entries, played on the link layer from the device entry
// table's rows the way the run's entry step plays them: the port is opened
// at the speeds of the row, the phrases, words, bursts and dialogues go out
// through ISPsend, and the waits run on the link's pacing. Written for the
// tests from the protocol rules; the device side is the simulator's.

#include <cstdint>
#include <optional>

#include "link/link.h"
#include "package/device_entry_table.h"

namespace isp::devsim::integration {

struct EntryContext {
  std::uint8_t cardAddress = 255;  // 255: scan every address
  bool autoQuit = false;
};

// Plays the family entry of one column of the row, then the ready exchange,
// the USB re-plug of the USB modules and the re-synchronisation. True when
// every step succeeded: the loader is then ready for commands.
bool EnterIspMode(Link& link, const DeviceEntry& row, bool restartMode,
                  const EntryContext& context = {});

// The tool's answer to a text challenge line: the answer word, the eight
// bytes transformed, CR.
ShortStr ChallengeAnswer(const std::string& line);

}  // namespace isp::devsim::integration
