#pragma once

#include <string>

#include "common/ini_file.h"
#include "common/settings_schema.h"

namespace isp {

// What the settings file says about the main window:
//   [window]
//   notice = the maker's notice, shown in the first panel of the status bar
inline constexpr const char* kWindowSection = "window";
inline constexpr const char* kNoticeKey = "notice";

inline constexpr SettingKey kWindowKeys[] = {{kNoticeKey, AnyText}};

// Section [window] of the settings file: its keys and the form of each.
inline constexpr SettingsSection WindowSettingsSection() {
  return {kWindowSection, kWindowKeys};
}

// What the window shows and answers that the settings and the command line
// decide.
struct WindowOptions {
  std::string notice;      // the maker's notice, status bar panel 0
  bool answerYes = false;  // --yes: every question answered Yes without a box
};

// The maker's notice; empty when the settings name none.
inline std::string NoticeSetting(const IniFile& settings) {
  return settings.Get(kWindowSection, kNoticeKey, AnyText).value_or("");
}

}  // namespace isp
