#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_events.h"
#include "testkit/recording_progress.h"

namespace isp::testkit {

// One status line as the events built it: its kind and text, and every
// outcome word put at its end with its verdict, in order (a later word
// replaces an earlier one on the panel).
struct RecordedLine {
  StepKind kind = StepKind::kResult;
  std::string text;
  std::vector<std::string> words;
  std::vector<Verdict> verdicts;
};

// Remembers what a run reported. Outcome words before the first step go to
// a line with no text.
class RecordingEvents : public RunEvents {
 public:
  std::vector<RecordedLine> lines;
  std::vector<ProgressCall> progress;
  int cleared = 0;
  std::vector<std::string> ports;
  int loaderReached = 0;
  std::vector<int> exitCodes;
  std::vector<ProgramFacts> programs;
  std::vector<DeviceFacts> devices;
  std::vector<RunDecision> decisions;
  std::vector<AnsweredQuestion> answered;
  std::vector<RunTally> tallies;

  void StepBegun(StepKind kind, const std::string& text) override {
    lines.push_back({kind, text, {}, {}});
  }
  void Outcome(Verdict verdict, const std::string& word) override {
    if (lines.empty()) lines.push_back({});
    lines.back().words.push_back(word);
    lines.back().verdicts.push_back(verdict);
  }
  void Progress(std::int32_t done, std::int32_t total) override {
    progress.push_back({done, total});
  }
  void Cleared() override { ++cleared; }
  void PortInUse(const std::string& name) override { ports.push_back(name); }
  void LoaderReached() override { ++loaderReached; }
  void RunEnded(ExitCode exitCode) override { exitCodes.push_back(Code(exitCode)); }
  void ProgramLoaded(const ProgramFacts& program) override { programs.push_back(program); }
  void DeviceIdentified(const DeviceFacts& device) override { devices.push_back(device); }
  void DecisionTaken(RunDecision decision) override { decisions.push_back(decision); }
  void QuestionAnswered(const AnsweredQuestion& question) override { answered.push_back(question); }
  void RunTallied(const RunTally& tally) override { tallies.push_back(tally); }

  // The texts of the lines, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    return texts;
  }
  // Every outcome word, in order, whatever its line.
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    for (const auto& line : lines) words.insert(words.end(), line.words.begin(), line.words.end());
    return words;
  }
};

}  // namespace isp::testkit
