#pragma once

namespace isp {

// What a run does to the window around it. The shell's window-state model
// implements it; the front ends draw that model.
class RunWindow {
 public:
  virtual ~RunWindow() = default;
  // A run is starting or entering its write cycle: Open and Program
  // inactive, Stop inactive when `stopInactive`, the check boxes hidden.
  virtual void AllDisable(bool stopInactive) = 0;
  // The window takes no input until the run is over (the write cycle).
  virtual void DisableWindow() = 0;
  // Shows the taskbar button again before a question (the Program handler hid it).
  virtual void ShowTaskbarButton() = 0;
};

}  // namespace isp
