#pragma once

#include <string_view>

#include "common/short_string.h"
#include "devices/device_entry_table.h"
#include "link/link.h"
#include "run/entry/entry_routines.h"

namespace isp {

// The tool's answer to a challenge line ("ISP", eight challenge bytes, CR):
// the answer word, the eight bytes transformed in nine passes under a
// running key, and the CR.
ShortStr ChallengeAnswer(std::string_view line);

// The text challenge of the loaders started from service function 09: opens
// the port at 115200 bit/s, collects the challenge line and sends the
// answer, whole or one character at a time behind the per-character prefix.
// False when the run was aborted in the wait for the line.
[[nodiscard]] bool AnswerTextChallenge(Link& link, const ChallengeArgs& challenge,
                                       const EntryOptions& options);

}  // namespace isp
