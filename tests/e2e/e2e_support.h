#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "devices/image_class.h"

namespace isp::e2e {

// The programs under test, as the build made them.
inline const std::string kPack = ISP_PACK_BINARY;
inline const std::string kIsp = ISP_BINARY;

// How long the device simulator may take to offer its port, and to end.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 10000;

// A fresh folder under the system's temporary directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "isp-e2e-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exitCode = -1;
  std::string out;
};

// Runs a shell command line, capturing its standard output.
inline CommandResult RunCommand(const std::string& command, const ScratchDir& dir) {
  const std::string outFile = dir.File("stdout.txt");
  const int status = std::system((command + " >" + outFile + " 2>/dev/null").c_str());
  CommandResult result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  std::ifstream in(outFile, std::ios::binary);
  result.out.assign(std::istreambuf_iterator<char>(in), {});
  return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string ReadText(const std::string& path) {
  const std::vector<char> bytes = ReadAll(path);
  return {bytes.begin(), bytes.end()};
}

inline void WriteAll(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The packaging tool builds the updater `updater` carrying `image`.
inline ::testing::AssertionResult BuildUpdater(const ScratchDir& dir, const std::string& image,
                                               const std::string& updater) {
  const std::string command = kPack + " build --tool " + kIsp + " -o " + updater + " " + image;
  const int exitCode = RunCommand(command, dir).exitCode;
  if (exitCode == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << " ended " << exitCode;
}

// A simulated device's flash dump holds `image` over the program area, and
// `loaderBlocks` (the program it held before, whose first blocks are the
// loader's own in classes that keep one there) below the class's first block.
inline ::testing::AssertionResult DumpHolds(const std::string& dump, const std::string& image,
                                            const std::string& loaderBlocks,
                                            const ImageClassInfo& info) {
  const std::vector<char> dumped = ReadAll(dump);
  const std::vector<char> wanted = ReadAll(image);
  const std::vector<char> before = ReadAll(loaderBlocks);
  const std::size_t area = info.ProgramAreaBytes();
  if (dumped.size() < area || wanted.size() < area || before.size() < area) {
    return ::testing::AssertionFailure() << "a dump or image shorter than the program area";
  }
  for (int block = 0; block < info.blocks; ++block) {
    const auto at = static_cast<std::ptrdiff_t>(block) * kBlockSize;
    const std::vector<char>& expected = block < info.firstBlock ? before : wanted;
    if (!std::equal(dumped.begin() + at, dumped.begin() + at + kBlockSize, expected.begin() + at)) {
      return ::testing::AssertionFailure()
             << "block " << block << (block < info.firstBlock ? " (loader)" : "") << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// Waits until the file at `path` holds `text`; false when `timeoutMs` ends
// first.
inline bool WaitForLine(const std::string& path, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (ReadText(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace isp::e2e
