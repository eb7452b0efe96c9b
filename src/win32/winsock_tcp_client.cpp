#include "win32/winsock_tcp_client.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

namespace isp {

namespace {

bool WouldBlock() {
  return WSAGetLastError() == WSAEWOULDBLOCK;
}

// The socket's state without waiting: writable once connected, in the
// exception set once connecting failed.
struct Readiness {
  bool writable = false;
  bool failed = false;
};

Readiness Poll(SOCKET socket) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval now{0, 0};
  if (select(0, nullptr, &writable, &failed, &now) == SOCKET_ERROR) return {false, true};
  return {FD_ISSET(socket, &writable) != 0, FD_ISSET(socket, &failed) != 0};
}

}  // namespace

WinsockTcpClient::WinsockTcpClient() {
  WSADATA data{};
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockTcpClient::~WinsockTcpClient() {
  Close();
  if (started_) WSACleanup();
}

void WinsockTcpClient::SetEndpoint(const std::string& host, std::uint16_t port) {
  host_ = host;
  port_ = port;
}

void WinsockTcpClient::Open() {
  Close();
  if (!started_) return;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) return;
  // A name may stand for several addresses ("localhost": ::1 and 127.0.0.1)
  // and the server may listen on only one of them: each is tried in the
  // lookup's order until one connects.
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address address;
    address.family = a->ai_family;
    address.length = static_cast<int>(a->ai_addrlen);
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    untried_.push_back(address);
  }
  freeaddrinfo(found);
  ConnectNext();
}

void WinsockTcpClient::ConnectNext() {
  while (!untried_.empty() && state_ == State::kClosed) {
    const Address address = untried_.front();
    untried_.erase(untried_.begin());
    // A socket that never blocks.
    SOCKET socket = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    if (socket != INVALID_SOCKET && ioctlsocket(socket, FIONBIO, &nonBlocking) == 0 &&
        (connect(socket, reinterpret_cast<const sockaddr*>(&address.storage), address.length) ==
             0 ||
         WouldBlock())) {
      socket_ = socket;
      state_ = State::kConnecting;
    } else if (socket != INVALID_SOCKET) {
      closesocket(socket);
    }
  }
}

bool WinsockTcpClient::IsActive() {
  Pump();
  return state_ == State::kConnected;
}

void WinsockTcpClient::Send(const std::string& bytes) {
  if (!IsActive()) return;
  outgoing_ += bytes;
  SendQueued();
}

std::size_t WinsockTcpClient::BytesWaiting() {
  Pump();
  return incoming_.size();
}

std::string WinsockTcpClient::Receive() {
  Pump();
  std::string received;
  received.swap(incoming_);
  return received;
}

void WinsockTcpClient::Close() {
  untried_.clear();
  Drop();
  incoming_.clear();
}

void WinsockTcpClient::Drop() {
  if (socket_ != INVALID_SOCKET) {
    // A reset rather than an orderly close: a stale connection is dropped at
    // once with its unsent bytes, so one attempt never leaks into the next.
    linger abort{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    closesocket(socket_);
  }
  socket_ = INVALID_SOCKET;
  state_ = State::kClosed;
  outgoing_.clear();
}

void WinsockTcpClient::Pump() {
  FinishConnecting();
  SendQueued();
  TakeReceived();
}

void WinsockTcpClient::FinishConnecting() {
  if (state_ != State::kConnecting) return;
  const Readiness ready = Poll(socket_);
  if (ready.failed) {
    Drop();
    ConnectNext();
  } else if (ready.writable) {
    state_ = State::kConnected;
  }
}

void WinsockTcpClient::SendQueued() {
  while (state_ == State::kConnected && !outgoing_.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(outgoing_.size(), INT_MAX));
    const int sent = send(socket_, outgoing_.data(), chunk, 0);
    if (sent == SOCKET_ERROR) {
      if (!WouldBlock()) Drop();
      return;
    }
    outgoing_.erase(0, static_cast<std::size_t>(sent));
  }
}

void WinsockTcpClient::TakeReceived() {
  std::array<char, 4096> buffer{};
  while (state_ == State::kConnected) {
    const int got = recv(socket_, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (got > 0) {
      incoming_.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || !WouldBlock()) {
      // The server closed the connection, or it broke.
      Drop();
    } else {
      return;
    }
  }
}

}  // namespace isp
