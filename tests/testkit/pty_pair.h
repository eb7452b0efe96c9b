#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace isp::testing {

// A pseudo-terminal pair standing in for a serial line: the port under test
// opens the slave's path, the test plays the far end on the master side. The
// two ends share one set of line settings.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool IsReady() const { return master_ >= 0; }
  const std::string& SlavePath() const { return slavePath_; }
  int Master() const { return master_; }

  // Sends bytes towards the port; false when the line took fewer.
  bool Send(const std::vector<std::uint8_t>& bytes);
  // Takes up to `count` bytes that the port sent, giving up after `idleMs`
  // without a new byte.
  std::vector<std::uint8_t> Receive(std::size_t count, int idleMs);
  // Hangs the line up, as when the device behind a port disappears.
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slavePath_;
};

// The line settings as the far end of the line sees them.
struct LineSettings {
  std::uint32_t speed = 0;  // bit/s, also for rates outside the classic table
  bool oddParity = false;
};
// Nothing readable gives speed 0.
LineSettings ReadLineSettings(int fd);

}  // namespace isp::testing
