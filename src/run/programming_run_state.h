#pragma once

#include <cstdint>
#include <string>

#include "package/program_header.h"
#include "run/entry/entry_routines.h"

namespace isp {

// What one programming run learns and decides as it goes; it lives for one
// call of Programowanie, over its restarts.
struct RunState {
  // The device is entered by switching it off and on (decided at every pass).
  bool restartMode = false;
  // EntryWord and RunCardAddr: what the entry left for the later steps.
  EntryState entry;
  // The device's ISP loader answered the entry (in any pass).
  bool loaderReached = false;

  // Version of the device's ISP loader as three digits; "000" when the
  // loader answers the old way without one.
  std::string loaderVersion = "000";
  // The program in the device: its description, language and clock rate.
  ProgramDescription devDesc;
  std::uint8_t devLang = kNoLanguage;
  bool devIs24MHz = false;

  // The file is older than the device and the operator agreed to go on.
  bool fileOlder = false;
  // The loader was told to lift the read protection (C8, C32, C130), and the
  // flash key pair of B52 and B248 was sent: each at most once per run.
  bool unprotected = false;
  bool flashUnlocked = false;
  // The program being written is the ISP-module update; the run is repeating
  // itself after writing it.
  bool moduleUpdate = false;
  bool afterModuleUpdate = false;
  // The write cycle began in this pass; it ended with a verification in
  // which every block of the program area compared equal.
  bool writeStarted = false;
  bool verified = false;
  // Program bytes sent in block writes, over every pass and write pass.
  std::uint64_t bytesWritten = 0;
};

}  // namespace isp
