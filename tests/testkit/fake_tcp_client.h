#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "seams/tcp_client.h"
#include "testkit/virtual_clock_host.h"

namespace isp::testkit {

// One Open call as the fake saw it.
struct TcpOpen {
  std::uint64_t time;
  std::string host;
  std::uint16_t port;
};

// A TCP client on the virtual clock with the server played by a function. A
// connection is made `connectMs` after Open (never while `refuses`); the reply
// that `server` gives to the bytes sent on it arrives `replyMs` after they
// were sent, all at once. An empty reply is a silent server.
class FakeTcpClient : public TcpClient {
 public:
  explicit FakeTcpClient(VirtualClockHost& clock) : clock_(clock) {}

  // --- set-up ---
  // connection: 0 for the first Open, then 1, 2, ...
  std::function<std::string(int connection, const std::string& sent)> server;
  bool refuses = false;
  std::uint64_t connectMs = 2;
  std::uint64_t replyMs = 15;
  // Runs at every Open, before it.
  std::function<void()> onOpen;

  // --- observations ---
  std::vector<TcpOpen> opens;
  std::vector<std::string> sent;  // every Send, in order
  int closes = 0;

  // --- TcpClient ---
  void SetEndpoint(const std::string& host, std::uint16_t port) override {
    host_ = host;
    port_ = port;
  }
  void Open() override {
    if (onOpen) onOpen();
    Drop();
    opens.push_back({clock_.Now(), host_, port_});
    if (!refuses) connectedAt_ = clock_.Now() + connectMs;
  }
  bool IsActive() override { return connectedAt_ && *connectedAt_ <= clock_.Now(); }
  void Send(const std::string& bytes) override {
    if (!IsActive()) return;
    sent.push_back(bytes);
    if (server) reply_ = server(static_cast<int>(opens.size()) - 1, bytes);
    replyAt_ = clock_.Now() + replyMs;
  }
  std::size_t BytesWaiting() override {
    return IsActive() && replyAt_ && *replyAt_ <= clock_.Now() ? reply_.size() : 0;
  }
  std::string Receive() override {
    if (BytesWaiting() == 0) return {};
    replyAt_.reset();
    return std::exchange(reply_, {});
  }
  void Close() override {
    ++closes;
    Drop();
  }

 private:
  void Drop() {
    connectedAt_.reset();
    replyAt_.reset();
    reply_.clear();
  }

  VirtualClockHost& clock_;
  std::string host_;
  std::uint16_t port_ = 0;
  std::optional<std::uint64_t> connectedAt_;
  std::optional<std::uint64_t> replyAt_;
  std::string reply_;
};

}  // namespace isp::testkit
