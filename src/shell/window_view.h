#pragma once

#include <string>

#include "shell/window_state.h"

namespace isp {

// A main window as the presenter sees it, whichever toolkit draws it: what
// it is told to show, and nothing it decides.
class WindowView {
 public:
  virtual ~WindowView() = default;

  // Moves the window to its place on its screen and shows it.
  virtual void Show() = 0;
  // Shows the controls as the window's state has them.
  virtual void Apply(const WindowControls& controls) = 0;
  // Status bar panel 1: the port of the run, or a blank.
  virtual void SetPortPanel(const std::string& text) = 0;
  // The loaded program's description, as the package loader wrote it.
  virtual void SetVersionText(const std::string& text) = 0;
  // Ticks or unticks "&Manual program select".
  virtual void SetManualTicked(bool ticked) = 0;
  // A station's counts and what it does, in the status bar where the maker's
  // notice stands otherwise.
  virtual void SetStationText(const std::string& text) = 0;
  // Ends the window's message loop, whatever the close rule says.
  virtual void Close() = 0;
};

}  // namespace isp
