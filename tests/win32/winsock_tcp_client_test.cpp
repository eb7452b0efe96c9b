#include "win32/winsock_tcp_client.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <chrono>
#include <functional>
#include <string>

namespace isp {
namespace {

// A blocking listener on the loopback address: the permission server's side.
class Listener {
 public:
  Listener() {
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
    listening_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listening_, 4);
    int length = sizeof address;
    getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    DropPeer();
    closesocket(listening_);
    WSACleanup();
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::uint16_t Port() const { return port_; }
  void Accept() { peer_ = accept(listening_, nullptr, nullptr); }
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

TEST(WinsockTcpClientTest, ExchangesBytesWithTheServer) {
  Listener server;
  WinsockTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  client.Send("too early");  // not connected: dropped
  client.Open();
  server.Accept();
  ASSERT_TRUE(PollUntil([&] { return client.IsActive(); }));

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
  client.Open();
  server.Accept();
  server.Send("reply");
  server.DropPeer();
  ASSERT_TRUE(PollUntil([&] { return !client.IsActive() && client.BytesWaiting() == 5; }));
  EXPECT_EQ(client.Receive(), "reply");
}

TEST(WinsockTcpClientTest, CloseDropsTheConnectionAndWhatCame) {
  Listener server;
  WinsockTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  client.Open();
  server.Accept();
  server.Send("late");
  ASSERT_TRUE(PollUntil([&] { return client.BytesWaiting() == 4; }));
  client.Close();
  EXPECT_FALSE(client.IsActive());
  EXPECT_EQ(client.BytesWaiting(), 0u);
  // The server sees the connection end.
  EXPECT_EQ(server.Receive(1), "");

  // The next attempt connects anew.
  client.Open();
  server.Accept();
  EXPECT_TRUE(PollUntil([&] { return client.IsActive(); }));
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
