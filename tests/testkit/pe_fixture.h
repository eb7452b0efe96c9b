#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Executables in the PE form with just the headers that lead to the
// security directory, and signatures as a code signer appends them.
namespace isp::test {

using Bytes = std::vector<std::uint8_t>;

enum class PeForm : std::uint8_t { kPe32, kPe32Plus };

// Where the optional header of a file made here ends; a certificate table
// before it would overlap the headers.
std::uint32_t PeHeadersEnd(PeForm form);

// A PE file of `size` bytes (at least its headers) with an empty security
// directory; the bytes after the headers are a pattern without zeros.
Bytes MakePeFile(std::size_t size, PeForm form = PeForm::kPe32Plus);

// Writes the security directory of a file made by MakePeFile.
void SetSecurityDirectory(Bytes& file, PeForm form, std::uint32_t offset, std::uint32_t size);

// Signs as a signer does: zeros up to a multiple of 8 bytes, then a table of
// `tableSize` bytes, and the directory naming it. Returns the zeros added.
std::size_t AppendSignature(Bytes& file, PeForm form = PeForm::kPe32Plus,
                            std::uint32_t tableSize = 1432);

}  // namespace isp::test
