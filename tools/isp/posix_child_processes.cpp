/*
 * Runs child processes and turns their standard output and their ends into news for the caller.
 * Start records each child with the reading end of its pipe, and Wait polls those pipes and passes
 * on what it reads. A child is reaped only after its pipe has closed, so the news of its end
 * follows all of its output. A record therefore goes from an open output, to output -1, to not
 * running.
 */
#include "posix_child_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace isp {

namespace {

// The signals by which the updater is asked to end: a child starts with
// their default handling and no signal blocked, whatever the parent set.
sigset_t EndSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&ending, signal);
  return ending;
}

}  // namespace

PosixChildProcesses::~PosixChildProcesses() {
  for (Child& child : children_) {
    // A child already reaped is skipped, since the system may have given its pid to another
    // process. The blocking waitpid after the kill leaves no zombie.
    if (child.running) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, nullptr, 0);
    }
    if (child.output >= 0) ::close(child.output);
  }
}

bool PosixChildProcesses::Start(std::size_t index, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  int pipe[2] = {-1, -1};
  // Close-on-exec keeps both ends out of every other child: a stray copy of the writing end would
  // hold off the end of file that Wait looks for. The copy made by dup2 on standard output doesn't
  // carry the flag. The parent closes its own writing end after the spawn for the same reason.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // Group 0 makes the child the leader of a new group, so a terminal's Ctrl+C doesn't reach it
  // directly; AskAllToEnd passes the request on.
  posix_spawnattr_setpgroup(&attributes, 0);
  const sigset_t defaults = EndSignals();
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);

  // posix_spawn takes pointers to non-const characters, hence the copy. It must not change once
  // argv points into it.
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The first argument is used as a path, without a search through PATH.
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe[1]);
  if (failed != 0) {
    ::close(pipe[0]);
    return false;
  }
  children_.push_back({index, pid, pipe[0], true});
  return true;
}

std::vector<ChildNews> PosixChildProcesses::Wait(std::uint32_t ms) {
  std::vector<pollfd> watched;
  // Runs parallel to `watched`, index for index. The pointers into children_ hold because Wait
  // adds no child.
  std::vector<Child*> watchedChildren;
  for (Child& child : children_) {
    if (child.output < 0) continue;
    watched.push_back({child.output, POLLIN, 0});
    watchedChildren.push_back(&child);
  }
  std::vector<ChildNews> news;
  // With no pipe left to watch the wait is a plain pause before the next
  // look at the children's ends.
  const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(ms));
  if (ready > 0) {
    for (std::size_t i = 0; i < watched.size(); ++i) {
      // A hang-up may be reported without POLLIN, so any event leads to a read, which then returns
      // 0 and closes the pipe.
      if (watched[i].revents == 0) continue;
      Child& child = *watchedChildren[i];
      std::array<char, 65536> buffer{};
      const ssize_t got = ::read(child.output, buffer.data(), buffer.size());
      if (got > 0) {
        news.push_back({child.index, std::string(buffer.data(), static_cast<std::size_t>(got)),
                        false, std::nullopt});
      } else if (got == 0 || errno != EINTR) {
        ::close(child.output);
        child.output = -1;
      }
    }
  }
  // A child has ended when its output is closed and it can be reaped.
  for (Child& child : children_) {
    if (!child.running || child.output >= 0) continue;
    int status = 0;
    // Zero means that the child closed its output but still runs; a later Wait looks again.
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == 0) continue;
    child.running = false;
    ChildNews end{child.index, {}, true, std::nullopt};
    // A child ended by a signal is reported as ended with no exit code.
    if (done == child.pid && WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    news.push_back(end);
  }
  return news;
}

// This only sends the signal. The caller must go on calling Wait to collect the last output and
// the ends.
void PosixChildProcesses::AskAllToEnd() {
  for (const Child& child : children_) {
    if (child.running) ::kill(child.pid, SIGINT);
  }
}

bool PosixChildProcesses::AnyRunning() const {
  for (const Child& child : children_) {
    if (child.running) return true;
  }
  return false;
}

}  // namespace isp
