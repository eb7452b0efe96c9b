#include "shell/window_state.h"

namespace isp {

void WindowState::AllDisable(bool stopInactive) {
  controls_.program = false;
  controls_.stop = !stopInactive;
  controls_.manualBox = false;
  controls_.noScanBox = false;
  host_.ProcessMessages();
  link_.control().ClearForNextRun();
}

void WindowState::AllEnable() {
  controls_.program = true;
  controls_.stop = false;
  controls_.manualBox = programs_.manualSelect;
  controls_.noScanBox = true;
  host_.ProcessMessages();
  // After an outcome in which the device was reached the next run keeps its port.
  if (!DeviceReached(session_.exitCode) || link_.control().Stopped()) {
    ports_.ChooseNone();
    portPanel_.assign(1, ' ');
  }
  link_.control().ClearForNextRun();
}

}  // namespace isp
