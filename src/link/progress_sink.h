#pragma once

#include <cstdint>

namespace isp {

// Where a long wait shows how far it has come: the current line of the status
// panel. The panel draws only when the percentage grew by at least minStep.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep) = 0;
};

// For callers that show no progress.
class NoProgress : public ProgressSink {
 public:
  void KWprogress(std::int32_t, std::int32_t, std::int32_t) override {}
};

}  // namespace isp
