#pragma once

#include <optional>

#include "seams/operator_interface.h"
#include "wingui/gdi_handle.h"
#include "wingui/list_dialog.h"

namespace isp::wingui {

// Picks one entry of a list: a program of the package or a device kind. The
// entries are shown in alphabetical order; the answer is the number an
// entry carries, not its place.
class ChoiceDialog final : public ListDialog {
 public:
  explicit ChoiceDialog(HWND owner);

  // Shows the request's caption, question and entries; nothing on Cancel.
  std::optional<int> Ask(const ChoiceRequest& request);

 private:
  void AddOwnControls() override;

  std::string info_;
  FontHandle infoFont_;
};

}  // namespace isp::wingui
