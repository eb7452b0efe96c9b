#include "win32/registry_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace isp {
namespace {

// A key of the test's own under the current user, removed after.
class ScratchKey {
 public:
  ScratchKey() {
    path_ = L"Software\\isp-tests\\ports-" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
  }
  ~ScratchKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  // `bytes` of the text are stored: with its null, or without when it is cut.
  void SetText(const wchar_t* name, const std::wstring& text, std::size_t bytes) {
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(bytes));
  }
  void SetText(const wchar_t* name, const std::wstring& text) {
    SetText(name, text, (text.size() + 1) * sizeof(wchar_t));
  }
  void SetNumber(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  const wchar_t* Path() const { return path_.c_str(); }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
};

TEST(RegistryPortsTest, ListsTheStringDataOfEveryValue) {
  ScratchKey key;
  key.SetText(L"\\Device\\Serial0", L"COM1");
  key.SetText(L"\\Device\\VCP0", L"COM10");
  // Drivers do not always store the text's null.
  key.SetText(L"\\Device\\Silabser0", L"COM7", 4 * sizeof(wchar_t));
  key.SetNumber(L"\\Device\\Odd", 3);

  std::vector<std::string> names = RegistryPortNames(HKEY_CURRENT_USER, key.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"COM1", "COM10", "COM7"}));
}

TEST(RegistryPortsTest, NoKeyNoPorts) {
  EXPECT_TRUE(RegistryPortNames(HKEY_CURRENT_USER, L"Software\\isp-tests\\absent").empty());
}

}  // namespace
}  // namespace isp
