/*
 * Checks a QtTcpClient against a real server on the local machine, both living in the test's one
 * thread. Neither side makes progress unless the event loop turns, so the tests wait through
 * PollUntil or process events themselves. The server keeps a record per connection, which lets a
 * test compare what the client reports with what reached the other end.
 */
#include "platform/qt_tcp_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

namespace isp {
namespace {

// Turns the event loop, as the run's pacing does, until `done` or a generous
// limit; the limit only keeps a broken test from hanging.
bool PollUntil(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested first, so one that already holds returns true without processing any
  // event.
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// A server on 127.0.0.1 that records what each connection sends and answers
// each chunk with `answer` (nothing when empty).
class EchoServer {
 public:
  explicit EchoServer(std::string answer) : answer_(std::move(answer)) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The handlers keep an index rather than a reference, because the vectors may move their
        // elements when another connection is added.
        const std::size_t index = received.size();
        received.emplace_back();
        open.push_back(true);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
          const QByteArray bytes = socket->readAll();
          received[index].append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
          if (!answer_.empty()) socket->write(answer_.data(), static_cast<qint64>(answer_.size()));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, index] {
          open[index] = false;
          // Deletion waits for the event loop, since this runs inside a signal of the very socket
          // being deleted.
          socket->deleteLater();
        });
      }
    });
    // Port 0 lets the system choose a free port, which Port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
  }
  std::uint16_t Port() const { return server_.serverPort(); }

  std::vector<std::string> received;  // per connection, in order of arrival
  // Shares its index with `received`. Entries are marked false but not removed, so the indexes
  // stay valid.
  std::vector<bool> open;

 private:
  QTcpServer server_;
  std::string answer_;
};

// A port on 127.0.0.1 where nobody listens.
std::uint16_t ClosedPort() {
  // Listening briefly gets a free port number from the system; after the close, connecting to it
  // is refused.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const std::uint16_t port = probe.serverPort();
  probe.close();
  return port;
}

TEST(QtTcpClientTest, SendsAndReceivesOnceConnected) {
  EchoServer server("reply bytes");
  QtTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  EXPECT_FALSE(client.IsActive());
  client.Send("too early");  // not connected yet: goes nowhere

  client.Open();
  ASSERT_TRUE(PollUntil([&] { return client.IsActive(); }));
  // The length is given because the text holds a zero byte, at which a plain literal would be cut
  // to "req".
  client.Send(std::string("req\0uest", 8));
  // "reply bytes" is 11 long, and it may arrive in pieces.
  ASSERT_TRUE(PollUntil([&] { return client.BytesWaiting() >= 11; }));
  EXPECT_EQ(client.Receive(), "reply bytes");
  EXPECT_EQ(client.BytesWaiting(), 0u);
  ASSERT_EQ(server.received.size(), 1u);
  // An exact match, which also proves that "too early" was dropped and not queued until the
  // connection stood.
  EXPECT_EQ(server.received[0], std::string("req\0uest", 8));

  client.Close();
  EXPECT_FALSE(client.IsActive());
  EXPECT_TRUE(PollUntil([&] { return !server.open[0]; }));
}

TEST(QtTcpClientTest, OpenDropsThePreviousConnection) {
  EchoServer server("");
  QtTcpClient client;
  client.SetEndpoint("127.0.0.1", server.Port());
  client.Open();
  ASSERT_TRUE(PollUntil([&] { return client.IsActive(); }));
  // The client can be active before the server has handled the new connection, so both are
  // awaited.
  ASSERT_TRUE(PollUntil([&] { return server.open.size() == 1; }));

  client.Open();
  ASSERT_TRUE(PollUntil([&] { return client.IsActive() && server.open.size() == 2; }));
  EXPECT_TRUE(PollUntil([&] { return !server.open[0]; }));
  EXPECT_TRUE(server.open[1]);
}

TEST(QtTcpClientTest, FailuresShowOnlyAsAnInactiveClient) {
  struct Case {
    const char* name;
    std::string host;
    std::uint16_t port;
  };
  const Case cases[] = {
      {"refused", "127.0.0.1", ClosedPort()},
      {"port 0", "127.0.0.1", 0},
      {"not a host name", "no such host..", 8080},
      {"empty host", "", 8080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtTcpClient client;
    client.SetEndpoint(c.host, c.port);
    client.Open();
    QElapsedTimer timer;
    timer.start();
    // Runs the full 300 ms, since a failure gives no sign to wait for, and checks at each turn
    // that the client never appears active.
    while (timer.elapsed() < 300) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      client.Send("anything");
      EXPECT_FALSE(client.IsActive());
      EXPECT_EQ(client.BytesWaiting(), 0u);
    }
    EXPECT_EQ(client.Receive(), "");
    client.Close();
    // Closing a second time must do no harm.
    client.Close();
  }
}

}  // namespace
}  // namespace isp
