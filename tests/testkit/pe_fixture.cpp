/*
 * Builds PE files in memory with the few header fields that lead a reader from the DOS header to
 * the security directory. MakePeFile comes first; SetSecurityDirectory and AppendSignature then
 * write at offsets that follow from the form, so they need the same form as the file was made
 * with.
 */
#include "testkit/pe_fixture.h"

#include <stdexcept>

namespace isp::test {

namespace {

constexpr std::uint32_t kPeAt = 0x80;  // where the DOS header says "PE\0\0" lies
// Past the 4-byte signature and the 20-byte file header: 0x80 + 24 = 0x98.
constexpr std::uint32_t kOptionalAt = kPeAt + 4 + 20;

struct FormLayout {
  std::uint16_t magic;
  std::uint16_t optionalSize;
  std::uint32_t countAt;        // NumberOfRvaAndSizes, in the optional header
  std::uint32_t directoriesAt;  // the data directories, in the optional header
};

FormLayout Layout(PeForm form) {
  // Each size is the directories' offset plus sixteen entries of 8 bytes: 96 + 128 = 224 and 112 +
  // 128 = 240.
  return form == PeForm::kPe32 ? FormLayout{0x10B, 224, 92, 96} : FormLayout{0x20B, 240, 108, 112};
}

void Put(Bytes& file, std::size_t at, std::uint32_t value, int width) {
  // Writes the low byte first, so 0x5A4D becomes 4D 5A; at() throws when the field runs past the
  // file.
  for (int i = 0; i < width; ++i) file.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::uint32_t PeHeadersEnd(PeForm form) {
  return kOptionalAt + Layout(form).optionalSize;
}

Bytes MakePeFile(std::size_t size, PeForm form) {
  const FormLayout layout = Layout(form);
  if (size < PeHeadersEnd(form)) throw std::invalid_argument("a PE file needs its headers");
  Bytes file(size, 0);
  for (std::size_t i = PeHeadersEnd(form); i < size; ++i) {
    file[i] = static_cast<std::uint8_t>(1 + i % 251);
  }
  Put(file, 0, 0x5A4D, 2);          // "MZ"
  Put(file, 0x3C, kPeAt, 4);        // where the PE header lies
  Put(file, kPeAt, 0x00004550, 4);  // "PE\0\0"
  Put(file, kPeAt + 4, 0x8664, 2);  // machine
  Put(file, kPeAt + 4 + 16, layout.optionalSize, 2);
  Put(file, kOptionalAt, layout.magic, 2);
  Put(file, kOptionalAt + layout.countAt, 16, 4);  // all sixteen directories
  return file;
}

void SetSecurityDirectory(Bytes& file, PeForm form, std::uint32_t offset, std::uint32_t size) {
  // The security directory is entry 4, each entry being 8 bytes; for kPe32Plus it lies at 0x98 +
  // 112 + 32 = 0x128.
  const std::size_t entry = kOptionalAt + Layout(form).directoriesAt + 4 * 8;
  Put(file, entry, offset, 4);
  Put(file, entry + 4, size, 4);
}

std::size_t AppendSignature(Bytes& file, PeForm form, std::uint32_t tableSize) {
  // The outer remainder turns 8 into 0 for an aligned file: 1001 bytes get 7 zeros, 1000 get none.
  const std::size_t zeros = (8 - file.size() % 8) % 8;
  file.resize(file.size() + zeros, 0);
  const auto offset = static_cast<std::uint32_t>(file.size());
  Bytes table(tableSize, 0x30);
  Put(table, 0, tableSize, 4);  // the certificate's own length, revision and type
  Put(table, 4, 0x00020200, 4);
  file.insert(file.end(), table.begin(), table.end());
  SetSecurityDirectory(file, form, offset, tableSize);
  return zeros;
}

}  // namespace isp::test
