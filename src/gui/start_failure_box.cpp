/*
 * Shows the error as plain text in a parentless critical box and returns once it is dismissed.
 */
#include "gui/start_failure_box.h"

#include <QMessageBox>

namespace isp {

void QtStartFailureBox::Show(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("ISP"), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace isp
