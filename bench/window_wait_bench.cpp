// How the window fares while a run waits: the updater's window (its parts
// and front end over the shell's state) on the Qt host and serial port,
// waiting through the link's pacing loop on a pseudo-terminal where nobody
// answers.
//
//   (a) CPU time of the whole process during a silent wait;
//   (b) how soon the window handles a key event, and repaints its status
//       panel after a request to, posted from another thread at random
//       moments during such a wait.
//
// The platform is Qt's choice (a display, or QT_QPA_PLATFORM); without
// either it draws offscreen.

#include <sys/resource.h>

#include <QApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "gui/window_parts.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/resource_store.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/window_presenter.h"
#include "shell/window_state.h"
#include "testkit/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double waitSeconds = 10.0;
  int probes = 100;
};

// The product's host with the window's drawing before each message turn.
class WindowHost final : public isp::Host {
 public:
  std::function<void()> beforeMessages;
  std::uint32_t TickCount() override { return host_.TickCount(); }
  void Sleep(std::uint32_t ms) override { host_.Sleep(ms); }
  void ProcessMessages() override {
    if (beforeMessages) beforeMessages();
    host_.ProcessMessages();
  }
  void WaitForInput(isp::SerialPort* port, std::uint32_t ms) override {
    if (beforeMessages) beforeMessages();
    host_.WaitForInput(port, ms);
  }
  std::uint32_t Random(std::uint32_t below) override { return host_.Random(below); }

 private:
  isp::QtHost host_;
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Every time a thread of the process went to sleep and was woken again.
long ProcessWakeUps() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A timed wait for a byte that never comes, of about `seconds`.
void SilentWait(isp::Link& link, double seconds) {
  link.control().Arm(static_cast<std::uint32_t>(seconds * 1000.0) + isp::RunControl::kWaitFloorMs);
  std::uint8_t b = 0;
  if (link.WaitForByte(b) != isp::WaitEnd::kTimedOut)
    std::fprintf(stderr, "the wait was cut short\n");
}

// (a)
void MeasureWaitCpu(isp::Link& link, double seconds) {
  const double cpuBefore = ProcessCpuSeconds();
  const long wakeUpsBefore = ProcessWakeUps();
  const auto start = Clock::now();
  SilentWait(link, seconds);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const long wakeUps = ProcessWakeUps() - wakeUpsBefore;
  std::printf(
      "silent wait: %.1f s, process CPU %.2f %% of one core (%.1f ms), %.1f wake-ups/s"
      "  [goal <= 0.3 %%, <= 25/s]\n",
      wall, 100.0 * cpu / wall, cpu * 1000.0, static_cast<double>(wakeUps) / wall);
}

// Records when the watched object handles the event a probe is waiting for.
class HandledAt : public QObject {
 public:
  HandledAt(QEvent::Type type, std::atomic<long long>& at) : type_(type), at_(at) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_ && at_.load() < 0) {
      at_ = Clock::now().time_since_epoch().count();
    }
    return false;
  }

 private:
  QEvent::Type type_;
  std::atomic<long long>& at_;
};

void PrintDelays(const char* what, std::vector<double> delays, int lost) {
  if (delays.empty()) {
    std::printf("%s: none handled (%d lost)\n", what, lost);
    return;
  }
  std::sort(delays.begin(), delays.end());
  const auto at = [&](double q) {
    return delays[static_cast<std::size_t>(q * static_cast<double>(delays.size() - 1))];
  };
  std::printf(
      "%s: %zu handled, %d lost; median %.2f ms, p99 %.2f ms, max %.2f ms  [goal < 100 ms]\n", what,
      delays.size(), lost, at(0.5), at(0.99), delays.back());
}

// (b): one probe at a time, each waiting for its event to be handled
// (giving up after a second), at random gaps, while the main thread waits.
void MeasureResponses(isp::Link& link, isp::MainWindow& window, int probes) {
  std::atomic<long long> keyAt{0};
  std::atomic<long long> paintAt{0};
  HandledAt keys(QEvent::KeyPress, keyAt);
  HandledAt paints(QEvent::Paint, paintAt);
  window.installEventFilter(&keys);
  window.Panel()->installEventFilter(&paints);

  std::vector<double> keyDelays;
  std::vector<double> paintDelays;
  int keysLost = 0;
  int paintsLost = 0;
  std::atomic<bool> done{false};
  // A key event names its device, which Qt makes on first use: here, in the
  // application's thread, rather than in the prober's.
  QInputDevice::primaryKeyboard();
  std::thread prober([&] {
    std::mt19937 dice(2026);
    std::uniform_int_distribution<int> gapMs(20, 180);
    const auto probe = [&](std::atomic<long long>& at, const auto& post,
                           std::vector<double>& delays, int& lost) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(dice)));
      at = -1;
      const auto sent = Clock::now();
      post();
      while (at.load() < 0 && Clock::now() - sent < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      const long long handled = at.load();
      if (handled < 0) {
        ++lost;
      } else {
        delays.push_back(Milliseconds(Clock::time_point(Clock::duration(handled)) - sent));
      }
    };
    for (int i = 0; i < probes && !done; ++i) {
      probe(
          keyAt,
          [&] {
            QCoreApplication::postEvent(
                &window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
          },
          keyDelays, keysLost);
      probe(
          paintAt,
          [&] {
            QMetaObject::invokeMethod(
                window.Panel(), [&] { window.Panel()->update(); }, Qt::QueuedConnection);
          },
          paintDelays, paintsLost);
    }
    done = true;
  });
  while (!done) SilentWait(link, 1.0);
  prober.join();
  window.removeEventFilter(&keys);
  window.Panel()->removeEventFilter(&paints);
  PrintDelays("key event  ", keyDelays, keysLost);
  PrintDelays("panel paint", paintDelays, paintsLost);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--wait-seconds") == 0) options.waitSeconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--probes") == 0) options.probes = std::atoi(argv[i + 1]);
  }
  options.waitSeconds = std::max(options.waitSeconds, 1.0);
  options.probes = std::max(options.probes, 1);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);

  isp::testing::PtyPair far;
  isp::QtSerialPort port;
  WindowHost host;
  isp::SerialLine line(port, host);
  isp::PortList ports(line, host);
  isp::WindowParts parts(ports, {"bench"});
  isp::RunEventFanout events;
  isp::Link link(line, host, parts.op, events);
  const isp::PackageSettings settings;
  const isp::MemoryResourceStore resources;
  const isp::PackageLoader loader(settings, "", resources, parts.op);
  isp::Session session;
  isp::LoadedProgram program;
  isp::ProgramList programs;
  isp::WindowState window(programs);
  isp::RunContext run{session, program, programs, loader, link, ports, events, parts.op, window};
  isp::ShellContext shell{run, window};
  isp::ProgramHandler handler(shell, [] { return isp::RunOutcome{}; });
  events.Add(parts.panel);
  isp::WindowPresenter presenter(parts.window, parts.op, shell, handler);
  parts.window.SetInput(&presenter);
  host.beforeMessages = [&presenter] { presenter.Sync(); };

  if (!far.IsReady() || !port.Open(far.SlavePath(), 115200, isp::Parity::kNone)) {
    std::fprintf(stderr, "no pseudo-terminal to wait on\n");
    return 1;
  }
  // A run that the operator started, waiting for the device.
  parts.window.show();
  window.AllDisable(false);
  events.StepBegun(isp::StepKind::kEntry, "Starting ISP mode");
  SilentWait(link, 1.0);  // the window comes up

  std::printf("platform %s, line %s, pacing step Link::TimeSlice within Link::WaitForByte\n",
              qPrintable(QGuiApplication::platformName()), far.SlavePath().c_str());
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) std::printf("machine load average: %.2f\n", load[0]);
  MeasureWaitCpu(link, options.waitSeconds);
  MeasureResponses(link, parts.window, options.probes);
  host.beforeMessages = nullptr;
  parts.window.SetInput(nullptr);
  return 0;
}
