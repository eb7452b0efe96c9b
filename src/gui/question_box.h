#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

#include "seams/operator_interface.h"

namespace isp {

// The message box of a question or notice: a confirmation asks Yes or No,
// a warning asks Yes or No with the warning sign, information shows OK.
std::unique_ptr<QMessageBox> MakeQuestionBox(const std::string& text, AskKind kind,
                                             QWidget* parent);

// Shows the box modally and waits; true exactly when Yes was pressed, so
// closing the box, No and OK all read as No.
bool AskUserBox(const std::string& text, AskKind kind, QWidget* parent);

}  // namespace isp
