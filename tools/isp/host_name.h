#pragma once

#include <string>

namespace isp {

// The machine's name, for the report; empty when the system does not say.
std::string HostName();

}  // namespace isp
