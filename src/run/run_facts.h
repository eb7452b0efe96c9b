#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "package/loaded_program.h"
#include "package/program_header.h"

namespace isp {

// The program of the package that a pass of a run works with, once loaded.
struct ProgramFacts {
  std::uint16_t number = 0;  // its record (1: nearest the end of the executable)
  std::string header;        // the text of its description
  std::uint8_t deviceType = 0;
  std::string deviceName;
};

ProgramFacts FactsOf(const LoadedProgram& program);

// What the run learned of the device once its loader answered.
struct DeviceFacts {
  // The device's type code as its program's description names it, else the
  // type the run reached it as (the program's).
  std::uint8_t deviceType = 0;
  std::string deviceName;
  // "1.06"; none for a loader that answers the old way, without a version.
  std::optional<std::string> loaderVersion;
  // The text of the description of the program the device holds
  // ("unknown" when it describes none).
  std::string program;
};

// `loaderVersion` as the run keeps it: three digits, "000" when none was said.
DeviceFacts FactsOf(const ProgramDescription& device, std::uint8_t reachedAsType,
                    const std::string& loaderVersion);

// What the run decided once it knew both programs.
enum class RunDecision : std::uint8_t {
  kWrite,                // the programs differ and the run writes the package's
  kWriteModuleUpdate,    // the loader is too old: its ISP-module update is written first
  kSame,                 // the device already holds this program
  kVersionsConflict,     // the program is for another kind of device
  kOlderDeclined,        // the file is older and the operator declined it
  kWriteDeclined,        // the operator declined the write
  kLanguageConflict,     // another language, and no permission for it
  kModuleUpdateMissing,  // the loader needs an ISP-module update the updater lacks
  kModuleUpdateFailed,   // the ISP-module update cannot be loaded, or did not take
};
inline constexpr int kRunDecisionCount = 9;

// What a question put to the operator was.
enum class QuestionKind : std::uint8_t {
  kInformation,   // a notice with OK
  kConfirmation,  // Yes or No
  kWarning,       // Yes or No, as a warning
  kChoice,        // one entry of a list (a program, a device type)
  kCardAddress,   // the monitoring card's address
};
inline constexpr int kQuestionKindCount = 5;

// Who gave the answer.
enum class Answerer : std::uint8_t {
  kOperator,    // the person at the window or the terminal
  kYesOption,   // --yes
  kUnattended,  // nobody could answer: no terminal, or an automatic run's question ran out of time
  kEndRequest,  // the program was asked to end: the question closed, or was never shown
};
inline constexpr int kAnswererCount = 4;

// The answers that are no choice's text.
inline constexpr char kAnswerYes[] = "yes";
inline constexpr char kAnswerNo[] = "no";
inline constexpr char kAnswerOk[] = "ok";  // a notice was shown
inline constexpr char kAnswerCancelled[] = "cancelled";

// One question and its answer: one of the above, or what was chosen.
struct AnsweredQuestion {
  QuestionKind kind = QuestionKind::kConfirmation;
  std::string text;
  std::string answer;
  Answerer by = Answerer::kOperator;
};

// What a run did over its whole length, told at its end.
struct RunTally {
  std::uint64_t bytesWritten = 0;    // program bytes sent in block writes, every pass
  std::uint32_t commandRetries = 0;  // loader commands sent again for want of their "+"
};

}  // namespace isp
