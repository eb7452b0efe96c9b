#include "wingui/question_box.h"

#include <cwchar>

#include "win32/wide_text.h"

namespace isp::wingui {

namespace {

struct BoxStyle {
  AskKind kind;
  UINT type;
  const wchar_t* title;
};

const BoxStyle kStyles[] = {
    {AskKind::kConfirmation, MB_YESNO | MB_ICONQUESTION, L"Confirm"},
    {AskKind::kWarning, MB_YESNO | MB_ICONWARNING, L"Warning"},
    {AskKind::kInformation, MB_OK | MB_ICONINFORMATION, L"Information"},
};

const BoxStyle& StyleOf(AskKind kind) {
  for (const auto& style : kStyles) {
    if (style.kind == kind) return style;
  }
  return kStyles[2];  // any other kind informs
}

}  // namespace

bool AskUserBox(HWND owner, const std::string& text, AskKind kind) {
  const BoxStyle& style = StyleOf(kind);
  return MessageBoxW(owner, WideFromUtf8(text).c_str(), style.title, style.type | MB_DEFBUTTON1) ==
         IDYES;
}

void DismissQuestionBoxes(HWND owner) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM ownerParam) -> BOOL {
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // Message boxes are dialogs of the system's dialog class; one that
        // has no No button ends on it all the same.
        if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(ownerParam) &&
            wcscmp(className, L"#32770") == 0) {
          PostMessageW(window, WM_COMMAND, IDNO, 0);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(owner));
}

}  // namespace isp::wingui
