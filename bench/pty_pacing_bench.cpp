// How closely isp-devsim on a pseudo-terminal paces its replies to the line
// speed: blank-check replies of an erased class-A32 keypad at 9600 bit/s,
// first byte to last, against 10 bits per byte. Several rounds; prints each
// ratio and the median.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devsim/pty_tool.h"
#include "testkit/pty_process.h"

using namespace isp;
using namespace isp::devsim::pty;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  constexpr std::size_t kReplies = 3;
  const std::size_t replyLength = 8192 / ClassInfo(ImageClass::kA32).blankCheckStep + 1;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    TempDir dir;
    const std::string path = dir.Path("port");
    DevsimProcess devsim({"--type", "1", "--class", "A32", "--power-cycle", "--link", path});
    if (devsim.FirstLine(5000) != path) {
      std::fprintf(stderr, "isp-devsim did not start\n");
      return 1;
    }
    Tool tool(path, 1, ImageClass::kA32);
    tool.EnterKeypad();
    const PacedReplies r = tool.CollectBlankChecks(kReplies, replyLength);
    devsim.Stop(SIGTERM, 5000);
    if (r.heard.size() != kReplies * replyLength) {
      std::fprintf(stderr, "round %d: %zu of %zu bytes\n", round, r.heard.size(),
                   kReplies * replyLength);
      return 1;
    }
    const double lineMs = (r.heard.size() - 1) * 10 * 1000.0 / 9600;
    ratios.push_back(r.SpreadMs() / lineMs);
    std::printf("round %d: %zu bytes in %.1f ms, line time %.1f ms, ratio %.3f\n", round,
                r.heard.size(), r.SpreadMs(), lineMs, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio %.3f (goal: 1.00 +- 0.10)\n", ratios[ratios.size() / 2]);
  return 0;
}
