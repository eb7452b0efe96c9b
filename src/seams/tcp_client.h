#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace isp {

// A non-blocking TCP client, polled by the run between pacing steps. The
// product's is Qt's socket (src/platform); the tests use fakes. No operation
// blocks and none reports an error: a connection that fails, is refused or is
// reset simply shows as an inactive client.
class TcpClient {
 public:
  virtual ~TcpClient() = default;

  // Where the next Open connects to; kept until changed.
  virtual void SetEndpoint(const std::string& host, std::uint16_t port) = 0;
  // Starts connecting to the endpoint; drops a connection still open.
  virtual void Open() = 0;
  // Connected, so that Send reaches the server.
  virtual bool IsActive() = 0;
  // Queues the bytes on the connection; nothing when not active.
  virtual void Send(const std::string& bytes) = 0;
  // Received bytes not taken yet.
  virtual std::size_t BytesWaiting() = 0;
  // Takes every received byte.
  virtual std::string Receive() = 0;
  // Drops the connection at once; nothing when there is none.
  virtual void Close() = 0;
};

}  // namespace isp
