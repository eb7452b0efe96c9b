/*
 * Keeps the port names, captions, enabled flags and checked button in step, and passes the choice
 * on to the serial line. Captions and flags have one entry more than the names, as button 0 stands
 * for no port; button i therefore belongs to names_[i - 1]. KWinit must run before the other calls
 * can see any ports.
 */
#include "link/port_list.h"

#include "link/port_names.h"

namespace isp {

namespace {
// A port just opened or closed is given a moment before the next one.
constexpr std::uint32_t kPauseMs = 24;
}  // namespace

void PortList::KWinit() {
  line_.RSdone();
  std::vector<std::string> system = line_.SystemPorts();
  SortPortNames(system);
  if (system.size() > static_cast<std::size_t>(kMaxPorts)) system.resize(kMaxPorts);

  names_.clear();
  for (const auto& name : system) names_.emplace_back(name);  // cut to 255 bytes
  std::vector<std::string> shown;
  for (const auto& name : names_) shown.push_back(name.str());
  captions_ = {"&none"};
  for (auto& caption : AcceleratorCaptions(shown)) captions_.push_back(std::move(caption));
  enabled_.assign(names_.size() + 1, true);
  // The old index could point to another port in the new list, so the choice starts over.
  ChooseNone();
}

void PortList::CheckAvail(bool noScan) {
  enabled_[0] = true;
  for (int i = 1; i <= PortCount(); ++i) {
    if (noScan) {
      enabled_[i] = true;
      continue;
    }
    enabled_[i] = line_.RSopen(names_[i - 1], 1, 'N');
    Pause();
    line_.RSdone();
    Pause();
  }
  line_.RSdone();
  Pause();
}

void PortList::KWdisable() {
  enabled_.assign(enabled_.size(), false);
}

bool PortList::PortExists(const ShortStr& name) {
  for (const auto& port : line_.SystemPorts()) {
    if (line_.SamePort(port, name.str())) return true;
  }
  return false;
}

void PortList::PortClick(int index) {
  // An index outside the list counts as "&none", which keeps the lookup below in range.
  checked_ = (index >= 1 && index <= PortCount()) ? index : 0;
  line_.SetChosenPort(checked_ == 0 ? ShortStr() : names_[checked_ - 1]);
}

const ShortStr& PortList::PortName(int index) const {
  return index == 0 ? line_.ChosenPort() : names_.at(index - 1);
}

// The scan is no run: nothing stops it, and the window works while it rests.
void PortList::Pause() {
  const std::uint32_t start = host_.TickCount();
  // A message can end the wait early, so the time left is worked out again from the start: after
  // 10 ms, 14 remain.
  for (std::uint32_t elapsed = 0; elapsed < kPauseMs; elapsed = host_.TickCount() - start) {
    host_.ProcessMessages();
    host_.WaitForInput(nullptr, kPauseMs - elapsed);
  }
  host_.ProcessMessages();
}

}  // namespace isp
