/*
 * Converts UTF-8 to UTF-16 in two calls: the first counts the units, the second fills a string of
 * that size.
 */
#include "wingui/utf16.h"

#include "wingui/win32_api.h"

namespace isp::wingui {

std::wstring Utf16(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
  return wide;
}

}  // namespace isp::wingui
