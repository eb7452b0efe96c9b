#pragma once

// Program headers whose 64 bytes add up to a chosen value modulo 256. The
// loaders send a program's description with a check byte of 13 plus that sum,
// which wraps for sums from 243 on; tests pick the sums on both sides of such
// boundaries instead of hoping a fixed text meets them.

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/program_header.h"

namespace isp::test {

// The sum of a header's bytes, modulo 256.
inline std::uint8_t HeaderSum(const std::vector<std::uint8_t>& header) {
  return static_cast<std::uint8_t>(std::accumulate(header.begin(), header.end(), 0u));
}

// `fields` with four characters added to its text (letters and digits only,
// so that the text passes through a command line unquoted and names no
// language) such that its header sums to `target`. The header's check byte
// leaves the text out, so each added character moves the sum by its distance
// from the blank it replaces; the result is built and checked once more.
inline std::optional<HeaderFields> WithHeaderSum(HeaderFields fields, std::uint8_t target) {
  constexpr std::string_view kChars =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int kAdded = 4;
  constexpr int kTextRoom = 32;
  fields.text = fields.text.substr(0, kTextRoom - kAdded);
  const auto step = [](char c) { return static_cast<int>(c) - ' '; };
  const int wanted = static_cast<std::uint8_t>(target - HeaderSum(BuildHeader(fields)));
  for (const char a : kChars) {
    for (const char b : kChars) {
      for (const char c : kChars) {
        for (const char d : kChars) {
          const int moved = step(a) + step(b) + step(c) + step(d);
          if (moved % 256 != wanted) continue;
          HeaderFields found = fields;
          found.text += std::string{a, b, c, d};
          if (HeaderSum(BuildHeader(found)) != target) return std::nullopt;
          return found;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace isp::test
