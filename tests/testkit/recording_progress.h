/*
 * Appends each reported pair of done and total to a list in call order, so a test can compare
 * whole sequences.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "link/progress_sink.h"

namespace isp::testkit {

struct ProgressCall {
  std::int32_t done;
  std::int32_t total;
};

// Remembers every progress report.
class RecordingProgress : public ProgressSink {
 public:
  void Progress(std::int32_t done, std::int32_t total) override { calls.push_back({done, total}); }
  std::vector<ProgressCall> calls;
};

}  // namespace isp::testkit
