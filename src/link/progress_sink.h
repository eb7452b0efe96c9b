#pragma once

#include <cstdint>
#include <string>

#include "link/verdict.h"

namespace isp {

// Where a long wait shows how far it has come: the current status line. How
// often that redraws is the drawing side's concern. Every event has a
// default that ignores it, so that a consumer overrides only what it uses.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The current step has come `done` of `total` of the way (total 0: done
  // is the percentage itself).
  virtual void Progress(std::int32_t /*done*/, std::int32_t /*total*/) {}
};

// For callers that show no progress.
class NoProgress final : public ProgressSink {};

// The current status line as the link's routines use it: how far a wait has
// come, and a word at the line's right end (the card entry shows there which
// address it asks).
class StatusSink : public ProgressSink {
 public:
  // The outcome of the current step: its verdict and the word that says it.
  virtual void Outcome(Verdict /*verdict*/, const std::string& /*word*/) {}
};

}  // namespace isp
