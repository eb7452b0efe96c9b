#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace isp::pack {

using Bytes = std::vector<std::uint8_t>;

// The whole content of a file; PackError when it cannot be read.
Bytes ReadWholeFile(const std::string& path);

// Writes the bytes to a temporary file beside `path` and renames it into
// place, so that a failure never leaves a partial file under the target name.
// `permissions`, when given, are set on the file before the rename.
void WriteFileAtomically(const std::string& path, const Bytes& bytes,
                         std::optional<std::filesystem::perms> permissions = std::nullopt);

}  // namespace isp::pack
