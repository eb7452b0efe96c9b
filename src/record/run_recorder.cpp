/*
 * Builds one run's record from its events and times its steps by tick differences. A step is
 * closed by the next step, by a clearing or by the run's end, and its time is added to its phase.
 * The end of the run completes the record, hands it to the sink and starts a blank one.
 */
#include "record/run_recorder.h"

#include <cstdio>

namespace isp {

namespace {

struct KindPhase {
  StepKind kind;
  ReportPhase phase;
};
constexpr KindPhase kPhaseOfKind[] = {
    {StepKind::kEntry, ReportPhase::kEntry},
    {StepKind::kComparison, ReportPhase::kComparison},
    {StepKind::kErase, ReportPhase::kErase},
    {StepKind::kBlankCheck, ReportPhase::kErase},
    {StepKind::kProgramming, ReportPhase::kWrite},
    {StepKind::kVerification, ReportPhase::kVerify},
};

}  // namespace

std::optional<ReportPhase> PhaseOf(StepKind kind) {
  for (const KindPhase& row : kPhaseOfKind) {
    if (row.kind == kind) return row.phase;
  }
  return std::nullopt;
}

std::string UtcStamp(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  // Floor cuts and never rounds up: 13.1239 s prints as 13.123.
  const auto ms = floor<milliseconds>(moment);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()),
                int(time.subseconds().count()));
  return text;
}

void RunRecorder::EndStep() {
  if (stepPhase_) {
    auto& total = record_.phaseMs[static_cast<std::size_t>(*stepPhase_)];
    // Unsigned subtraction survives one wrap of the clock: from 4294967290 to 10 is 16 ms. Steps
    // of one phase add up, so an erase of 300 and a blank check of 50 give 350.
    total = total.value_or(0) + (clocks_.tickMs() - stepBegan_);
  }
  stepPhase_.reset();
}

void RunRecorder::StepBegun(StepKind kind, const std::string&) {
  EndStep();
  stepPhase_ = PhaseOf(kind);
  stepBegan_ = clocks_.tickMs();
}

void RunRecorder::QuestionAnswered(const AnsweredQuestion& question) {
  // A choice's item may read "yes": only a Yes-or-No question is answered Yes.
  const bool yesOrNo =
      question.kind == QuestionKind::kConfirmation || question.kind == QuestionKind::kWarning;
  if (yesOrNo && question.answer == kAnswerYes) ++record_.yesAnswers;
}

void RunRecorder::RunEnded(ExitCode exitCode) {
  EndStep();
  record_.exitCode = exitCode;
  record_.time = UtcStamp(clocks_.now());
  record_.host = hostName_;
  sink_(record_);
  // The sink got a reference to this record, so it must copy what it keeps before returning.
  record_ = RunRecord{};
}

}  // namespace isp
