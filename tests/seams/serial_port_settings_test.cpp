/*
 * Parses small INI texts and checks the port names ExtraPortsSetting reads from them: semicolons
 * separate the names, blanks around them and empty entries drop out, blanks inside a name stay,
 * and a missing key or section gives an empty list.
 */
#include "seams/serial_port_settings.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

using Names = std::vector<std::string>;

TEST(SerialPortSettingsTest, ExtraPortsComeFromTheSerialSection) {
  const struct {
    const char* text;
    Names expected;
  } cases[] = {
      {"[serial]\nextra_ports = /dev/pts/3;/dev/ttyV0\n", {"/dev/pts/3", "/dev/ttyV0"}},
      {"[Serial]\nEXTRA_PORTS= COM20 ; ; COM21;\n", {"COM20", "COM21"}},
      {"[serial]\nextra_ports = /tmp/my port\n", {"/tmp/my port"}},
      {"[serial]\nextra_ports =\n", {}},
      {"[serial]\nother = /dev/pts/3\n", {}},
      {"[link]\nextra_ports = /dev/pts/3\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    IniFile settings;
    settings.Parse(c.text);
    EXPECT_EQ(ExtraPortsSetting(settings), c.expected);
  }
}

}  // namespace
}  // namespace isp
