#pragma once

#include <string>
#include <string_view>

namespace isp {

// `text` with every byte that does not belong to a valid UTF-8 sequence
// replaced by U+FFFD (overlong forms, surrogates, code points above
// U+10FFFF and cut sequences are not valid). The events and reports carry
// texts from devices, which may hold any bytes.
std::string ValidUtf8(std::string_view text);

}  // namespace isp
