#pragma once

#include <cstdint>

#include "package/package_settings.h"

namespace isp {

// The record cipher of program records. Both directions advance the same
// state from the plain and the enciphered byte; after the last byte the sum
// state is the record's check word.
class RecordCipher {
 public:
  explicit RecordCipher(const PackageSettings& s) : key_(s.keySeed), sum_(s.sumSeed) {}

  std::uint8_t Decipher(std::uint8_t enciphered) {
    const auto plain = static_cast<std::uint8_t>(enciphered ^ (key_ & 0xFF));
    Advance(plain, enciphered);
    return plain;
  }
  std::uint8_t Encipher(std::uint8_t plain) {
    const auto enciphered = static_cast<std::uint8_t>(plain ^ (key_ & 0xFF));
    Advance(plain, enciphered);
    return enciphered;
  }
  std::uint32_t CheckWord() const { return sum_; }

 private:
  void Advance(std::uint8_t plain, std::uint8_t enciphered);

  std::uint32_t key_;
  std::uint32_t sum_;
  std::uint32_t index_ = 0;
};

}  // namespace isp
