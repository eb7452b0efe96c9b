#pragma once

#include <string>

#include "seams/operator_interface.h"
#include "wingui/win32_api.h"

namespace isp::wingui {

// Asks `text` in a message box over `owner`: a confirmation asks Yes or No,
// a warning asks Yes or No with the warning sign, information shows OK.
// True exactly when Yes was pressed, so No and OK both read as No.
bool AskUserBox(HWND owner, const std::string& text, AskKind kind);

// Ends every message box open over `owner` as No (the program is ending).
void DismissQuestionBoxes(HWND owner);

}  // namespace isp::wingui
