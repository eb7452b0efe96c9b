#pragma once

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

#include "permit_exchange.h"
#include "permit_policy.h"

namespace isp::permit {

// What one client may take of the server. A well-formed request comes whole
// within milliseconds of its connection, so a connection that holds a place
// longer is the one to give up when the places run out.
struct ConnectionBounds {
  // Connections held at once; at the bound the oldest is dropped for a new one.
  int maxConnections = 64;
  // A connection that has not brought a whole request by then is dropped.
  int connectionLimitMs = 10000;
};

// The connections the process can hold: `wanted`, or fewer when the system
// lets it open fewer descriptors than that beside its own.
int ConnectionsWithinDescriptorLimit(int wanted);

// Serves permission requests with the event loop of the application: reads
// each connection until it holds a whole request, then answers it as the
// policy and the reply mode say, or closes it without an answer. Every
// decision is written to `log` as one line; secrets never are.
class PermitServer {
 public:
  PermitServer(PermitPolicy policy, ReplyMode replyMode, std::uint32_t hashSeed,
               ConnectionBounds bounds, std::ostream& log);

  // False with the reason in `error` when the address or port cannot be had.
  bool Listen(const std::string& address, std::uint16_t port, std::string& error);
  // The port listened on (the one the system chose for port 0).
  std::uint16_t Port() const;

 private:
  void Accept();
  // Drops the connection held longest; false when none is held.
  bool DropOldest();
  // Drops the connections held for longer than the bound.
  void DropExpired();
  // Answers what `received` holds once it is a whole request; true when the
  // connection is done with.
  bool Serve(QTcpSocket& socket, const std::string& received);

  QTcpServer server_;
  PermitPolicy policy_;
  ReplyMode replyMode_;
  std::uint32_t hashSeed_;
  ConnectionBounds bounds_;
  struct Held {
    QTcpSocket* socket;
    qint64 acceptedMs;  // on `clock_`
  };
  std::deque<Held> held_;  // oldest first
  QElapsedTimer clock_;
  // One timer for every connection's limit: Qt keeps its timers in a list
  // that each new or ended timer walks, so a timer per connection made the
  // server spend seconds on them after tens of thousands of requests.
  QTimer sweep_;
  std::ostream& log_;
};

}  // namespace isp::permit
