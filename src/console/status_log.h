#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "run/run_events.h"

namespace isp {

// The local wall-clock time, "yyyy-mm-dd hh:mm:ss.mmm".
std::string WallClockStamp();

// The status lines appended to a log, each with the time its step began:
// the step's text with its outcome words at the right end of kColumns
// columns, laid out as the panel lays out a line, written once the line is
// complete: when the next begins, at Flush, or at the end. The port of each
// run and each run's exit code go on lines of their own. It sees only the
// run's events, never a package secret.
//
// A log that cannot be written (a full disk) does not disturb the run: the
// failure is reported once, with its reason, and nothing more is written.
class StatusLog final : public RunEvents {
 public:
  using Clock = std::function<std::string()>;
  static constexpr int kColumns = 80;

  explicit StatusLog(std::ostream& out, Clock clock = WallClockStamp)
      : out_(out), clock_(std::move(clock)) {}
  ~StatusLog() override { Flush(); }
  StatusLog(const StatusLog&) = delete;
  StatusLog& operator=(const StatusLog&) = delete;

  void StepBegun(StepKind kind, const std::string& text) override;
  void Outcome(Verdict verdict, const std::string& word) override;
  void Cleared() override { Flush(); }
  void PortInUse(const std::string& name) override;
  void RunEnded(ExitCode exitCode) override;

  // Writes what is pending: the current line, then the exit code of the run
  // that ended on it (which may still mark its last line, as "?" does).
  void Flush();

  // Where the first failure to write is reported, naming the log `name`.
  void ReportFailuresTo(std::ostream& err, std::string name) {
    failures_ = &err;
    name_ = std::move(name);
  }
  bool Failed() const { return failed_; }

 private:
  void Write(const std::string& stamp, const std::string& text);

  std::ostream& out_;
  Clock clock_;
  std::string line_;       // the pending line, kColumns wide
  std::string lineStamp_;  // when the pending line began; empty: none pending
  std::string endStamp_;   // when the pending exit code came; empty: none pending
  ExitCode exitCode_ = ExitCode::kNoRun;
  std::ostream* failures_ = nullptr;
  std::string name_;
  bool failed_ = false;
};

}  // namespace isp
