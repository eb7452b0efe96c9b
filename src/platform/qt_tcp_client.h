#pragma once

#include <QString>
#include <QTcpSocket>
#include <cstddef>
#include <cstdint>
#include <string>

#include "seams/tcp_client.h"

namespace isp {

// The product's TCP client, over QTcpSocket. Construct it after the
// QCoreApplication: connecting and receiving move on while the application's
// event loop turns, which the run's pacing step does between its polls.
// Socket errors are never raised; they leave the socket unconnected.
class QtTcpClient final : public TcpClient {
 public:
  QtTcpClient() = default;

  void SetEndpoint(const std::string& host, std::uint16_t port) override;
  void Open() override;
  bool IsActive() override;
  void Send(const std::string& bytes) override;
  std::size_t BytesWaiting() override;
  std::string Receive() override;
  void Close() override;

 private:
  QTcpSocket socket_;
  QString host_;
  std::uint16_t port_ = 0;
};

}  // namespace isp
