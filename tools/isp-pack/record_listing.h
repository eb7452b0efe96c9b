#pragma once

#include <string>

#include "package_reader.h"

namespace isp::pack {

// One line of the listing: number, class, record length, check, device type,
// description and language. Bytes that a terminal cannot show become "?".
std::string RecordLine(const RecordSummary& record);

}  // namespace isp::pack
