/*
 * Runs a program as a child with its standard output on a pipe and its errors in a file. The
 * caller can wait for a text, send a signal or cut the pipe, then collect the exit code. Both
 * waits read the pipe into one buffer, and reaping the child clears its process id, so that later
 * signals go nowhere.
 */
#include "updater_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace isp::e2e {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Not below 0, since poll takes a negative timeout as no limit.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& errorFile,
                           const std::vector<std::string>& environment) {
  int out[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the new program; the copy dup2 makes as its standard
  // output lacks the flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  std::vector<std::string> settings = environment;
  pid_ = ::fork();
  if (pid_ == 0) {
    for (std::string& setting : settings) ::putenv(setting.data());
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(out[1]);
  out_ = out[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Wait(2000);
  }
  CloseOutput();
}

// Searches all output read so far, so a text that came in during an earlier call matches at once.
// False on timeout, on a closed pipe and at the end of the output.
bool ChildProcess::WaitForOutput(const std::string& text, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (output_.find(text) == std::string::npos) {
    pollfd watch{out_, POLLIN, 0};
    if (out_ < 0 || ::poll(&watch, 1, MsLeft(deadline)) <= 0) return false;
    char chunk[256];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

// Once the read end is gone, the child's writes raise SIGPIPE or fail with EPIPE.
void ChildProcess::CloseOutput() {
  if (out_ >= 0) ::close(out_);
  out_ = -1;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

// Empty when a signal ended the child or when time ran out, after which the child is killed and
// reaped.
std::optional<int> ChildProcess::Wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return std::nullopt;
    }
    if (done < 0) return std::nullopt;
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return std::nullopt;
    }
    // Keeps the pipe drained, unless the test closed it.
    if (out_ >= 0) WaitForOutput("\x01never\x01", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace isp::e2e
