#pragma once

#include <cstdint>

namespace isp {

// What a status line is about, beside the text it shows: whoever follows a
// run (line software, the tests) tells the steps apart by kind, never by
// their wording.
enum class StepKind : std::uint8_t {
  kInstruction,        // the operator must act: switch the device off, unplug the USB cable
  kEntry,              // the device is brought into its loader ("Starting ISP mode")
  kSpeedIncrease,      // the line goes faster: the family's first speed, "Increase RS speed"
  kLoaderVersion,      // the loader's own version
  kOptionRegisters,    // option registers read or written, and the lines they go on to
  kHardwareVersion,    // the program version the device holds
  kFileVersion,        // the program version the updater carries
  kCardOverride,       // a card of one type is about to take the program of another
  kHardwareName,       // the device's name, shown as the cause of a conflict
  kComparison,         // a pass comparing the device's program with the file's, before writing
  kModuleUpdate,       // the ISP-module update takes the package program's place
  kPermissionRequest,  // the permission server is asked for a change of language
  kErase,
  kBlankCheck,
  kProgramming,
  kVerification,     // a pass comparing the device's program with the file's, after writing
  kRestart,          // the loader restarts the device's application
  kDefaultSettings,  // the device's default settings are restored
  kResult,           // a line of its own for the run's result: success, a conflict, a bound
};

}  // namespace isp
