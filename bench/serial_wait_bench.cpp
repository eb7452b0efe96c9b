// Cost of waiting on a real serial line: the pacing loop of the link (pacing
// step, then a poll of the receive path) over the Qt serial port and host, on
// a pseudo-terminal whose far end this program plays.
//
//   (a) CPU time of the waiting thread during a silent wait;
//   (b) delay from a byte written at the far end to the receive path
//       handing it over.

#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "link/link.h"
#include "link/progress_sink.h"
#include "link/serial_line.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "seams/operator_interface.h"
#include "testkit/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double idleSeconds = 10.0;
  int byteCount = 400;
};

// Nobody answers: the waits measured here ask nothing.
class SilentOperator : public isp::Operator {
 public:
  bool AskUser(const std::string&, isp::AskKind) override { return false; }
  std::optional<int> ChooseItem(const isp::ChoiceRequest&) override { return std::nullopt; }
};

double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Every time the thread went to sleep and was woken again.
long ThreadWakeUps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The floor under any blocking wait: waking up at the same rate with nothing
// else to do. On a virtual machine this alone can cost a percent of a core.
double BareSleepCpuPercent(isp::Host& host, double turnsPerSecond, double seconds) {
  const auto pauseMs = static_cast<std::uint32_t>(std::max(1.0, 1000.0 / turnsPerSecond));
  const double cpuBefore = ThreadCpuSeconds();
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) host.Sleep(pauseMs);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (ThreadCpuSeconds() - cpuBefore) / wall;
}

// (a): the untimed wait of the entry routines, with nothing arriving.
void MeasureIdleWait(isp::Link& link, isp::Host& host, double seconds) {
  const auto length =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  long steps = 0;
  const long wakeUpsBefore = ThreadWakeUps();
  const double cpuBefore = ThreadCpuSeconds();
  const auto start = Clock::now();
  std::uint8_t b = 0;
  while (Clock::now() - start < length) {
    link.TimeSlice();
    link.ISPread(b);
    ++steps;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ThreadCpuSeconds() - cpuBefore;
  const long wakeUps = ThreadWakeUps() - wakeUpsBefore;
  std::printf(
      "idle wait:   %.1f s, CPU %.2f %% of one core (%.1f ms), %.0f loop turns/s,"
      " %.1f wake-ups/s  [goal <= 0.3 %%, <= 25/s]\n",
      wall, 100.0 * cpu / wall, cpu * 1000.0, steps / wall, static_cast<double>(wakeUps) / wall);
  std::printf("             a bare sleep loop at that rate costs %.2f %% here\n",
              BareSleepCpuPercent(host, steps / wall, std::min(seconds, 3.0)));
}

// (b): bytes sent at random moments, each taken by the same loop.
void MeasureByteDelay(isp::Link& link, isp::testing::PtyPair& far, int count) {
  std::vector<Clock::time_point> sent(count);
  std::vector<Clock::time_point> taken;
  taken.reserve(count);
  std::thread sender([&] {
    std::mt19937 dice(12345);
    std::uniform_int_distribution<int> gapUs(500, 9000);
    for (int i = 0; i < count; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(gapUs(dice)));
      sent[i] = Clock::now();
      far.Send({static_cast<std::uint8_t>(i)});
    }
  });
  int wrong = 0;
  const auto giveUp = Clock::now() + std::chrono::seconds(10 + count / 50);
  std::uint8_t b = 0;
  while (static_cast<int>(taken.size()) < count && Clock::now() < giveUp) {
    link.TimeSlice();
    if (link.ISPread(b)) {
      taken.push_back(Clock::now());
      if (b != static_cast<std::uint8_t>(taken.size() - 1)) ++wrong;
    }
  }
  sender.join();
  if (static_cast<int>(taken.size()) < count || wrong != 0) {
    std::printf("byte delay:  FAILED, %zu of %d bytes taken, %d out of order\n", taken.size(),
                count, wrong);
    return;
  }
  std::vector<double> delays(count);
  for (int i = 0; i < count; ++i) delays[i] = Milliseconds(taken[i] - sent[i]);
  std::sort(delays.begin(), delays.end());
  const auto at = [&](double q) { return delays[static_cast<std::size_t>(q * (count - 1))]; };
  std::printf(
      "byte delay:  %d bytes, median %.3f ms, p99 %.3f ms, max %.3f ms"
      "  [goal median < 1 ms]\n",
      count, at(0.5), at(0.99), delays.back());
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--idle-seconds") == 0) options.idleSeconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--bytes") == 0) options.byteCount = std::atoi(argv[i + 1]);
  }
  options.idleSeconds = std::max(options.idleSeconds, 0.1);
  options.byteCount = std::max(options.byteCount, 1);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  QCoreApplication app(argc, argv);

  isp::testing::PtyPair far;
  isp::QtSerialPort port;
  isp::QtHost host;
  isp::SerialLine line(port, host);
  SilentOperator nobody;
  isp::NoProgress noProgress;
  isp::Link link(line, host, nobody, noProgress);
  if (!far.IsReady() || !port.Open(far.SlavePath(), 115200, isp::Parity::kNone)) {
    std::fprintf(stderr, "no pseudo-terminal to measure on\n");
    return 1;
  }
  std::printf("line: %s at 115200 bit/s, pacing step Link::TimeSlice + Link::ISPread\n",
              far.SlavePath().c_str());
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) std::printf("machine load average: %.2f\n", load[0]);
  MeasureIdleWait(link, host, options.idleSeconds);
  MeasureByteDelay(link, far, options.byteCount);
  return 0;
}
