#pragma once

#include <QTcpServer>
#include <cstdint>
#include <ostream>
#include <string>

#include "permit_exchange.h"
#include "permit_policy.h"

namespace isp::permit {

// Serves permission requests with the event loop of the application: reads
// each connection until it holds a whole request, then answers it as the
// policy and the reply mode say, or closes it without an answer. Every
// decision is written to `log` as one line; secrets never are.
class PermitServer {
 public:
  PermitServer(PermitPolicy policy, ReplyMode replyMode, std::uint32_t hashSeed, std::ostream& log);

  // False with the reason in `error` when the address or port cannot be had.
  bool Listen(const std::string& address, std::uint16_t port, std::string& error);
  // The port listened on (the one the system chose for port 0).
  std::uint16_t Port() const;

 private:
  void Accept();
  // Answers what `received` holds once it is a whole request; true when the
  // connection is done with.
  bool Serve(QTcpSocket& socket, const std::string& received);

  QTcpServer server_;
  PermitPolicy policy_;
  ReplyMode replyMode_;
  std::uint32_t hashSeed_;
  std::ostream& log_;
};

}  // namespace isp::permit
