#pragma once

#include <QPixmap>
#include <string>

namespace isp {

// Names of the image buttons' icons, as the window asks for them.
namespace icon {
inline constexpr char kProgramActive[] = "IA_prog";
inline constexpr char kProgramInactive[] = "II_prog";
inline constexpr char kStopActive[] = "IA_stop";
inline constexpr char kStopInactive[] = "II_stop";
inline constexpr char kOpenInactive[] = "II_open";
}  // namespace icon

// The icon of that name (matched without regard to case) from the icons
// compiled into the program: 31 x 31 with an alpha channel. A null pixmap
// for a name that is not there.
QPixmap ButtonIcon(const std::string& name);

}  // namespace isp
