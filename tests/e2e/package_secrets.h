#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace isp::e2e {

// Package secrets of a settings file made for a test, so that a test looks
// for values that only the secrets could have put into an output.
struct SecretWord {
  const char* key;
  std::uint32_t value;
};
inline constexpr SecretWord kSecretWords[] = {
    {"length_mask", 0x2468ACE1u},
    {"key_seed", 0x5EC2E7A1u},
    {"sum_seed", 0x13572469u},
    {"hash_seed", 0x0BADF00Du},
};

inline std::string Hex(std::uint32_t value, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

// The [package] lines that set the secret words.
inline std::string SecretSettings() {
  std::string text = "[package]\n";
  for (const SecretWord& word : kSecretWords) {
    text += std::string(word.key) + " = " + Hex(word.value, "0x%08X") + "\n";
  }
  return text;
}

// Every form in which a secret word could leak: as hexadecimal or decimal
// text, and as its four bytes in either order.
inline std::vector<std::string> FormsOf(std::uint32_t value) {
  std::string leastFirst;
  std::string mostFirst;
  for (int shift = 0; shift < 32; shift += 8) {
    leastFirst += static_cast<char>((value >> shift) & 0xFF);
    mostFirst.insert(mostFirst.begin(), static_cast<char>((value >> shift) & 0xFF));
  }
  return {Hex(value, "%08X"), Hex(value, "%08x"), std::to_string(value), leastFirst, mostFirst};
}

// Every form of every secret word, each with the word's key.
inline std::vector<std::pair<std::string, std::string>> SecretNeedles() {
  std::vector<std::pair<std::string, std::string>> needles;
  for (const SecretWord& word : kSecretWords) {
    for (const std::string& form : FormsOf(word.value)) needles.emplace_back(word.key, form);
  }
  return needles;
}

}  // namespace isp::e2e
