#pragma once

#include <winsock2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/tcp_client.h"

namespace isp {

// The product's TCP client on Windows, over a non-blocking Winsock socket.
// Connecting, sending and receiving move on whenever the run polls it: no
// call blocks but the name lookup of a host given by name (an address in
// numbers needs none). Socket errors are never raised; they leave the client
// inactive.
class WinsockTcpClient final : public TcpClient {
 public:
  WinsockTcpClient();
  ~WinsockTcpClient() override;
  WinsockTcpClient(const WinsockTcpClient&) = delete;
  WinsockTcpClient& operator=(const WinsockTcpClient&) = delete;

  void SetEndpoint(const std::string& host, std::uint16_t port) override;
  void Open() override;
  bool IsActive() override;
  void Send(const std::string& bytes) override;
  std::size_t BytesWaiting() override;
  std::string Receive() override;
  void Close() override;

 private:
  enum class State { kClosed, kConnecting, kConnected };

  // Moves the connection on: finishes connecting, hands queued bytes to the
  // system and takes in received ones.
  void Pump();
  // Starts connecting to the next address of the lookup that takes a
  // connection attempt; none left leaves the client closed.
  void ConnectNext();
  void FinishConnecting();
  void SendQueued();
  void TakeReceived();
  // Ends the connection; received bytes stay to be taken.
  void Drop();

  // One address of the server's name.
  struct Address {
    int family = AF_UNSPEC;
    int length = 0;
    sockaddr_storage storage{};
  };

  bool started_ = false;  // WSAStartup succeeded
  std::string host_;
  std::uint16_t port_ = 0;
  std::vector<Address> untried_;  // the addresses still to try, in order
  SOCKET socket_ = INVALID_SOCKET;
  State state_ = State::kClosed;
  std::string outgoing_;
  std::string incoming_;
};

}  // namespace isp
