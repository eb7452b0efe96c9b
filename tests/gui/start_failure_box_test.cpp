#include "gui/start_failure_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "gui/modal_script.h"

namespace isp {
namespace {

// The reason stands in the box as it is, non-ASCII letters and all, and the
// box returns once closed.
TEST(QtStartFailureBox, ShowsTheReasonUntilClosed) {
  const std::string reason = "C:\\Aktualizacja-żółw\\isp.ini:3: colour: no such key in [run]";
  bool shown = false;
  test::OnNextMessageBox([&](QMessageBox& box) {
    shown = true;
    EXPECT_EQ(box.text().toStdString(), reason);
    EXPECT_EQ(box.windowTitle().toStdString(), "ISP");
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
    box.button(QMessageBox::Ok)->click();
  });
  QtStartFailureBox().Show(reason);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace isp
