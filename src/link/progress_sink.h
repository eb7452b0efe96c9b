#pragma once

#include <cstdint>
#include <string>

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

// The current status line as the link's routines use it: how far a wait has
// come, and a word at the line's right end (the card entry shows there which
// address it asks).
class StatusSink : public ProgressSink {
 public:
  // An outcome word at the right end of the current line, right-aligned in
  // a field of at least minWidth columns, with attribute bits `attributes`.
  virtual void Outcome(const std::string& word, int minWidth, std::uint8_t attributes) = 0;
};

}  // namespace isp
