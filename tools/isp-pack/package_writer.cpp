#include "package_writer.h"

#include <limits>
#include <string>

#include "pack_error.h"
#include "package/record_cipher.h"

namespace isp::pack {

namespace {

constexpr std::size_t kCheckWordSize = 4;

}  // namespace

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  }
}

std::optional<ImageClass> ClassForImageLength(std::size_t imageLength) {
  if (imageLength > std::numeric_limits<std::uint32_t>::max() - kCheckWordSize) return std::nullopt;
  return ClassForRecordLength(static_cast<std::uint32_t>(imageLength + kCheckWordSize));
}

std::vector<std::uint8_t> EncipherRecord(std::span<const std::uint8_t> image,
                                         const PackageSettings& settings) {
  if (!ClassForImageLength(image.size())) {
    throw PackError("image length " + std::to_string(image.size()) +
                    " is not the length of an image class");
  }
  RecordCipher cipher(settings);
  std::vector<std::uint8_t> record;
  record.reserve(image.size() + kCheckWordSize);
  for (const std::uint8_t plain : image) record.push_back(cipher.Encipher(plain));
  AppendWord(record, cipher.CheckWord());
  return record;
}

std::vector<std::uint8_t> BuildPackage(const std::vector<std::vector<std::uint8_t>>& images,
                                       const PackageSettings& settings) {
  std::vector<std::uint8_t> package;
  AppendWord(package, settings.lengthMask);  // unmasks to length 0: the walk stops here
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    const auto record = EncipherRecord(*image, settings);
    package.insert(package.end(), record.begin(), record.end());
    AppendWord(package, static_cast<std::uint32_t>(record.size()) ^ settings.lengthMask);
  }
  return package;
}

}  // namespace isp::pack
