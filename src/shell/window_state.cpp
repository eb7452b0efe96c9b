/*
 * Sets control flags only: AllDisable can leave Stop active for the run, and AllEnable restores
 * the idle controls afterwards.
 */
#include "shell/window_state.h"

namespace isp {

void WindowState::AllDisable(bool stopInactive) {
  controls_.program = false;
  controls_.stop = !stopInactive;
  controls_.manualBox = false;
  controls_.noScanBox = false;
}

void WindowState::AllEnable() {
  controls_.program = true;
  controls_.stop = false;
  controls_.manualBox = programs_.manualSelect;
  controls_.noScanBox = true;
}

}  // namespace isp
