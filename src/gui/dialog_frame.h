#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRect>

namespace isp {

// A dialog of fixed client size (pixels at 96 dpi; the toolkit scales them
// on denser screens) with only a close box in its title bar. Closing it by
// the box, or Escape, counts as Cancel.
void SetUpFixedDialog(QDialog& dialog, int width, int height);

struct OkCancelButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// "&Ok" (the default button: Enter presses it; result OK) and "&Cancel"
// (result Cancel), at the given places.
OkCancelButtons AddOkCancel(QDialog& dialog, QRect okPlace, QRect cancelPlace);

}  // namespace isp
