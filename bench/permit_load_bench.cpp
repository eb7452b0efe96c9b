// The permission server under load and abuse, from the clients' side: many
// well-formed requests at once, alone and beside abusive connections (silent
// ones, one byte a second, oversized and malformed requests, requests broken
// off half-way), then beside a flood of silent connections, then alone again.
// Prints, per phase, the requests answered per second, their latency and
// every request that went unanswered or was answered wrongly. One thread,
// non-blocking sockets and poll; loopback only; every phase is bounded in
// time and in connections, and the program ends by itself.
//
//   bench_permit_load --port P [--clients N] [--abusers N] [--flood N] [--seconds S]
//
// The server must grant every request (isp-permit --allow-all) with the
// built-in package settings. Exit code 1 when a well-formed request was
// answered wrongly or later than the updater's attempt time, or a phase got
// no answer at all. A request whose connection the server dropped to make
// room counts as unanswered, and the updater would ask again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "package/package_settings.h"
#include "run/permission_message.h"

using namespace isp;
using Clock = std::chrono::steady_clock;

namespace {

// What a connection does.
enum class Kind : std::uint8_t {
  kGood,       // sends a whole request at once and reads the reply
  kSilent,     // sends nothing
  kTrickle,    // sends a request one byte a second
  kOversized,  // sends 64 KiB of bytes that are no request
  kMalformed,  // sends a request's length of bytes with a broken hash
  kBrokenOff,  // sends half a request and hangs up
};

constexpr std::string_view kKindNames[] = {"well-formed",      "silent",    "one byte a second",
                                           "oversized 64 KiB", "malformed", "broken off"};

// The updater gives one attempt about three seconds.
constexpr double kAttemptSeconds = 3.0;
// A well-formed request not answered by then counts as unanswered.
constexpr double kGiveUpSeconds = 12.0;
// Abusers of one kind reconnect this long after the server dropped them.
constexpr auto kAbuserPause = std::chrono::milliseconds(50);

struct Connection {
  int fd = -1;
  Kind kind = Kind::kGood;
  Clock::time_point opened;
  Clock::time_point nextSend;  // trickle: when the next byte goes
  std::string out;             // what is still to send
  std::string in;              // what came back
  bool connected = false;
};

struct PhaseFigures {
  int answered = 0;
  int wrong = 0;       // answered, but not a grant of this request
  int unanswered = 0;  // closed without a reply, refused, or given up
  int overAttempt = 0;
  std::vector<double> latencies;
  std::map<Kind, int> abusersDropped;
  std::map<Kind, double> longestHeld;
  int openFailures = 0;
  std::size_t mostOpen = 0;
};

const ShortStr kChallenge = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                             0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};

std::string Request() {
  const ProgramDescription device{1, DescKind::kHeaderText, "1.05 2024-03-01 KEYPAD POLISH"};
  const ProgramDescription file{1, DescKind::kHeaderText, "1.06 2025-02-11 KEYPAD ENGLISH"};
  return BuildPermissionRequest(kChallenge, device, file, PackageSettings{}.hashSeed).str();
}

// Closes with a reset: the server has closed first, and its side would
// otherwise keep each connection's address pair for a minute, which a client
// this fast soon meets again; the kernel, not the server, then delays it.
void CloseAtOnce(int fd) {
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(fd);
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

class LoadRig {
 public:
  LoadRig(std::uint16_t port, std::string request) : port_(port), request_(std::move(request)) {}

  // Runs `good` well-formed clients, each asking again as soon as it is
  // answered, beside `abusers` connections of each abusive kind and `flood`
  // silent ones, for `seconds`.
  PhaseFigures Run(int good, int abusers, int flood, double seconds) {
    figures_ = {};
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    std::map<Kind, int> wanted = {{Kind::kGood, good}};
    for (Kind k :
         {Kind::kSilent, Kind::kTrickle, Kind::kOversized, Kind::kMalformed, Kind::kBrokenOff}) {
      wanted[k] = abusers;
    }
    wanted[Kind::kSilent] += flood;
    std::map<Kind, Clock::time_point> pausedUntil;
    while (Clock::now() < end) {
      std::map<Kind, int> open;
      for (const Connection& c : connections_) ++open[c.kind];
      const auto now = Clock::now();
      for (auto& [kind, count] : wanted) {
        if (kind != Kind::kGood && now < pausedUntil[kind]) continue;
        for (int i = open[kind]; i < count; ++i) Open(kind);
      }
      figures_.mostOpen = std::max(figures_.mostOpen, connections_.size());
      Poll(pausedUntil);
    }
    for (Connection& c : connections_) CloseAtOnce(c.fd);
    connections_.clear();
    return figures_;
  }

 private:
  void Open(Kind kind) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      ++figures_.openFailures;
      return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
      ::close(fd);
      ++figures_.openFailures;
      return;
    }
    Connection c;
    c.fd = fd;
    c.kind = kind;
    c.opened = c.nextSend = Clock::now();
    switch (kind) {
      case Kind::kGood:
      case Kind::kTrickle:
        c.out = request_;
        break;
      case Kind::kSilent:
        break;
      case Kind::kOversized:
        c.out.assign(64 * 1024, 'x');
        break;
      case Kind::kMalformed:
        c.out = request_;
        c.out.back() = static_cast<char>(c.out.back() ^ 0x01);
        break;
      case Kind::kBrokenOff:
        c.out = request_.substr(0, request_.size() / 2);
        break;
    }
    connections_.push_back(std::move(c));
  }

  void Poll(std::map<Kind, Clock::time_point>& pausedUntil) {
    std::vector<pollfd> fds;
    const auto now = Clock::now();
    for (const Connection& c : connections_) {
      short events = POLLIN;
      const bool wantsToSend =
          !c.out.empty() && (c.kind != Kind::kTrickle || now >= c.nextSend || !c.connected);
      if (wantsToSend || !c.connected) events |= POLLOUT;
      fds.push_back({c.fd, events, 0});
    }
    ::poll(fds.data(), fds.size(), 20);
    std::vector<bool> finished(connections_.size(), false);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      finished[i] = Serve(connections_[i], fds[i].revents);
    }
    std::vector<Connection> kept;
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      Connection& c = connections_[i];
      if (!finished[i]) {
        kept.push_back(std::move(c));
        continue;
      }
      CloseAtOnce(c.fd);
      if (c.kind != Kind::kGood) pausedUntil[c.kind] = Clock::now() + kAbuserPause;
    }
    connections_ = std::move(kept);
  }

  // Moves one connection on; true when it is over.
  bool Serve(Connection& c, short revents) {
    const auto now = Clock::now();
    if (revents & POLLOUT) c.connected = true;
    if ((revents & POLLOUT) && !c.out.empty()) {
      const bool trickle = c.kind == Kind::kTrickle;
      if (!trickle || now >= c.nextSend) {
        const std::size_t length = trickle ? 1 : c.out.size();
        const ssize_t sent = ::send(c.fd, c.out.data(), length, MSG_NOSIGNAL);
        if (sent > 0) c.out.erase(0, static_cast<std::size_t>(sent));
        if (trickle) c.nextSend = now + std::chrono::seconds(1);
        if (c.kind == Kind::kBrokenOff && c.out.empty()) return true;  // hangs up
      }
    }
    bool closed = (revents & (POLLERR | POLLHUP)) != 0 && !(revents & POLLIN);
    if (revents & POLLIN) {
      char buffer[4096];
      const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (got > 0 && c.kind == Kind::kGood) c.in.append(buffer, static_cast<std::size_t>(got));
      if (got == 0 || (got < 0 && errno != EAGAIN)) closed = true;
    }
    const double held = Seconds(now - c.opened);
    if (c.kind != Kind::kGood) {
      if (!closed) return false;
      ++figures_.abusersDropped[c.kind];
      figures_.longestHeld[c.kind] = std::max(figures_.longestHeld[c.kind], held);
      return true;
    }
    if (closed) {
      if (c.in.empty()) {
        ++figures_.unanswered;
      } else if (ReadPermissionReply(ShortStr(c.in), kChallenge, PackageSettings{}.hashSeed) !=
                 PermissionAnswer::kGranted) {
        ++figures_.wrong;
      } else {
        ++figures_.answered;
        figures_.latencies.push_back(held);
        if (held > kAttemptSeconds) ++figures_.overAttempt;
      }
      return true;
    }
    if (held > kGiveUpSeconds) {
      ++figures_.unanswered;
      return true;
    }
    return false;
  }

  std::uint16_t port_;
  std::string request_;
  std::vector<Connection> connections_;
  PhaseFigures figures_;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void Print(const char* phase, const PhaseFigures& f, double seconds) {
  std::printf(
      "%-22s %7.0f answered/s  latency p50 %6.1f ms  max %7.1f ms  over 3 s %d  unanswered %d  "
      "wrong %d  most open %zu%s\n",
      phase, f.answered / seconds, 1000 * Percentile(f.latencies, 0.5),
      1000 * Percentile(f.latencies, 1.0), f.overAttempt, f.unanswered, f.wrong, f.mostOpen,
      f.openFailures ? (" connect failures " + std::to_string(f.openFailures)).c_str() : "");
  for (const auto& [kind, dropped] : f.abusersDropped) {
    std::printf("%-22s   %-18s dropped by the server %5d times, held at most %5.1f s\n", "",
                std::string(kKindNames[static_cast<int>(kind)]).c_str(), dropped,
                f.longestHeld.at(kind));
  }
  std::fflush(stdout);
}

int Argument(int argc, char** argv, std::string_view name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) return std::atoi(argv[i + 1]);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int port = Argument(argc, argv, "--port", 0);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr,
                 "usage: bench_permit_load --port P [--clients N] [--abusers N] [--flood N] "
                 "[--seconds S]\n");
    return 2;
  }
  const int clients = Argument(argc, argv, "--clients", 32);
  const int abusers = Argument(argc, argv, "--abusers", 20);
  const int flood = Argument(argc, argv, "--flood", 2000);
  const double seconds = Argument(argc, argv, "--seconds", 8);
  // The flood needs descriptors of its own.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  LoadRig rig(static_cast<std::uint16_t>(port), Request());
  int failures = 0;
  const struct {
    const char* name;
    int abusers;
    int flood;
  } phases[] = {
      {"well-formed only", 0, 0},
      {"beside abusers", abusers, 0},
      {"beside a flood", 0, flood},
      {"well-formed again", 0, 0},
  };
  for (const auto& phase : phases) {
    const PhaseFigures f = rig.Run(clients, phase.abusers, phase.flood, seconds);
    Print(phase.name, f, seconds);
    // A connection dropped to make room goes unanswered and the updater
    // asks again; a wrong answer, one later than an attempt or a phase
    // without answers is a failure.
    failures += f.wrong + f.overAttempt + (f.answered == 0 ? 1 : 0);
  }
  return failures == 0 ? 0 : 1;
}
