#include "platform/qt_tcp_client.h"

#include <QByteArray>

namespace isp {

void QtTcpClient::SetEndpoint(const std::string& host, std::uint16_t port) {
  host_ = QString::fromStdString(host);
  port_ = port;
}

void QtTcpClient::Open() {
  // abort() rather than close(): a stale connection is dropped at once and
  // its unsent bytes with it, so one attempt never leaks into the next.
  socket_.abort();
  socket_.connectToHost(host_, port_);
}

bool QtTcpClient::IsActive() {
  return socket_.state() == QAbstractSocket::ConnectedState;
}

void QtTcpClient::Send(const std::string& bytes) {
  if (!IsActive()) return;
  socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Hands the bytes to the system now; flush never blocks.
  socket_.flush();
}

std::size_t QtTcpClient::BytesWaiting() {
  return static_cast<std::size_t>(socket_.bytesAvailable());
}

std::string QtTcpClient::Receive() {
  const QByteArray bytes = socket_.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtTcpClient::Close() {
  socket_.abort();
}

}  // namespace isp
