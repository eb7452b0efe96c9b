/*
 * Gives dialogs a common frame and a wired pair of Ok and Cancel buttons, which belong to the
 * dialog as its children and are deleted with it.
 */
#include "gui/dialog_frame.h"

namespace isp {

void SetUpFixedDialog(QDialog& dialog, int width, int height) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setFixedSize(width, height);
  dialog.setModal(true);
}

OkCancelButtons AddOkCancel(QDialog& dialog, QRect okPlace, QRect cancelPlace) {
  OkCancelButtons buttons;
  buttons.ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
  buttons.ok->setGeometry(okPlace);
  buttons.ok->setDefault(true);
  QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  buttons.cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
  buttons.cancel->setGeometry(cancelPlace);
  // Otherwise Cancel would become the default button while it has the focus, and Enter would press
  // it instead of Ok.
  buttons.cancel->setAutoDefault(false);
  QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace isp
