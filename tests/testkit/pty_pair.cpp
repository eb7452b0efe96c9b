/*
 * Plays the far end of a serial line on the master of a pseudo-terminal. The constructor opens the
 * pair, and Send and Receive then work on the master until CloseMaster or the destructor closes
 * it.
 */
#include "testkit/pty_pair.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace isp::testing {

PtyPair::PtyPair() {
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
    master_ = -1;
    return;
  }
  // The port opens the path itself; the pair lives on while the master is open.
  ::close(slave);
  slavePath_ = name;
}

PtyPair::~PtyPair() {
  CloseMaster();
}

bool PtyPair::Send(const std::vector<std::uint8_t>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<std::uint8_t> PtyPair::Receive(std::size_t count, int idleMs) {
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < count) {
    pollfd watch{master_, POLLIN, 0};
    // The idle time starts anew for each chunk, so the whole call can last longer than idleMs.
    if (::poll(&watch, 1, idleMs) <= 0 || (watch.revents & POLLIN) == 0) break;
    std::uint8_t chunk[4096];
    // Bytes beyond count stay in the line for the next call.
    const std::size_t want = std::min(sizeof chunk, count - bytes.size());
    const ssize_t n = ::read(master_, chunk, want);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  // Keeps a second call, such as the destructor's, from closing a descriptor number that may have
  // been reused.
  master_ = -1;
}

}  // namespace isp::testing
