#pragma once

#include "command_line.h"
#include "image_maker.h"

namespace isp::pack {

// The image request that the options of the "image" command describe,
// including the program data read from the --data file. UsageError on
// options that contradict each other, PackError on an unreadable file.
ImageRequest ImageRequestFromOptions(const CommandLine& line);

// Seven option bytes from 14 hexadecimal digits; UsageError otherwise.
OptionBytes ParseOptionBytes(const std::string& hex);

// A language code from a name of the language table (any case) or from a
// code 0..20 or 255; UsageError otherwise.
std::uint8_t ParseLanguage(const std::string& text);

}  // namespace isp::pack
