#pragma once

#include <cstdint>

#include "common/ini_file.h"
#include "common/settings_schema.h"

namespace isp {

// Where a run stops repeating what may never succeed. Without an operator
// (automation) every wait and every repetition that has no limit of its own
// ends after these bounds, and the run ends with the exit code of the stage
// it reached; with an operator the write cycle asks whether to go on once
// its passes are used up. Settings of section [run]; these are the defaults.
struct RunLimits {
  // Passes of the write cycle (erase, blank check, programming,
  // verification) before the run gives up or asks.
  int writePasses = 3;
  // Passes of a comparison whose blocks went unanswered: always for the
  // verification (Stop is not offered then), in automation also before writing.
  int comparePasses = 3;
  // Reads of the device's description that brought no valid reply (automation).
  int descriptionReads = 10;
  // Waits that have no limit of their own: the prompt after a power cycle,
  // a card at a fixed address, a loader that agrees a key (automation).
  std::uint32_t openWaitMs = 10 * 60 * 1000;
  // Yes answers to "Error - try again ?" that one command may get from the
  // answering policy (--yes) before it fails (automation).
  int retryAnswers = 3;
  // The longest wait for the line to fall quiet before a resynchronisation
  // (automation): a line that never stops talking would hold the run.
  std::uint32_t quietWaitMs = 30 * 1000;
  // How long a question in the window waits for a click in automation
  // (the downgrade question, the retry question) before it is answered No,
  // and a notice before it closes: a line whose PC nobody watches goes on.
  std::uint32_t questionWaitMs = 60 * 1000;

  // Replaces the defaults with the values section [run] of `ini` holds.
  // SettingsError, naming the file, the line and the key, for a value that is
  // not a whole number of its range.
  void ApplyIni(const IniFile& ini);
};

// Section [run] of the settings file: its keys and the form of each.
SettingsSection RunLimitsSection();

}  // namespace isp
