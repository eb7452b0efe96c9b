/*
 * Maps the keys of one ini section to the fields of PackageSettings. The table kPackageKeys pairs
 * each key and its check with the function that stores its value. ApplyIni walks it to take over a
 * file's values, and kKeyForms copies its keys for the section's description, so a new key needs
 * just one row.
 */
#include "package/package_settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

namespace isp {

std::string PackageSettings::DefaultMarkerPath() {
#ifdef _WIN32
  return "c:\\windows\\test.cfg";
#else
  return "/etc/isp/test.cfg";
#endif
}

namespace {

constexpr const char* kSection = "package";

// The marker file holds seven printable characters followed by CR LF.
std::string MarkerText(std::string_view value) {
  const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  // Empty means accepted; otherwise the text is the complaint. A space counts as printable.
  return value.size() == 7 && printable ? "" : "needs exactly seven printable characters";
}

template <auto Field>
void StoreNumber(PackageSettings& settings, std::string_view value) {
  using Number = std::remove_reference_t<decltype(settings.*Field)>;
  // The limit comes from the field's own type, so a one-byte field takes at most 255. The number
  // is stored without a further test, which relies on the row's check having passed the value.
  settings.*Field =
      static_cast<Number>(ReadNumber(value, std::numeric_limits<Number>::max()).value);
}

struct PackageKey {
  SettingKey key;
  void (*store)(PackageSettings& settings, std::string_view value);  // a value of the key's form
};

// clang-format off
constexpr PackageKey kPackageKeys[] = {
  {{"length_mask", WordNumber},   StoreNumber<&PackageSettings::lengthMask>},
  {{"key_seed",    WordNumber},   StoreNumber<&PackageSettings::keySeed>},
  {{"sum_seed",    WordNumber},   StoreNumber<&PackageSettings::sumSeed>},
  {{"tail_seed_a", ByteNumber},   StoreNumber<&PackageSettings::tailSeedA>},
  {{"tail_seed_b", ByteNumber},   StoreNumber<&PackageSettings::tailSeedB>},
  {{"hash_seed",   WordNumber},   StoreNumber<&PackageSettings::hashSeed>},
  {{"marker",      MarkerText},
   [](PackageSettings& s, std::string_view v) { s.markerContent = std::string(v) + "\r\n"; }},
  {{"marker_path", NonEmptyText},
   [](PackageSettings& s, std::string_view v) { s.markerPath = v; }},
};
// clang-format on

constexpr auto kKeyForms = [] {
  // Built at compile time with static storage, so a section that merely refers to the array stays
  // valid.
  std::array<SettingKey, std::size(kPackageKeys)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kPackageKeys[i].key;
  return keys;
}();

}  // namespace

void PackageSettings::ApplyIni(const IniFile& ini) {
  for (const PackageKey& row : kPackageKeys) {
    // An absent key leaves its field alone, so the default or the value of a file applied earlier
    // stays.
    if (const auto value = ini.Get(kSection, std::string(row.key.name), row.key.check)) {
      row.store(*this, *value);
    }
  }
}

SettingsSection PackageSettingsSection() {
  return {kSection, kKeyForms};
}

}  // namespace isp
