/*
 * Writes a run's status lines to a log, holding back the current line and the run's exit code
 * until they are complete. An outcome word is laid into the pending line, which Flush writes under
 * the time its step began, followed by the exit code. An empty stamp means that nothing is
 * pending.
 */
#include "console/status_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "shell/outcome_look.h"
#include "shell/status_field.h"

namespace isp {

std::string WallClockStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char text[40];
  const std::size_t length =
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&seconds));
  std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(ms));
  return text;
}

void StatusLog::StepBegun(StepKind, const std::string& text) {
  Flush();
  lineStamp_ = clock_();
  line_ = StatusLineText(text, kColumns);
}

void StatusLog::Outcome(Verdict verdict, const std::string& word) {
  // A word after its line was written has nowhere to go.
  if (lineStamp_.empty()) return;
  // The word is laid into the pending text only; nothing reaches the log until Flush.
  PutAtLineEnd(line_, StatusField(word, LookOf(verdict).minWidth, kColumns));
}

void StatusLog::PortInUse(const std::string& name) {
  Flush();
  Write(clock_(), "port " + (name.empty() ? std::string("none") : name));
}

void StatusLog::RunEnded(ExitCode exitCode) {
  // An exit code still pending here belongs to an earlier run and would be overwritten below.
  if (!endStamp_.empty()) Flush();  // a run that ended on no line of its own
  endStamp_ = clock_();
  exitCode_ = exitCode;
}

void StatusLog::Flush() {
  if (!lineStamp_.empty()) {
    std::string text = line_;
    // On a line of blanks only, npos + 1 wraps to 0 and the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    Write(lineStamp_, text);
  }
  lineStamp_.clear();
  if (!endStamp_.empty()) Write(endStamp_, "exit code " + std::to_string(Code(exitCode_)));
  endStamp_.clear();
}

void StatusLog::Write(const std::string& stamp, const std::string& text) {
  if (failed_) return;
  // Cleared so that an error left by some earlier call is not reported as the reason.
  errno = 0;
  out_ << stamp << "  " << text << "\n" << std::flush;
  if (out_) return;
  failed_ = true;
  if (failures_ == nullptr) return;
  const char* reason = errno != 0 ? std::strerror(errno) : "the write failed";
  *failures_ << "isp: cannot write the log file " << name_ << ": " << reason
             << "; the run goes on without its log\n"
             << std::flush;
}

}  // namespace isp
