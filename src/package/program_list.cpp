/*
 * Lists the package's programs by loading them one after another, using progIndex both to ask for
 * the next record and to learn that there is none.
 */
#include "package/program_list.h"

#include "common/hex_text.h"
#include "devices/device_catalogue.h"

namespace isp {

std::string ProgramListEntry(int number, const std::string& label, std::uint8_t hdrDevType) {
  std::string entry = DecimalText(number, 2) + ": " + label + ChipSuffix(hdrDevType);
  if (const auto lineBreak = entry.find("\r\n"); lineBreak != std::string::npos) {
    entry.erase(lineBreak, 2);
  }
  return entry;
}

void ReadFiles(const PackageLoader& loader, LoadedProgram& program, ProgramList& list) {
  list.progList.clear();
  list.damagedFrom = 0;
  program.progIndex = 0;
  for (;;) {
    // Kept apart because OpenFile may set progIndex to 0, which ends the loop, while damagedFrom
    // needs the number that was tried.
    const std::uint16_t number = ++program.progIndex;
    if (loader.OpenFile(program, "", 0) == LoadOutcome::kDamaged) list.damagedFrom = number;
    if (program.progIndex == 0) break;
    list.progList.push_back(
        ProgramListEntry(program.progIndex, program.lverText, program.hdrDevType));
  }
  list.manualSelect = list.progList.size() > 1;
}

}  // namespace isp
