#pragma once

#include <string>

#include "shell/start_failure.h"

namespace isp {

// A start-up failure in a message box of its own: there is no window yet.
class QtStartFailureBox : public StartFailureBox {
 public:
  void Show(const std::string& text) override;
};

}  // namespace isp
