#pragma once

#include <string>

#include "link/progress_sink.h"

namespace isp {

// The status panel as the link's longer routines use it: besides the word at
// the end of the current line and its progress, they open lines of their own
// (every comparison pass is one line).
class StatusLines : public StatusSink {
 public:
  // A new status line with this text (may be empty).
  virtual void StepBegun(const std::string& text) = 0;
};

}  // namespace isp
