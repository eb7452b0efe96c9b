/*
 * Checks, one path per row, which names count as a Windows device and which stay ordinary files.
 */
#include "common/device_name.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(NamesWindowsDevice, ReservedNamesAnywhereAndTheDeviceNamespace) {
  struct Case {
    const char* path;
    bool device;
  };
  // Case, an extension, a trailing dot or a space before the dot does not hide a reserved name,
  // but it must be the last part of the path: C:\logs\COM5 is a device, C:\NUL\run.log is not.
  // COM10 alone is a file, while \\.\COM12 is a device.
  const Case cases[] = {
      {"NUL", true},
      {"nul", true},
      {"nul.txt", true},
      {"CON", true},
      {"AUX", true},
      {"prn.log", true},
      {"COM5", true},
      {"com1", true},
      {"LPT9.txt", true},
      {"C:\\logs\\COM5", true},
      {"logs/aux.log", true},
      {"C:NUL", true},
      {"NUL.", true},
      {"nul .txt", true},
      {"CONOUT$", true},
      {"\\\\.\\COM5", true},
      {"\\\\.\\COM12", true},
      {"//./pipe/log", true},
      {"\\\\?\\GLOBALROOT\\Device\\Null", true},
      // Files that only look alike.
      {"COM0", false},
      {"COM10", false},
      {"COM", false},
      {"console.log", false},
      {"nulls.txt", false},
      {"my nul.txt", false},
      {"C:\\NUL\\run.log", false},
      {"run.log", false},
      {"\\\\?\\C:\\logs\\run.log", false},
      {"\\\\.\\D:\\run.log", false},
      {"\\\\?\\UNC\\server\\share\\run.log", false},
      {"\\\\server\\share\\run.log", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesWindowsDevice(c.path), c.device) << c.path;
  }
}

}  // namespace
}  // namespace isp
