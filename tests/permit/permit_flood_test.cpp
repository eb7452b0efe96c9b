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
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "package/package_settings.h"
#include "run/permission_message.h"

namespace isp {
namespace {

constexpr rlim_t kDescriptors = 64;
constexpr int kSilentConnections = 200;
// Well-formed requests one after the other from a few clients, for seconds.
constexpr rlim_t kBusyDescriptors = 1024;
constexpr int kBusyClients = 8;
constexpr int kBusySeconds = 4;
constexpr int kBusyConnectionSeconds = 5;
// The updater gives one attempt about three seconds.
constexpr int kAttemptSeconds = 3;
const ShortStr kChallenge = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// isp-permit on a port of the system's choice, with `descriptors` files at most.
class LimitedServer {
 public:
  LimitedServer(rlim_t descriptors, QStringList arguments)
      : logPath_(std::filesystem::temp_directory_path() /
                 ("isp-permit-flood-" + std::to_string(::getpid()) + ".log")) {
    process_.setChildProcessModifier([descriptors] {
      const rlimit limit{descriptors, descriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
    // A line per request: a pipe nobody reads would stop the server.
    process_.setStandardOutputFile(QString::fromStdString(logPath_.string()));
    process_.start(ISP_PERMIT_BINARY, arguments << "--listen"
                                                << "127.0.0.1"
                                                << "--port"
                                                << "0"
                                                << "--allow-all");
    const std::string prefix = "isp-permit: listening on port ";
    for (int i = 0; i < 100 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream log(logPath_);
      std::string first;
      if (std::getline(log, first) && first.rfind(prefix, 0) == 0)
        port_ = static_cast<std::uint16_t>(std::stoi(first.substr(prefix.size())));
    }
  }
  ~LimitedServer() {
    process_.kill();
    process_.waitForFinished();
    std::filesystem::remove(logPath_);
  }
  std::uint16_t Port() const { return port_; }
  int OpenDescriptors() const {
    const auto dir = "/proc/" + std::to_string(process_.processId()) + "/fd";
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
    return count;
  }
  // Alive, and not a zombie that ended on its own.
  bool Running() const {
    std::ifstream stat("/proc/" + std::to_string(process_.processId()) + "/stat");
    std::string pid, name, state;
    return static_cast<bool>(stat >> pid >> name >> state) && state != "Z";
  }

 private:
  std::filesystem::path logPath_;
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
  // With a reset: the server closed first, and its side would otherwise keep
  // the address pair for a minute, which a client this fast soon meets again.
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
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

// Tens of thousands of well-formed requests within seconds: when the time
// the server allows a connection has passed for all of them, it has
// forgotten them and answers the next request within the attempt time.
TEST(PermitFlood, ManyRequestsLeaveTheServerAnsweringAfterThem) {
  LimitedServer server(kBusyDescriptors,
                       {"--connection-seconds", QString::number(kBusyConnectionSeconds)});
  ASSERT_NE(server.Port(), 0);
  const auto busyEnd = std::chrono::steady_clock::now() + std::chrono::seconds(kBusySeconds);
  std::vector<std::thread> clients;
  for (int i = 0; i < kBusyClients; ++i) {
    clients.emplace_back([&server, busyEnd] {
      while (std::chrono::steady_clock::now() < busyEnd) Ask(server.Port());
    });
  }
  for (std::thread& client : clients) client.join();
  // Into the time when the connections' limit runs out.
  std::this_thread::sleep_until(busyEnd + std::chrono::seconds(kBusyConnectionSeconds) -
                                std::chrono::seconds(kBusySeconds));

  for (int i = 0; i < kBusyClients; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(server.Port()), PermissionAnswer::kGranted);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kAttemptSeconds));
  }
}

}  // namespace
}  // namespace isp
