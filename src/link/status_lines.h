#pragma once

#include <string>

#include "link/progress_sink.h"
#include "link/step_kind.h"

namespace isp {

// The status lines as the link's longer routines use them: besides the word
// at the end of the current line and its progress, they begin steps of their
// own (every comparison pass is one).
class StatusLines : public StatusSink {
 public:
  // A step begins: its kind, and the text of its line (may be empty).
  virtual void StepBegun(StepKind /*kind*/, const std::string& /*text*/) {}
};

}  // namespace isp
