#include "run/permission.h"

#include <filesystem>

#include "common/file_name.h"
#include "run/permission_endpoint.h"
#include "run/permission_message.h"

namespace isp {

namespace {

constexpr int kAttempts = 5;
// With the usual floor of 200 ms an attempt waits about three seconds.
constexpr std::uint32_t kReplyWaitMs = 3200;
// Fewer waiting bytes than a reply are not even read.
constexpr std::size_t kReplyLength = 32;

Endpoint ChooseEndpoint(RunEvents& events, const PermissionSettings& settings,
                        const std::string& exeDir) {
  const std::string path = NameOfPath(PathOfName(exeDir) / kEndpointFileName);
  if (const auto named = ReadEndpointFile(path)) {
    events.StepBegun(StepKind::kPermissionRequest,
                     "Connecting to " + named->host + ":" + std::to_string(named->port));
    return *named;
  }
  return Endpoint{settings.defaultHost, settings.defaultPort};
}

// One attempt: connect, send once connected, and wait for a reply until it
// comes, the wait runs out or the run is stopped. `reply` stays empty when
// none came.
WaitEnd Exchange(Link& link, TcpClient& client, const ShortStr& request, ShortStr& reply) {
  client.Open();
  bool needSend = true;
  const auto sendOnceConnected = [&] {
    if (needSend && client.IsActive()) {
      client.Send(request.str());
      needSend = false;
    }
  };
  sendOnceConnected();
  const WaitEnd end = link.WaitUntil(kReplyWaitMs, [&] {
    if (client.BytesWaiting() >= kReplyLength) reply = ShortStr(client.Receive());
    if (!reply.empty()) return true;
    if (link.control().AboveFloor()) sendOnceConnected();  // before the next step
    return false;
  });
  // Also a connection still being made: a late one must not linger.
  client.Close();
  return end;
}

}  // namespace

PermissionOutcome RequestPermission(Link& link, RunEvents& events, TcpClient& client,
                                    const PermissionSettings& settings, const std::string& exeDir,
                                    const ShortStr& challenge, const ProgramDescription& device,
                                    const ProgramDescription& file, std::uint32_t hashSeed,
                                    std::uint8_t deviceLanguage, std::uint8_t fileLanguage) {
  const Endpoint endpoint = ChooseEndpoint(events, settings, exeDir);
  client.SetEndpoint(endpoint.host, endpoint.port);
  const ShortStr request =
      BuildPermissionRequest(challenge, device, file, hashSeed, deviceLanguage, fileLanguage);

  PermissionAnswer answer = PermissionAnswer::kNone;
  for (int attempt = 0; attempt < kAttempts && answer == PermissionAnswer::kNone; ++attempt) {
    ShortStr reply;
    if (Exchange(link, client, request, reply) == WaitEnd::kAborted) {
      return PermissionOutcome::kStopped;
    }
    // A port lost during the re-synchronisation ends the run too.
    if (link.ISPresync() == WaitEnd::kAborted) return PermissionOutcome::kStopped;
    answer = ReadPermissionReply(reply, challenge, hashSeed);
  }
  return answer == PermissionAnswer::kGranted ? PermissionOutcome::kPermitted
                                              : PermissionOutcome::kRefused;
}

}  // namespace isp
