// The files a run writes for later, on the system's own files: only regular
// files are taken, and a report line is in the file whole or not at all,
// also when the disk fills in its middle and when other processes append
// to the same file at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "files/regular_file.h"
#include "files/system_append_file.h"
#include "record/report_file.h"

namespace isp {
namespace {

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "isp-files-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static RunRecord RecordOf(ExitCode code, const std::string& host) {
    RunRecord record;
    record.time = "2026-12-18T10:45:13.123Z";
    record.host = host;
    record.exitCode = code;
    return record;
  }

  std::filesystem::path dir_;
};

TEST_F(OutputFiles, OnlyRegularFilesAreTaken) {
  const std::string fifo = File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(File("folder"));
  const std::string existing = File("existing.txt");
  std::ofstream(existing) << "kept\n";
  const struct {
    std::string path;
    bool taken;
  } cases[] = {
      {File("new.jsonl"), true},
      {existing, true},
      {fifo, false},  // nobody reads it: refused at once, not waited on
      {File("folder"), false},
      {"/dev/null", false},
      {File("missing-folder/report.csv"), false},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto file = SystemAppendFile::Open(c.path, problem);
    EXPECT_EQ(file != nullptr, c.taken) << c.path << ": " << problem;
    EXPECT_EQ(problem.empty(), c.taken) << c.path;
    EXPECT_EQ(RegularFileProblem(c.path).empty(), c.taken) << c.path;
  }
  EXPECT_EQ(Read(existing), "kept\n");
}

// A file size limit stands for a full disk: the write that crosses it takes
// only the bytes below it. The part is cut off again and the file ends with
// its last whole line; the failure is said once.
TEST_F(OutputFiles, LineCutByAFullDiskIsTakenBack) {
  const std::string path = File("report.jsonl");
  std::string problem;
  auto file = SystemAppendFile::Open(path, problem);
  ASSERT_TRUE(file) << problem;
  std::ostringstream err;
  ReportFile report(*file, ReportFormat::kJson, err, path);
  ASSERT_TRUE(report.Append(RecordOf(ExitCode::kWritten, "first")));
  const std::string before = Read(path);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = before.size() + 20;  // room for a part of the next line only
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool appended = report.Append(RecordOf(ExitCode::kNotCompleted, "second"));
  const bool appendedAgain = report.Append(RecordOf(ExitCode::kNotCompleted, "third"));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);

  EXPECT_FALSE(appended);
  EXPECT_FALSE(appendedAgain);
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(err.str().find("isp: "), err.str().rfind("isp: ")) << err.str();
  EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("taken back"), std::string::npos) << "a part was written: " << err.str();
  ASSERT_TRUE(report.Append(RecordOf(ExitCode::kSame, "fourth")));
  EXPECT_EQ(Read(path),
            before + ReportLine(RecordOf(ExitCode::kSame, "fourth"), ReportFormat::kJson));
}

// Two processes append many lines each to one report at the same time:
// every line is whole and parses, and each process's lines are all there,
// in its order.
TEST_F(OutputFiles, TwoProcessesAppendingAtOnceNeverMixTheirLines) {
  const std::string path = File("shared.jsonl");
  constexpr int kLines = 2000;
  // A long text, so that a line takes more than one small write's worth.
  const std::string padding(600, 'x');
  std::vector<pid_t> writers;
  for (const char* name : {"a", "b"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string problem;
      auto file = SystemAppendFile::Open(path, problem);
      if (!file) _exit(2);
      std::ostringstream err;
      ReportFile report(*file, ReportFormat::kJson, err, path);
      for (int i = 0; i < kLines; ++i) {
        RunRecord record = RecordOf(ExitCode::kWritten, std::string(name) + padding);
        record.port = std::to_string(i);
        if (!report.Append(record)) _exit(3);
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  std::istringstream in(Read(path));
  std::map<std::string, int> next;
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(object.is_discarded()) << "line " << lines << ": " << line.substr(0, 200);
    const std::string writer = object.at("host").get<std::string>().substr(0, 1);
    EXPECT_EQ(object.at("port"), std::to_string(next[writer]++)) << "line " << lines;
  }
  EXPECT_EQ(lines, 2 * kLines);
  EXPECT_EQ(next["a"], kLines);
  EXPECT_EQ(next["b"], kLines);
}

}  // namespace
}  // namespace isp
