/*
 * Starts a program with its standard streams redirected, gathers what it prints and reaps it. The
 * constructor forks and keeps the parent's pipe ends; WaitForOutput appends to output_, and Wait
 * polls for the end while emptying both pipes. A positive pid_ means a child not yet reaped, and
 * -1 marks a closed descriptor, so the methods check these before acting.
 */
#include "testkit/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace isp::testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as waiting without limit.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// An early return leaves pid_ at -1, so Started() reports false; the destructor closes a terminal
// already opened.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& errorFile,
                           const std::vector<std::string>& environment, bool terminalInput) {
  std::string terminalName;
  if (terminalInput) {
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0) return;
    terminalName = ::ptsname(terminal_);
  }
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec drops the original descriptors in the new program; the copies made by dup2 do
  // not inherit the flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (errorFile.empty() && ::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // putenv keeps the pointer instead of copying, so the strings must live until execv. It runs in
  // the child, which leaves the test's own environment unchanged.
  std::vector<std::string> settings = environment;
  pid_ = ::fork();
  if (pid_ == 0) {
    for (std::string& setting : settings) ::putenv(setting.data());
    const int in = terminalName.empty() ? ::open("/dev/null", O_RDONLY)
                                        : ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
    const int errTo =
        errorFile.empty() ? err[1] : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(errTo, STDERR_FILENO);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent's write end had to be closed first, or reading would not see the end of output
  // after the child exits.
  out_ = out[0];
  if (errorFile.empty()) {
    ::close(err[1]);
    err_ = err[0];
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Wait(2000);
  }
  CloseOutput();
  CloseIfOpen(err_);
  CloseIfOpen(terminal_);
}

// Searches everything gathered so far, so text that was read earlier matches at once. One deadline
// covers all the reads.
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

void ChildProcess::CloseOutput() {
  CloseIfOpen(out_);
}

void ChildProcess::Type(const std::string& text) {
  if (terminal_ >= 0) static_cast<void>(::write(terminal_, text.data(), text.size()));
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Once reaped, the process number may be reused; forgetting it keeps Signal and the
      // destructor from hitting another process.
      pid_ = -1;
      // What it wrote just before it ended is still in the pipes.
      DrainOutput();
      CollectErrors();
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
    // Keeps the pipes drained, unless the test closed them.
    DrainOutput();
    // A child blocked on a full pipe would not reach its exit.
    CollectErrors();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ChildProcess::DrainOutput() {
  // Looks for a marker the output is not expected to hold; with a zero timeout this reads until
  // nothing is waiting.
  if (out_ >= 0) WaitForOutput("\x01never\x01", 0);
}

void ChildProcess::CollectErrors() {
  char chunk[256];
  while (err_ >= 0) {
    pollfd watch{err_, POLLIN, 0};
    if (::poll(&watch, 1, 0) <= 0) return;
    const ssize_t n = ::read(err_, chunk, sizeof chunk);
    if (n <= 0) return;
    errors_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace isp::testsupport
