/*
 * Reads the child's first output line and manages a temporary directory.
 */
#include "testkit/pty_process.h"

#include <unistd.h>

#include <filesystem>

namespace isp::devsim::pty {

std::optional<std::string> DevsimProcess::FirstLine(int timeoutMs) {
  if (!process_.WaitForOutput("\n", timeoutMs)) return std::nullopt;
  const std::string& output = process_.Output();
  return output.substr(0, output.find('\n'));
}

TempDir::TempDir() {
  char pattern[] = "/tmp/isp-devsim-test-XXXXXX";
  // mkdtemp fills in the X's in place, hence the array; on failure dir_ stays empty and nothing is
  // removed.
  if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace isp::devsim::pty
