/*
 * Reads a registry key's string values in one pass: the key is opened, its value count and longest
 * sizes are queried, and buffers of those sizes then serve every value. A failure to open or query
 * the key gives an empty list.
 */
#include "win32/registry_ports.h"

#include "win32/wide_text.h"

namespace isp {

namespace {

// Closes the key once.
class OpenKey {
 public:
  OpenKey(HKEY root, const wchar_t* path) {
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// String data as stored: it need not end in a null, or may end in several.
std::wstring StoredString(const std::vector<BYTE>& data, DWORD size) {
  // The size is in bytes: COM3 with its null is 10 bytes, hence five characters, of which the loop
  // below drops the last.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

std::vector<std::string> RegistryPortNames(HKEY root, const wchar_t* path) {
  std::vector<std::string> names;
  const OpenKey key(root, path);
  if (key.Get() == nullptr) return names;
  DWORD count = 0;
  DWORD longestName = 0;
  DWORD longestData = 0;
  if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return names;
  }
  // The reported longest name leaves out the terminating null, which RegEnumValueW needs room for.
  std::vector<wchar_t> valueName(longestName + 1);
  std::vector<BYTE> data(longestData + sizeof(wchar_t));
  for (DWORD i = 0; i < count; ++i) {
    // The call overwrites both lengths with what it stored, so they are set to the full buffer
    // sizes again for each value.
    DWORD nameLength = static_cast<DWORD>(valueName.size());
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key.Get(), i, valueName.data(), &nameLength, nullptr, &type, data.data(),
                      &size) != ERROR_SUCCESS) {
      continue;
    }
    if (type == REG_SZ) names.push_back(Utf8FromWide(StoredString(data, size)));
  }
  return names;
}

}  // namespace isp
