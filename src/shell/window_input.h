#pragma once

namespace isp {

// The keys a main window hands on, as the characters they type.
namespace typed_key {
inline constexpr char kCtrlO = 15;
inline constexpr char kCtrlP = 16;
inline constexpr char kEscape = 27;
}  // namespace typed_key

// What a main window hands on from its toolkit, whichever toolkit it is:
// the clicks, the keys it sees before its controls, the check boxes and
// requests to close. The window decides none of it.
class WindowInput {
 public:
  virtual void ProgramClicked() = 0;
  virtual void StopClicked() = 0;
  // A key typed while the window is active, as its character (typed_key).
  virtual void KeyTyped(char key) = 0;
  // The operator ticked or unticked "&Manual program select" or "Do &not
  // scan COM ports".
  virtual void ManualBoxTicked(bool ticked) = 0;
  virtual void NoScanBoxTicked(bool ticked) = 0;
  // The window is asked to close (its close button, Alt+F4); false refuses.
  virtual bool CloseRequested() = 0;

 protected:
  ~WindowInput() = default;
};

}  // namespace isp
