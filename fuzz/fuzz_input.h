#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"

namespace isp::fuzz {

// Reads the fuzzer's bytes from the front: small numbers that pick a case,
// then the rest as data.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
  // Low byte first; two statements, since the order of two reads in one
  // expression is left to the compiler.
  std::uint16_t Word() {
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::vector<std::uint8_t> Bytes(std::size_t most) {
    const std::size_t n = std::min(most, size_ - std::min(at_, size_));
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  std::vector<std::uint8_t> Rest() { return Bytes(size_); }
  std::string Text(std::size_t most) {
    const auto bytes = Bytes(most);
    return std::string(bytes.begin(), bytes.end());
  }
  // A short string of at most 255 bytes, its length taken from the input.
  ShortStr Short() {
    const auto bytes = Bytes(Byte());
    return ShortStr::FromBytes(bytes.data(), bytes.size());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace isp::fuzz
