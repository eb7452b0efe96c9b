#pragma once

#include <cstdint>
#include <vector>

#include "link/progress_sink.h"

namespace isp::testkit {

struct ProgressCall {
  std::int32_t done;
  std::int32_t total;
  std::int32_t minStep;
};

// Remembers every progress report.
class RecordingProgress : public ProgressSink {
 public:
  void KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep) override {
    calls.push_back({done, total, minStep});
  }
  std::vector<ProgressCall> calls;
};

}  // namespace isp::testkit
