/*
 * Builds and runs the message boxes from one table that fixes the icon, title and buttons for each
 * kind of question. AskUserBox gets its box from MakeQuestionBox, which finds the row through
 * StyleOf, so a new kind needs a row of its own.
 */
#include "gui/question_box.h"

namespace isp {

namespace {

struct BoxStyle {
  AskKind kind;
  QMessageBox::Icon icon;
  const char* title;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

const BoxStyle kStyles[] = {
    {AskKind::kConfirmation, QMessageBox::Question, "Confirm", QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Yes},
    {AskKind::kWarning, QMessageBox::Warning, "Warning", QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Yes},
    {AskKind::kInformation, QMessageBox::Information, "Information", QMessageBox::Ok,
     QMessageBox::Ok},
};

const BoxStyle& StyleOf(AskKind kind) {
  for (const auto& style : kStyles) {
    if (style.kind == kind) return style;
  }
  // The index depends on the order of kStyles: row 2 must stay the information row.
  return kStyles[2];  // any other kind informs
}

}  // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(const std::string& text, AskKind kind,
                                             QWidget* parent) {
  const BoxStyle& style = StyleOf(kind);
  auto box = std::make_unique<QMessageBox>(style.icon, QString::fromLatin1(style.title),
                                           QString::fromStdString(text), style.buttons, parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(style.defaultButton);
  // Escape and the close button then count as No. A box with OK alone needs no such setting, as Qt
  // falls back on a single button.
  if (style.buttons & QMessageBox::No) box->setEscapeButton(QMessageBox::No);
  return box;
}

bool AskUserBox(const std::string& text, AskKind kind, QWidget* parent) {
  const auto box = MakeQuestionBox(text, kind, parent);
  return box->exec() == QMessageBox::Yes;
}

}  // namespace isp
