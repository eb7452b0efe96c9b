#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace isp::devsim {

// One pseudo-terminal standing in for a serial line, its master side held
// here and its slave side opened by the tool through a stable path: a
// symbolic link to the slave's device node.
//
// The slave is kept open here too, so that the master never sees a hang-up
// between two of the tool's sessions; it starts in raw mode with its speed
// at 0, and the tool's serial port sets a real speed when it opens and puts
// the 0 back when it closes. So a speed of 0 means that no tool has the
// port open. The two sides share one set of line settings, which is how the
// device learns the tool's speed; the pseudo-terminal driver keeps no
// parity, so the tool's parity cannot be seen here.
class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal() { Close(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Creates the pair and the link at linkPath (replacing a stale link, never
  // another kind of file). False with a message on failure.
  bool Open(const std::string& linkPath, std::string& error);
  // Closes both sides, so that the tool's open port hangs up, and removes
  // the link if it still points here.
  void Close();
  bool IsOpen() const { return master_ >= 0; }

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // The speed the tool's port has set, in bit/s; 0 while no tool has it open.
  std::uint32_t ToolSpeed() const;
  // Whether bytes the tool has written wait to be read here.
  bool InputWaiting() const;
  // Bytes the tool has written, without waiting.
  std::size_t Read(std::uint8_t* buffer, std::size_t size);
  // Puts one byte in front of the tool; false when the tool's input is full.
  bool Write(std::uint8_t byte);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string linkPath_;
};

// The output speed of a terminal from the kernel's termios2, the only view
// that shows any bit rate; 0 when it cannot be read.
std::uint32_t TerminalSpeed(int fd);

}  // namespace isp::devsim
