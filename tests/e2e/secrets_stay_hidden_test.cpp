// What the updater prints and writes never gives its secrets away: a whole
// update in test mode, with every byte on the wire traced and every status
// line logged, against the device simulator on a pseudo-terminal. The
// package secrets come from a settings file, so that the test looks for
// values that only the secrets could have put there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "package_secrets.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

constexpr char kMarker[] = "SECRETM";

TEST(SecretsStayHidden, TracedAndLoggedUpdateInTestModeShowsNoSecret) {
  ScratchDir dir;
  const std::string settings = dir.File("secrets.ini");
  const std::string marker = dir.File("marker");
  {
    std::string text = SecretSettings();
    text += std::string("marker = ") + kMarker + "\nmarker_path = " + marker + "\n";
    WriteAll(settings, {text.begin(), text.end()});
    const std::string content = std::string(kMarker) + "\r\n";
    WriteAll(marker, {content.begin(), content.end()});
  }
  const ImageClassInfo& info = ClassInfo(*ClassByName("A32"));
  const std::string older = dir.File("older.img");
  const std::string newer = dir.File("newer.img");
  for (const auto& [image, version] : {std::pair{older, "1.05"}, std::pair{newer, "1.06"}}) {
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed 7 -o " + image + " --settings " + settings;
    ASSERT_EQ(RunCommand(command, dir).exitCode, 0) << command;
  }
  const std::string updater = dir.File("isp-updater");
  const std::string build =
      kPack + " build --tool " + kIsp + " -o " + updater + " --settings " + settings + " " + newer;
  ASSERT_EQ(RunCommand(build, dir).exitCode, 0) << build;

  const std::string port = dir.File("port");
  const std::string flash = dir.File("flash.bin");
  DevsimProcess devsim({"--type", "1", "--image", older, "--link", port, "--dump", flash});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const std::string log = dir.File("status.log");
  const std::string errors = dir.File("stderr.txt");
  const CommandResult run =
      RunCommand("{ " + updater + " --settings " + settings + " --trace --log " + log +
                     " --console --port " + port + " FULLAUTO </dev/null 2>" + errors + "; }",
                 dir);
  ASSERT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
  ASSERT_EQ(run.exitCode, 6) << run.out << ReadText(errors);
  EXPECT_TRUE(DumpHolds(flash, newer, older, info));

  const std::string trace = ReadText(errors);
  const std::string logged = ReadText(log);
  // The outputs hold the run: the trace its bytes, the log its lines.
  ASSERT_GT(trace.size(), 10000u) << trace;
  ASSERT_NE(trace.find("->"), std::string::npos) << trace.substr(0, 2000);
  ASSERT_NE(logged.find("program successfully updated"), std::string::npos) << logged;

  std::vector<std::pair<std::string, std::string>> needles = {
      {"marker", kMarker},
      {"request phrase", "ISP-LANG-REQUEST"},
      {"answer phrase", "LANG-GRANTED"},
  };
  for (const auto& needle : SecretNeedles()) needles.push_back(needle);
  for (const auto& [name, needle] : needles) {
    for (const auto& [where, text] : {std::pair{"standard output", run.out},
                                      std::pair{"trace", trace}, std::pair{"log", logged}}) {
      EXPECT_EQ(text.find(needle), std::string::npos) << name << " in the " << where;
    }
  }
}

}  // namespace
}  // namespace isp::e2e
