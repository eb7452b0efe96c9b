#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "devices/image_class.h"
#include "package/program_header.h"

namespace isp {

// The loaded program and what its load found. A load overwrites the fields
// it reaches; the rest keep what the previous load left (see PackageLoader).
struct LoadedProgram {
  // Large enough for the image of the largest class.
  static constexpr std::size_t kImageBufSize = 532480;

  std::vector<std::uint8_t> imageBuf = std::vector<std::uint8_t>(kImageBufSize, 0);
  ImageClass imageClass = ImageClass::kA32;
  // Record to load (1 = nearest the end of the executable); 0 after a failed
  // load or when there is no such record.
  std::uint16_t progIndex = 0;
  std::uint8_t devType = 0;     // 0: no usable program
  std::uint8_t hdrDevType = 0;  // as the header gave it; drives the chip suffix
  std::string progFile;         // executable path once a package record has loaded
  std::uint8_t cardAddr = 0;    // 255 after every load: none chosen
  std::string lverText;         // version label: device name, CR LF, version text
  ProgramDescription progDesc;
  std::uint8_t progLang = 0;
  bool is24MHz = false;
  bool overwriteMode = false;  // test-mode override of the device type in force
  std::uint8_t manualDev = 0;  // device chosen by hand last; kept across loads
  bool manualDevSet = false;

  const ImageClassInfo& ClassRow() const { return ClassInfo(imageClass); }
  // The 64 bytes of the image from `offset` (fewer at the end of the buffer).
  ShortStr HeaderAt(std::size_t offset) const;
};

}  // namespace isp
