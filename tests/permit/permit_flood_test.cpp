// isp-permit flooded with connections that never send anything, on a system
// that lets it open few descriptors: it keeps answering well-formed requests
// within the updater's attempt time and holds no more than its bound.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "package/package_settings.h"
#include "run/permission_message.h"

namespace isp {
namespace {

constexpr rlim_t kDescriptors = 64;
constexpr int kSilentConnections = 200;
// The updater gives one attempt about three seconds.
constexpr int kAttemptSeconds = 3;
const ShortStr kChallenge = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// isp-permit on a port of the system's choice, with `descriptors` files at most.
class LimitedServer {
 public:
  LimitedServer(rlim_t descriptors, QStringList arguments) {
    process_.setChildProcessModifier([descriptors] {
      const rlimit limit{descriptors, descriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
    process_.start(ISP_PERMIT_BINARY, arguments << "--listen"
                                                << "127.0.0.1"
                                                << "--port"
                                                << "0"
                                                << "--allow-all");
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    const std::string first = process_.readLine().trimmed().toStdString();
    const std::string prefix = "isp-permit: listening on port ";
    if (first.rfind(prefix, 0) == 0)
      port_ = static_cast<std::uint16_t>(std::stoi(first.substr(prefix.size())));
  }
  ~LimitedServer() {
    process_.kill();
    process_.waitForFinished();
  }
  std::uint16_t Port() const { return port_; }
  int OpenDescriptors() const {
    const auto dir = "/proc/" + std::to_string(process_.processId()) + "/fd";
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
    return count;
  }
  bool Running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  std::uint16_t port_ = 0;
};

int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval timeout{kAttemptSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One request as the updater makes it; its answer, read within the attempt time.
PermissionAnswer Ask(std::uint16_t port) {
  const int fd = Connect(port);
  if (fd < 0) return PermissionAnswer::kNone;
  const ProgramDescription device{1, DescKind::kHeaderText, "1.05 2024-03-01 KEYPAD POLISH"};
  const ProgramDescription file{1, DescKind::kHeaderText, "1.06 2025-02-11 KEYPAD ENGLISH"};
  const std::uint32_t seed = PackageSettings{}.hashSeed;
  const std::string request = BuildPermissionRequest(kChallenge, device, file, seed).str();
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[256];
  ssize_t got = 0;
  while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ReadPermissionReply(ShortStr(reply), kChallenge, seed);
}

TEST(PermitFlood, SilentConnectionsBeyondTheDescriptorLimitLeaveRoomForARequest) {
  for (const bool explicitBound : {false, true}) {
    SCOPED_TRACE(explicitBound ? "--max-connections 20" : "default bound");
    LimitedServer server(kDescriptors,
                         explicitBound ? QStringList{"--max-connections", "20"} : QStringList{});
    ASSERT_NE(server.Port(), 0);
    std::vector<int> silent;
    for (int i = 0; i < kSilentConnections; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(server.Port());
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(server.Port()), PermissionAnswer::kGranted);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kAttemptSeconds));
    if (explicitBound) {
      EXPECT_LE(server.OpenDescriptors(), 20 + 16);
    }
    EXPECT_TRUE(server.Running());
    for (const int fd : silent) ::close(fd);
  }
}

}  // namespace
}  // namespace isp
