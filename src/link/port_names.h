#pragma once

#include <string>
#include <vector>

namespace isp {

// Order of the port list: "COM" followed by a number sorts by the number (COM2
// before COM10); anything else by its bytes.
bool PortNameGreater(const std::string& a, const std::string& b);
// Sorts with exchanges of neighbours only, so equal names keep their order
// and names of mixed forms land where the pairwise rule puts them.
void SortPortNames(std::vector<std::string>& names);

// The captions of the port buttons: each name gets "&" before the first
// occurrence of the first accelerator digit (of "1234567890", in that order)
// that it contains and that no earlier name has taken; names without such a
// digit get none.
std::vector<std::string> AcceleratorCaptions(const std::vector<std::string>& names);

}  // namespace isp
