#pragma once

#include <cstdint>
#include <string>

#include "common/ini_file.h"
#include "common/protocol_constants.h"
#include "common/settings_schema.h"

namespace isp {

// The secrets of the package format and of test mode. Each one is a setting
// whose default is the built-in value; an INI file may replace it. None of
// them is ever printed.
struct PackageSettings {
  std::uint32_t lengthMask = 0x3C5A9E17u;  // trailer = record length XOR mask
  std::uint32_t keySeed = 0xB7E15163u;     // start of the record cipher's key state
  std::uint32_t sumSeed = 0x243F6A88u;     // start of its sum state (the check word)
  // Seed pair of the image tail check. Loaders answer the tail-check request
  // with the check of their last block, so the pair equals the block-check seeds.
  std::uint8_t tailSeedA = protocol::kBlockCheckSeedA;
  std::uint8_t tailSeedB = protocol::kBlockCheckSeedB;
  std::uint32_t hashSeed = 0x8F1BBCDCu;  // start of the message hash
  std::string markerContent = std::string("ISPTEST\r\n", 9);
  std::string markerPath = DefaultMarkerPath();

  static std::string DefaultMarkerPath();

  // Replaces the defaults with the values that section [package] of `ini`
  // holds. SettingsError, naming the file, the line and the key, for a value
  // not in its key's form.
  void ApplyIni(const IniFile& ini);
};

// Section [package] of the settings file: its keys and the form of each.
SettingsSection PackageSettingsSection();

}  // namespace isp
