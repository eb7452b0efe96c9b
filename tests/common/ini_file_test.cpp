#include "common/ini_file.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(IniFile, ReadsSectionsKeysAndNumbers) {
  IniFile ini;
  ini.Parse(
      "; comment\n[Package]\nKey_Seed = 0x1234\nname=  two words \n[serial]\nextra=a;b\n"
      "bad = 12x\nneg=-1\n");
  EXPECT_EQ(ini.GetNumber("package", "key_seed"), 0x1234u);
  EXPECT_EQ(ini.Get("PACKAGE", "name"), "two words");
  EXPECT_EQ(ini.Get("serial", "extra"), "a;b");
  EXPECT_FALSE(ini.GetNumber("serial", "bad"));
  EXPECT_FALSE(ini.GetNumber("serial", "neg"));
  EXPECT_FALSE(ini.Get("package", "extra"));
}

TEST(IniFile, MissingFileIsEmpty) {
  IniFile ini;
  EXPECT_FALSE(ini.Load("/nonexistent/isp.ini"));
  EXPECT_FALSE(ini.Get("package", "key_seed"));
}

}  // namespace
}  // namespace isp
