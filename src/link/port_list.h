#pragma once

#include <string>
#include <vector>

#include "common/short_string.h"
#include "link/serial_line.h"
#include "seams/host.h"

namespace isp {

// The list of the machine's serial ports as the port dialog shows it: one
// "&none" button and one button per port, each enabled or not, one of them
// checked. It holds no widgets; a front end renders it and forwards clicks.
// The choice is kept in the serial line (its chosen port), which RSinit opens.
class PortList {
 public:
  static constexpr int kMaxPorts = 255;

  PortList(SerialLine& line, Host& host) : line_(line), host_(host) {}

  // Rebuilds the list from the system's ports: closes the port, sorts the
  // names, keeps the first 255 (each cut to 255 bytes), makes the captions
  // and checks "&none", which clears the choice. Every button is enabled.
  void KWinit();
  // Enables the ports that can be opened now, trying each at 115200 bit/s;
  // with noScan every button is enabled and no port is touched. Leaves the
  // port closed.
  void CheckAvail(bool noScan);
  void KWdisable();
  // True when the system lists a port of exactly this name (case-sensitive)
  // right now. The list shown does not change.
  bool PortExists(const ShortStr& name);
  // The operator checked button `index` (0 = "&none"): the chosen port
  // becomes its name, or none.
  void PortClick(int index);
  // Checks "&none" and clears the choice.
  void ChooseNone() { PortClick(0); }

  int PortCount() const { return static_cast<int>(names_.size()); }
  // Button `index`: 0 is "&none", 1..PortCount the ports in list order.
  const ShortStr& PortName(int index) const;  // 0 gives the chosen port
  const std::string& Caption(int index) const { return captions_.at(index); }
  bool Enabled(int index) const { return enabled_.at(index); }
  int Checked() const { return checked_; }

 private:
  void Pause();

  SerialLine& line_;
  Host& host_;
  std::vector<ShortStr> names_;  // ports 1..PortCount at 0..PortCount-1
  std::vector<std::string> captions_ = {"&none"};
  std::vector<bool> enabled_ = {true};
  int checked_ = 0;
};

}  // namespace isp
