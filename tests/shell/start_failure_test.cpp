#include "shell/start_failure.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "package/settings_files.h"
#include "run/run_limits.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

class RecordingBox : public StartFailureBox {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// The reason a damaged isp.ini gives, as the start-up reads it.
std::string DamagedSettingsReason(const test::TempDir& dir) {
  const std::string exe = dir.Write("upd.exe", test::Bytes(10, 1));
  dir.WriteText("isp.ini", "[run]\nwrite_passes = 3\ncolour = red\n");
  try {
    LoadSettingsFiles(exe, "", std::array{RunLimitsSection()});
  } catch (const SettingsError& e) {
    return e.what();
  }
  return "";
}

// A start in the window shows its reason in a box, unless the command line
// names an automation keyword; every start writes it to the error stream.
TEST(StartFailure, WindowBoxesTheReasonUnlessUnattended) {
  test::TempDir dir;
  const std::string settings = DamagedSettingsReason(dir);
  ASSERT_NE(settings.find("isp.ini:3: colour:"), std::string::npos) << settings;
  const std::string log = "the log file NUL: names a device, not a regular file";
  const struct {
    std::vector<std::string> args;
    StartFailure failure;  // empty reason: the command line's own error
    bool boxed;
  } cases[] = {
      {{"--bogus"}, {}, true},
      {{"--port"}, {}, true},
      {{"5"}, {settings}, true},
      {{"RST"}, {settings}, true},
      {{}, {log}, true},
      {{"--bogus", "5", "FULLAUTO"}, {}, false},
      {{"257", "FULLAUTO"}, {}, false},
      {{"COM5", "fullauto"}, {}, false},
      {{"AUTO"}, {}, false},
      {{"5", "FullAutoDefault"}, {settings}, false},
      {{"--port", "COM5", "AUTODEFAULT"}, {log}, false},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    StartFailure failure = c.failure;
    if (failure.reason.empty()) failure = {line.error, true};
    SCOPED_TRACE(failure.reason);
    ASSERT_FALSE(failure.reason.empty());
    const std::string usage = failure.commandLineError ? UsageText() : "";
    for (const bool window : {true, false}) {
      RecordingBox box;
      std::ostringstream err;
      EXPECT_EQ(ReportStartFailure(failure, line, err, window ? &box : nullptr), 64);
      EXPECT_EQ(err.str(), "isp: " + failure.reason + "\n" + usage);
      if (window && c.boxed) {
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0], usage.empty() ? failure.reason : failure.reason + "\n\n" + usage);
      } else {
        EXPECT_TRUE(box.shown.empty());
      }
    }
  }
}

}  // namespace
}  // namespace isp
