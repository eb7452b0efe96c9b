#pragma once

#include <string>

#include "devices/device_entry_table.h"

namespace isp::sheet {

// The entry of one restart mode in words: the gateway preparation, the method
// with its phrase, speeds, words, pauses and waits.
std::string EntryInWords(const EntryStep& step);

}  // namespace isp::sheet
