#pragma once

#include <cstdint>
#include <string>

#include "common/protocol_constants.h"
#include "common/short_string.h"
#include "link/link.h"
#include "package/program_header.h"
#include "run/run_events.h"
#include "seams/tcp_client.h"

namespace isp {

// Where the permission server is when the endpoint file beside the
// executable names none.
struct PermissionSettings {
  std::string defaultHost = "192.168.1.63";
  std::uint16_t defaultPort = protocol::kPermissionPort;
};

enum class PermissionOutcome {
  kPermitted,  // the server granted the change of language
  kRefused,    // the server said no, or five attempts brought no answer
  kStopped,    // Stop, or the port went away: the run ends
};

// Asks the permission server whether the device's program may be replaced by
// the file's program of another language. The server is the one that the
// file "ISS.txt" in `exeDir` names (shown as "Connecting to host:port"), or
// else the default of the settings, silently.
//
// The request is built once and sent unchanged in up to five attempts; each
// connects, sends, and waits about three seconds for a 32-byte reply. The
// loader link is re-synchronised after every attempt, since it stayed idle
// meanwhile. A definite refusal ends the attempts at once. `challenge` is
// the run's 12 random bytes; `hashSeed` the package's message-hash seed; the
// languages are those the run judged the two programs by.
PermissionOutcome RequestPermission(Link& link, RunEvents& events, TcpClient& client,
                                    const PermissionSettings& settings, const std::string& exeDir,
                                    const ShortStr& challenge, const ProgramDescription& device,
                                    const ProgramDescription& file, std::uint32_t hashSeed,
                                    std::uint8_t deviceLanguage = kNoLanguage,
                                    std::uint8_t fileLanguage = kNoLanguage);

}  // namespace isp
