/*
 * Deciphers a record's image and compares the cipher's final sum with the check word stored after
 * it.
 */
#include "package/record_decipher.h"

#include <algorithm>

#include "package/record_cipher.h"

namespace isp {

bool DecipherRecord(std::span<const std::uint8_t> record, std::uint32_t length,
                    const PackageSettings& settings, std::span<std::uint8_t> image) {
  // A length of 20 means 16 image bytes, with the check word at offsets 16 to 19; a length below 4
  // would wrap here.
  const std::size_t imageLength = length - 4;
  const std::size_t available = std::min(record.size(), imageLength);
  RecordCipher cipher(settings);
  for (std::size_t i = 0; i < available; ++i) image[i] = cipher.Decipher(record[i]);
  if (record.size() < length) return false;

  std::uint32_t checkWord = 0;
  for (std::size_t i = 4; i-- > 0;) checkWord = checkWord << 8 | record[imageLength + i];
  return checkWord == cipher.CheckWord();
}

}  // namespace isp
