#pragma once

#include <QLabel>
#include <optional>

#include "gui/list_dialog.h"
#include "seams/operator_interface.h"

namespace isp {

// Picks one entry of a list: a program of the package or a device kind. The
// entries are shown in alphabetical order; the answer is the number an
// entry carries, not its place.
class ChoiceDialog final : public ListDialog {
 public:
  explicit ChoiceDialog(QWidget* parent = nullptr);

  // Shows the request's caption, question and entries; nothing on Cancel.
  std::optional<int> Ask(const ChoiceRequest& request);

  QLabel* Info() const { return info_; }

 private:
  QLabel* info_;
};

}  // namespace isp
