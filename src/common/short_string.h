/*
 * Wraps a std::string so that it never holds more than 255 bytes. Constructors, operators and Sub
 * all build their text through the byte and string_view forms of Append, which hold the limit.
 * Bytes beyond it are dropped without a sign, so a caller that must not lose any has to compare
 * sizes itself.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace isp {

// A byte string of at most 255 bytes. Headers, names, commands, frames and
// replies all travel in this form; an append that would pass 255 bytes is cut
// there. Indexes are 0-based here (the first byte is [0]).
class ShortStr {
 public:
  static constexpr std::size_t kMax = 255;

  ShortStr() = default;
  ShortStr(std::string_view text) { Append(text); }  // NOLINT: implicit on purpose
  // Stops at the first zero byte; binary data needs FromBytes, which takes a count.
  ShortStr(const char* text) : ShortStr(std::string_view(text)) {}
  ShortStr(std::initializer_list<std::uint8_t> bytes) {
    for (auto b : bytes) Append(b);
  }
  static ShortStr FromBytes(const std::uint8_t* data, std::size_t count) {
    ShortStr s;
    s.Append(std::string_view(reinterpret_cast<const char*>(data), count));
    return s;
  }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // The index is not checked and must be below size(). The cast makes bytes from 0x80 up read as
  // 128 to 255, even where char is signed.
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  void Set(std::size_t i, std::uint8_t b) { bytes_[i] = static_cast<char>(b); }
  const std::string& str() const { return bytes_; }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }

  ShortStr& Append(std::uint8_t b) {
    if (bytes_.size() < kMax) bytes_.push_back(static_cast<char>(b));
    return *this;
  }
  ShortStr& Append(std::string_view text) {
    // The subtraction cannot wrap, as size() never passes kMax: with 250 bytes held, 5 more are
    // taken, and none at 255.
    bytes_.append(text.substr(0, kMax - bytes_.size()));
    return *this;
  }
  ShortStr& Append(const ShortStr& other) { return Append(std::string_view(other.bytes_)); }
  ShortStr& operator+=(const ShortStr& other) { return Append(other); }
  ShortStr& operator+=(std::string_view text) { return Append(text); }
  ShortStr& operator+=(std::uint8_t b) { return Append(b); }

  void Clear() { bytes_.clear(); }
  void Truncate(std::size_t n) {
    if (n < bytes_.size()) bytes_.resize(n);
  }
  // A start at or past the end gives an empty string, where substr alone would throw for one past
  // it.
  ShortStr Sub(std::size_t pos, std::size_t count = kMax) const {
    return pos >= bytes_.size() ? ShortStr()
                                : ShortStr(std::string_view(bytes_).substr(pos, count));
  }

  friend bool operator==(const ShortStr&, const ShortStr&) = default;
  friend ShortStr operator+(ShortStr a, const ShortStr& b) { return a.Append(b); }

 private:
  std::string bytes_;
};

}  // namespace isp
