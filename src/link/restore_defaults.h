#pragma once

#include "link/link.h"

namespace isp {

// Asks the device's application, over its own service protocol (ASCII lines
// from "$" to CR LF), to restore its default settings: a probe at 19200,
// 9600 and 4800 bit/s in turn (nine attempts), then the restore command
// (three attempts). Closes the port in every case. True when the device
// confirmed the restore.
bool RestoreDefaults(Link& link);

}  // namespace isp
