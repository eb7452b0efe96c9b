#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/loaded_program.h"
#include "package/package_loader.h"

namespace isp {

// One line per program of the package, built once at start.
struct ProgramList {
  std::vector<std::string> progList;  // entry i-1 describes program i
  bool manualSelect = false;          // more than one program: offer the choice by hand
  // The first record that could not be read, which ended the list; 0: the
  // list ended with the package.
  std::uint16_t damagedFrom = 0;
};

// The line of program `number`: the number right-aligned in 2, ": ", the
// version label without its line break, then the chip suffix of the
// header's device type.
std::string ProgramListEntry(int number, const std::string& label, std::uint8_t hdrDevType);

// Loads every record of the package in turn, up to the first that fails
// (noted in damagedFrom) or the end of the package, and lists them. Leaves progIndex at 0 and the
// rest of `program` as the last load left it.
void ReadFiles(const PackageLoader& loader, LoadedProgram& program, ProgramList& list);

}  // namespace isp
