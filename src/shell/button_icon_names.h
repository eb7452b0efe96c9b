#pragma once

namespace isp {

// Names of the image buttons' icons, as the window asks for them; the
// program carries one icon of each name (matched without regard to case).
namespace icon {
inline constexpr char kProgramActive[] = "IA_prog";
inline constexpr char kProgramInactive[] = "II_prog";
inline constexpr char kStopActive[] = "IA_stop";
inline constexpr char kStopInactive[] = "II_stop";
inline constexpr char kOpenInactive[] = "II_open";
}  // namespace icon

// The pictures of a button in its two states.
struct ButtonIcons {
  const char* active;
  const char* inactive;
};

inline constexpr ButtonIcons kProgramIcons{icon::kProgramActive, icon::kProgramInactive};
inline constexpr ButtonIcons kStopIcons{icon::kStopActive, icon::kStopInactive};
// Open is never active.
inline constexpr ButtonIcons kOpenIcons{icon::kOpenInactive, icon::kOpenInactive};

}  // namespace isp
