#include "permit_server.h"

#include <sys/resource.h>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>

#include "common/short_string.h"

namespace isp::permit {

namespace {

// Descriptors the process keeps for itself: standard streams, the listening
// socket, the event loop's own.
constexpr rlim_t kOwnDescriptors = 16;
// After the system refused a connection for want of descriptors.
constexpr int kAcceptPauseMs = 100;
// How often the connections' time limit is looked at.
constexpr int kSweepMs = 100;

std::string Describe(const PermitRequest& request) {
  return request.deviceProgram + " -> " + request.fileProgram;
}

}  // namespace

int ConnectionsWithinDescriptorLimit(int wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const rlim_t available = limit.rlim_cur > kOwnDescriptors ? limit.rlim_cur - kOwnDescriptors : 1;
  return static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(wanted), available));
}

PermitServer::PermitServer(PermitPolicy policy, ReplyMode replyMode, std::uint32_t hashSeed,
                           ConnectionBounds bounds, std::ostream& log)
    : policy_(std::move(policy)),
      replyMode_(replyMode),
      hashSeed_(hashSeed),
      bounds_(bounds),
      log_(log) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  clock_.start();
  QObject::connect(&sweep_, &QTimer::timeout, &server_, [this] { DropExpired(); });
  sweep_.start(kSweepMs);
  // Out of descriptors the server stops accepting; it makes room and takes
  // up accepting again, so that a flood never leaves it deaf for good.
  QObject::connect(&server_, &QTcpServer::acceptError, &server_, [this] {
    DropOldest();
    QTimer::singleShot(kAcceptPauseMs, &server_, [this] { server_.resumeAccepting(); });
  });
}

bool PermitServer::Listen(const std::string& address, std::uint16_t port, std::string& error) {
  QHostAddress host(QHostAddress::Any);
  if (!address.empty() && !host.setAddress(QString::fromStdString(address))) {
    error = "not an IP address: " + address;
    return false;
  }
  if (!server_.listen(host, port)) {
    error = server_.errorString().toStdString();
    return false;
  }
  return true;
}

std::uint16_t PermitServer::Port() const {
  return server_.serverPort();
}

bool PermitServer::DropOldest() {
  if (held_.empty()) return false;
  QTcpSocket* oldest = held_.front().socket;
  held_.pop_front();
  oldest->abort();
  return true;
}

void PermitServer::DropExpired() {
  const qint64 now = clock_.elapsed();
  while (!held_.empty() && now - held_.front().acceptedMs >= bounds_.connectionLimitMs) {
    DropOldest();
  }
}

void PermitServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    while (static_cast<int>(held_.size()) >= bounds_.maxConnections && DropOldest()) {
    }
    held_.push_back({socket, clock_.elapsed()});
    QObject::connect(socket, &QObject::destroyed, &server_, [this, socket] {
      std::erase_if(held_, [socket](const Held& h) { return h.socket == socket; });
    });
    // Nothing longer than a request is worth reading; the rest waits in the
    // system until the connection is closed.
    socket->setReadBufferSize(ShortStr::kMax);
    struct Connection {
      std::string received;
      bool done = false;
    };
    auto connection = std::make_shared<Connection>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
      const QByteArray bytes = socket->readAll();
      if (connection->done) return;
      connection->received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      connection->done = Serve(*socket, connection->received);
    });
  }
}

bool PermitServer::Serve(QTcpSocket& socket, const std::string& received) {
  const auto request = ReadRequest(received, hashSeed_);
  if (!request) {
    if (received.size() < ShortStr::kMax) return false;  // may still be arriving
    log_ << "unreadable request" << std::endl;
    socket.disconnectFromHost();
    return true;
  }
  // A refusal is answered at once, so that the updater need not try again.
  const bool granted = policy_.Allows(request->deviceLanguage, request->fileLanguage);
  log_ << (granted ? "granted: " : "refused: ") << Describe(*request) << std::endl;
  if (replyMode_ == ReplyMode::kSilent) return true;
  const std::uint32_t random = QRandomGenerator::global()->generate();
  const std::array<std::uint8_t, 4> filler = {
      static_cast<std::uint8_t>(random), static_cast<std::uint8_t>(random >> 8),
      static_cast<std::uint8_t>(random >> 16), static_cast<std::uint8_t>(random >> 24)};
  const std::string reply = MakeReply(request->challenge, replyMode_, hashSeed_, filler, granted);
  socket.write(reply.data(), static_cast<qint64>(reply.size()));
  socket.disconnectFromHost();
  return true;
}

}  // namespace isp::permit
