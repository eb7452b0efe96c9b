#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/progress_sink.h"

namespace isp::test {

// Remembers the outcome words a routine put on the current status line.
class RecordingStatus : public StatusSink {
 public:
  std::vector<std::string> words;

  void Outcome(Verdict, const std::string& word) override { words.push_back(word); }
};

}  // namespace isp::test
