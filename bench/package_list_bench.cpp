// How `isp --list` grows with the number of records in its package: the
// real updater program, packages of 1,000 to 8,000 small (class C8) records
// appended to it, each listed a few times; prints the best wall time of each
// and its time per record, which stays flat when start-up is linear.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testkit/package_fixture.h"

using namespace isp;
using namespace isp::test;

namespace {

// Runs `program --list` with its output discarded; the exit code, or -1.
int List(const std::string& program) {
  std::fflush(stdout);  // the child would print what is pending again
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execl(program.c_str(), program.c_str(), "--list", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::ifstream in(ISP_BINARY, std::ios::binary);
  const Bytes tool{std::istreambuf_iterator<char>(in), {}};
  const PackageSettings settings;
  TempDir dir;
  std::printf("%8s %12s %10s %14s\n", "records", "package MB", "best s", "us per record");
  for (const int records : {1000, 2000, 4000, 8000}) {
    std::vector<Bytes> package;
    for (int i = 0; i < records; ++i) {
      const HeaderFields header{3, 12, "1.0" + std::to_string(i % 10), "2026-05-06", "", 255};
      package.push_back(EncipherRecord(MakeImage(ImageClass::kC8, header, i + 1), settings));
    }
    const Bytes updater = AppendPackage(tool, package, settings);
    const std::string path = dir.Write("isp-" + std::to_string(records), updater);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const int exitCode = List(path);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      if (exitCode != 0) {
        std::fprintf(stderr, "%d records: --list ended %d\n", records, exitCode);
        return 1;
      }
      best = std::min(best, took.count());
    }
    std::printf("%8d %12.1f %10.3f %14.1f\n", records,
                static_cast<double>(updater.size() - tool.size()) / 1e6, best,
                best * 1e6 / records);
  }
  return 0;
}
