#include "win32/winsock_tcp_client.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace isp {
namespace {

// A blocking listener on a loopback address (IPv4 unless told): the
// permission server's side.
class Listener {
 public:
  explicit Listener(int family = AF_INET) {
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
    listening_ = socket(family, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_storage address{};
    int length = 0;
    if (family == AF_INET6) {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
      v6.sin6_family = AF_INET6;
      v6.sin6_addr = in6addr_loopback;
      length = sizeof v6;
    } else {
      auto& v4 = reinterpret_cast<sockaddr_in&>(address);
      v4.sin_family = AF_INET;
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof v4;
    }
    bind(listening_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listening_, 4);
    getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
  }
  ~Listener() {
    DropPeer();
    closesocket(listening_);
    WSACleanup();
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::uint16_t Port() const { return port_; }
  // Takes the next connection; false when none came within a generous
  // limit, so that a client that never connects fails the test, not hangs it.
  bool Accept() {
    fd_set pending;
    FD_ZERO(&pending);
    FD_SET(listening_, &pending);
    timeval limit{10, 0};
    if (select(0, &pending, nullptr, nullptr, &limit) != 1) return false;
    peer_ = accept(listening_, nullptr, nullptr);
    return peer_ != INVALID_SOCKET;
  }
  void Send(const std::string& bytes) {
    send(peer_, bytes.data(), static_cast<int>(bytes.size()), 0);
  }
  // Reads until `count` bytes came or the connection ended.
  std::string Receive(std::size_t count) {
    std::string received;
    char buffer[256];
    while (received.size() < count) {
      const int got = recv(peer_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
  }
  void DropPeer() {
    if (peer_ != INVALID_SOCKET) closesocket(peer_);
    peer_ = INVALID_SOCKET;
  }

 private:
  SOCKET listening_ = INVALID_SOCKET;
  SOCKET peer_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
};

// Polls as the run does between its pacing steps, until `done` or a
// generous limit; true when done.
bool PollUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    ::Sleep(5);
  }
  return true;
}

// Opens the client and lets the server take the connection while the
// client is polled as the run polls it: a name's first address may be
// refused, and only a poll moves the client on to the next. True when both
// ends hold the connection.
bool Connect(WinsockTcpClient& client, Listener& server) {
  client.Open();
  bool accepted = false;
  std::thread take([&] { accepted = server.Accept(); });
  const bool active = PollUntil([&] { return client.IsActive(); });
  take.join();
  return accepted && active;
}

TEST(WinsockTcpClientTest, ExchangesBytesWithTheServer) {
  Listener server;
  WinsockTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  client.Send("too early");  // not connected: dropped
  ASSERT_TRUE(Connect(client, server));

  const std::string request(224, 'r');
  client.Send(request);
  EXPECT_EQ(server.Receive(request.size()), request);

  server.Send(std::string(20, 'a'));
  server.Send(std::string(12, 'b'));
  ASSERT_TRUE(PollUntil([&] { return client.BytesWaiting() >= 32; }));
  EXPECT_EQ(client.Receive(), std::string(20, 'a') + std::string(12, 'b'));
  EXPECT_EQ(client.BytesWaiting(), 0u);
}

TEST(WinsockTcpClientTest, AReplyBeforeTheServerClosesIsKept) {
  Listener server;
  WinsockTcpClient client;
  client.SetEndpoint("localhost", server.Port());
  ASSERT_TRUE(Connect(client, server));
  server.Send("reply");
  server.DropPeer();
  ASSERT_TRUE(PollUntil([&] { return !client.IsActive() && client.BytesWaiting() == 5; }));
  EXPECT_EQ(client.Receive(), "reply");
}

// Whether the name's lookup gives an address of `family`.
bool ResolvesTo(const char* name, int family) {
  WSADATA data{};
  WSAStartup(MAKEWORD(2, 2), &data);
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const bool resolves = getaddrinfo(name, "1", &hints, &found) == 0;
  if (resolves) freeaddrinfo(found);
  WSACleanup();
  return resolves;
}

// "localhost" stands for ::1 and 127.0.0.1 on many machines, in either
// order; a server that listens on only one of them is still reached.
TEST(WinsockTcpClientTest, ANameIsTriedAtEachOfItsAddresses) {
  for (const int family : {AF_INET, AF_INET6}) {
    SCOPED_TRACE(family == AF_INET ? "IPv4 only" : "IPv6 only");
    if (!ResolvesTo("localhost", family)) continue;
    Listener server(family);
    WinsockTcpClient client;
    client.SetEndpoint("localhost", server.Port());
    EXPECT_TRUE(Connect(client, server));
  }
}

TEST(WinsockTcpClientTest, CloseDropsTheConnectionAndWhatCame) {
  Listener server;
  WinsockTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  ASSERT_TRUE(Connect(client, server));
  server.Send("late");
  ASSERT_TRUE(PollUntil([&] { return client.BytesWaiting() == 4; }));
  client.Close();
  EXPECT_FALSE(client.IsActive());
  EXPECT_EQ(client.BytesWaiting(), 0u);
  // The server sees the connection end.
  EXPECT_EQ(server.Receive(1), "");

  // The next attempt connects anew.
  EXPECT_TRUE(Connect(client, server));
}

TEST(WinsockTcpClientTest, NoServerNeverConnects) {
  std::uint16_t port = 0;
  {
    const Listener gone;
    port = gone.Port();
  }
  WinsockTcpClient client;
  client.SetEndpoint("127.0.0.1", port);
  client.Open();
  for (int poll = 0; poll < 20; ++poll) {
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.BytesWaiting(), 0u);
    ::Sleep(10);
  }
}

}  // namespace
}  // namespace isp
