/*
 * Starts the simulator binary as a child process with its standard output and error on pipes, and
 * lets a test wait for its first line or its end within a time limit. The child's id is the shared
 * state: it stays positive until the child is reaped, and signals go out only while it is. Error
 * text is gathered when Wait reaps the child, so there is none before that.
 */
#include "devsim/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace isp::devsim::pty {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as a wait without end.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

DevsimProcess::DevsimProcess(const std::vector<std::string>& args) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec keeps these ends out of children started later, where a copied write end would
  // hold back end-of-file. The copies dup2 makes do not carry the flag and survive execv.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv = {ISP_DEVSIM_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

DevsimProcess::~DevsimProcess() {
  if (pid_ > 0) Stop(SIGKILL, 2000);
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

std::optional<std::string> DevsimProcess::FirstLine(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (pending_.find('\n') == std::string::npos) {
    pollfd watch{out_, POLLIN, 0};
    if (::poll(&watch, 1, MsLeft(deadline)) <= 0) return std::nullopt;
    char chunk[256];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
  return pending_.substr(0, pending_.find('\n'));
}

std::optional<int> DevsimProcess::Wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Once the child is reaped the system may reuse its id, so it is dropped before Stop could
      // signal a stranger.
      pid_ = -1;
      CollectErrors();
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return std::nullopt;
    }
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::optional<int> DevsimProcess::Stop(int signal, int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  ::kill(pid_, signal);
  const auto code = Wait(timeoutMs);
  // An id still positive here means Wait gave up; the child is killed and reaped, and the caller
  // gets an empty result.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return code;
}

void DevsimProcess::CollectErrors() {
  char chunk[256];
  for (;;) {
    pollfd watch{err_, POLLIN, 0};
    if (::poll(&watch, 1, 0) <= 0) return;
    const ssize_t n = ::read(err_, chunk, sizeof chunk);
    if (n <= 0) return;
    errors_.append(chunk, static_cast<std::size_t>(n));
  }
}

TempDir::TempDir() {
  char pattern[] = "/tmp/isp-devsim-test-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace isp::devsim::pty
