// The bounds of an unattended run as the settings file gives them.
#include "run/run_limits.h"

#include <gtest/gtest.h>

#include <array>

#include "common/ini_file.h"

namespace isp {
namespace {

TEST(RunLimits, DefaultsAndSettings) {
  const RunLimits defaults;
  EXPECT_EQ(defaults.writePasses, 3);
  // Ten minutes, held in milliseconds.
  EXPECT_EQ(defaults.openWaitMs, 600000u);

  IniFile ini;
  // Waits are given in seconds but kept in milliseconds, so 90 becomes 90000 and 15 becomes 15000;
  // the hexadecimal 0x2 reads as 2.
  ini.Parse(
      "[run]\nwrite_passes = 5\ncompare_passes = 0x2\ndescription_reads = 7\n"
      "open_wait_seconds = 90\nquestion_seconds = 15\n");
  const std::array sections = {RunLimitsSection()};
  ini.Check(sections);
  RunLimits limits;
  limits.ApplyIni(ini);
  EXPECT_EQ(limits.writePasses, 5);
  EXPECT_EQ(limits.comparePasses, 2);
  EXPECT_EQ(limits.descriptionReads, 7);
  EXPECT_EQ(limits.openWaitMs, 90000u);
  EXPECT_EQ(limits.questionWaitMs, 15000u);
}

TEST(RunLimits, RefusesBoundsThatEndARunBeforeItTries) {
  // Each text sets a single key, so a missing refusal points to one value: a zero, a negative, a
  // word, or 86401 seconds, one more than a day.
  for (const char* text : {"[run]\nwrite_passes = 0\n", "[run]\nopen_wait_seconds = 0\n",
                           "[run]\ncompare_passes = -1\n", "[run]\ndescription_reads = many\n",
                           "[run]\nopen_wait_seconds = 86401\n", "[run]\nquestion_seconds = 0\n"}) {
    SCOPED_TRACE(text);
    IniFile ini;
    ini.Parse(text);
    const std::array sections = {RunLimitsSection()};
    EXPECT_THROW(ini.Check(sections), SettingsError);
    // ApplyIni must refuse the value by itself, so a caller that skips Check still gets the error.
    RunLimits limits;
    EXPECT_THROW(limits.ApplyIni(ini), SettingsError);
  }
}

}  // namespace
}  // namespace isp
