#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace isp::pack {

using Bytes = std::vector<std::uint8_t>;

// The whole content of a regular file; PackError when it is missing, is no
// regular file (a directory, a FIFO, a device: said as such, and never
// opened, so that a FIFO cannot block the tool) or cannot be read.
Bytes ReadWholeFile(const std::string& path);

// Refuses, with PackError, an input that is missing or no regular file.
void CheckInputFile(const std::string& path);

// Writes the bytes to a temporary file beside `path` and renames it into
// place, so that a failure never leaves a partial file under the target name.
// Only a regular file is replaced: a symbolic link, a FIFO, a device node or
// a directory under that name is refused and left as it is, and so is a
// target that is one of `inputs` (the same file under any name).
// `permissions`, when given, are set on the file before the rename.
void WriteFileAtomically(const std::string& path, const Bytes& bytes,
                         const std::vector<std::string>& inputs,
                         std::optional<std::filesystem::perms> permissions = std::nullopt);

}  // namespace isp::pack
