/*
 * Checks, for each row of a table, the message box a question brings up and the bool that comes
 * back. The answer is scripted before the blocking call, so the lambda inspects the open box and
 * then dismisses it.
 */
#include "gui/question_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "gui/modal_script.h"

namespace isp {
namespace {

struct QuestionCase {
  AskKind kind;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  std::function<void(QMessageBox&)> answer;
  bool yes;
};

TEST(AskUser, EachKindShowsItsBoxAndOnlyYesReadsAsYes) {
  const auto press = [](QMessageBox::StandardButton which) {
    // button() gives null for a button the box lacks, so a row may press only what its buttons
    // list.
    return [which](QMessageBox& box) { box.button(which)->click(); };
  };
  // With Yes and No shown, Qt takes No as the escape button, for the Escape key and for closing
  // alike.
  const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
  const auto close = [](QMessageBox& box) { box.close(); };
  const auto yesNo = QMessageBox::Yes | QMessageBox::No;
  const QuestionCase cases[] = {
      {AskKind::kConfirmation, QMessageBox::Question, yesNo, press(QMessageBox::Yes), true},
      {AskKind::kConfirmation, QMessageBox::Question, yesNo, press(QMessageBox::No), false},
      {AskKind::kConfirmation, QMessageBox::Question, yesNo, escape, false},
      {AskKind::kConfirmation, QMessageBox::Question, yesNo, close, false},
      {AskKind::kWarning, QMessageBox::Warning, yesNo, press(QMessageBox::Yes), true},
      {AskKind::kWarning, QMessageBox::Warning, yesNo, escape, false},
      {AskKind::kInformation, QMessageBox::Information, QMessageBox::Ok, press(QMessageBox::Ok),
       false},
  };
  const std::string text = "File version is older than device version.\n\nContinue ?";
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    bool shown = false;
    test::OnNextMessageBox([&](QMessageBox& box) {
      shown = true;
      EXPECT_EQ(box.text().toStdString(), text);
      EXPECT_EQ(box.icon(), c.icon);
      EXPECT_EQ(box.standardButtons(), c.buttons);
      c.answer(box);
    });
    EXPECT_EQ(AskUserBox(text, c.kind, nullptr), c.yes);
    // Without this, a false row could pass with no box shown, its checks never run.
    EXPECT_TRUE(shown);
  }
}

}  // namespace
}  // namespace isp
