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

  void KWprogress(std::int32_t, std::int32_t, std::int32_t) override {}
  void Outcome(const std::string& word, int, std::uint8_t) override { words.push_back(word); }
};

}  // namespace isp::test
