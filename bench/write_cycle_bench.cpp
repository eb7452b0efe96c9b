// The write cycle of a whole programming run, divided by its floor: the line
// time of every byte it moves (10 or 11 bits at the speed in use, both ways)
// plus the device's flash time as the simulator models it. A device holding
// an older program is updated in automation and restart mode, for one class
// of each family on the virtual clock, and for A32 also in real time over a
// pseudo-terminal against isp-devsim with the product's serial port and host.
#include "write_cycle_bench.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "devsim/line/simulated_device.h"
#include "devsim/line/simulated_line.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "testkit/pty_process.h"
#include "testkit/virtual_clock_host.h"

using namespace isp;
using namespace isp::bench;

namespace {

constexpr double kGoal = 1.05;
constexpr int kWritten = 6;

struct ClassCase {
  ImageClass imageClass;
  std::uint8_t deviceType;  // sets the entry and the line speed of the write
};
// A keypad at 38400 bit/s, a panel at 57600, and two loaders at 115200.
constexpr ClassCase kCases[] = {{ImageClass::kA32, 1},
                                {ImageClass::kB504, 2},
                                {ImageClass::kC130, 35},
                                {ImageClass::kD512, 100}};
constexpr ClassCase kPtyCase = kCases[0];

struct Options {
  int rounds = 5;
  std::uint32_t flashMs = 0;  // the simulator's slow-flash time; 0: its default model
  bool pty = true;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (std::strcmp(argv[i], "--rounds") == 0 && valued) {
      o.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--flash-ms") == 0 && valued) {
      o.flashMs = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--no-pty") == 0) {
      o.pty = false;
    } else {
      std::fprintf(stderr, "usage: bench_write_cycle [--rounds N] [--flash-ms MS] [--no-pty]\n");
      std::exit(2);
    }
  }
  return o;
}

devsim::LoaderTiming SlowFlash(std::uint32_t ms) {
  devsim::LoaderTiming timing;
  timing.eraseMs = timing.blankCheckMs = timing.blockWriteMs = ms;
  return timing;
}

struct Images {
  Bytes older;  // in the device before the run
  Bytes newer;  // in the updater
};

Images ImagesFor(const ClassCase& c) {
  return {runtest::ProgramImage(c.imageClass, c.deviceType, "1.00", 1),
          runtest::ProgramImage(c.imageClass, c.deviceType, "1.01", 2)};
}

void PrintHeading() {
  std::printf("%-8s %-5s %4s %6s %8s %8s %9s %8s %9s %6s %8s\n", "clock", "class", "type", "bit/s",
              "to dev", "from dev", "line ms", "flash ms", "cycle ms", "ratio", "whole ms");
}

// `wholeMs`: the ratio against the floor rounded up to whole milliseconds per
// exchange, the resolution of the virtual clock.
void PrintFigure(const char* clock, const ClassCase& c, const CycleFigure& f, bool wholeMs) {
  std::printf("%-8s %-5s %4d %6u %8llu %8llu %9.1f %8.1f %9.1f %6.3f", clock,
              std::string(ClassInfo(c.imageClass).name).c_str(), c.deviceType, f.baud,
              static_cast<unsigned long long>(f.wire.toDevice),
              static_cast<unsigned long long>(f.wire.fromDevice), f.wire.lineMs, f.flashMs, f.ms,
              f.Ratio());
  if (wholeMs) std::printf(" %8.3f", f.WholeMsRatio());
  std::printf("%s\n", f.onePass ? "" : "  (repeated: not one pass)");
}

// Each step's time against its line time, and the tool's own turns in it
// (from the last byte read to the next write).
void PrintSteps(const CycleFigure& f) {
  for (const StepFigure& s : f.steps) {
    std::printf(
        "    %-16s %9.1f ms: line %9.1f, tool's turns %7.1f, rest %7.1f (%llu out, %llu in)\n",
        s.text.empty() ? "(empty line)" : s.text.c_str(), s.ms, s.wire.lineMs, s.wire.toolTurnMs,
        s.ms - s.wire.lineMs - s.wire.toolTurnMs, static_cast<unsigned long long>(s.wire.toDevice),
        static_cast<unsigned long long>(s.wire.fromDevice));
  }
}

// A run that did not write, or whose write cycle the events do not show,
// measures nothing.
bool Usable(const UpdaterRun& run, const CycleFigure& f, const char* what) {
  if (run.ExitCode() == kWritten && f.found) return true;
  std::fprintf(stderr, "%s: exit code %d, write cycle %s\n", what, run.ExitCode(),
               f.found ? "seen" : "not seen");
  return false;
}

bool MeasureVirtual(const ClassCase& c, const Options& o) {
  const Images images = ImagesFor(c);
  devsim::DeviceSetup setup;
  setup.deviceType = c.deviceType;
  setup.loader.imageClass = c.imageClass;
  setup.loader.flash = images.older;
  setup.loader.timing = SlowFlash(o.flashMs);
  testkit::VirtualClockHost clock{1000};
  devsim::SimulatedDevice device(setup);
  devsim::SimulatedLine line(clock, device);
  UpdaterRun run(line, clock, "COM1", images.newer,
                 [&clock] { return static_cast<double>(clock.Now()); });
  line.PowerCycle();
  run.Run();
  const CycleFigure f = MeasureCycle(
      run.Steps(), FlashMs(ClassInfo(c.imageClass), images.newer, setup.loader.timing));
  if (!Usable(run, f, "virtual")) return false;
  PrintFigure("virtual", c, f, true);
  PrintSteps(f);
  return true;
}

bool MeasurePtyRound(const ClassCase& c, const Options& o, const Images& images,
                     CycleFigure& figure) {
  devsim::pty::TempDir dir;
  const std::string path = dir.Path("port");
  const std::string olderPath = dir.Path("older.img");
  std::ofstream(olderPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(images.older.data()),
             static_cast<std::streamsize>(images.older.size()));
  std::vector<std::string> args = {
      "--type", std::to_string(c.deviceType), "--image", olderPath, "--power-cycle", "--link",
      path};
  if (o.flashMs != 0) {
    args.insert(args.end(), {"--fault", "slow-flash=" + std::to_string(o.flashMs)});
  }
  devsim::pty::DevsimProcess devsim(args);
  if (devsim.FirstLine(5000) != path) {
    std::fprintf(stderr, "isp-devsim did not start: %s\n", devsim.Errors().c_str());
    return false;
  }
  QtHost host;
  QtSerialPort port({path});
  const auto start = std::chrono::steady_clock::now();
  UpdaterRun run(port, host, path, images.newer, [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  });
  run.Run();
  devsim.Stop(SIGTERM, 5000);
  figure = MeasureCycle(run.Steps(),
                        FlashMs(ClassInfo(c.imageClass), images.newer, SlowFlash(o.flashMs)));
  return Usable(run, figure, "pseudo-terminal");
}

bool MeasurePty(const ClassCase& c, const Options& o) {
  const Images images = ImagesFor(c);
  std::vector<CycleFigure> figures;
  for (int round = 0; round < o.rounds; ++round) {
    CycleFigure f;
    if (!MeasurePtyRound(c, o, images, f)) return false;
    PrintFigure("pty", c, f, false);
    figures.push_back(f);
  }
  std::sort(figures.begin(), figures.end(),
            [](const CycleFigure& a, const CycleFigure& b) { return a.Ratio() < b.Ratio(); });
  const CycleFigure& median = figures[figures.size() / 2];
  std::printf("pty median of %d rounds: ratio %.3f; its steps:\n", o.rounds, median.Ratio());
  PrintSteps(median);
  return true;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Options o = ParseOptions(argc, argv);
  std::printf("write cycle time / (line time of its bytes both ways + modelled flash time)\n");
  std::printf("flash model: %u ms per erase, blank check and block write; goal: at most %.2f\n",
              o.flashMs, kGoal);
  PrintHeading();
  bool ok = true;
  for (const ClassCase& c : kCases) ok = MeasureVirtual(c, o) && ok;
  if (o.pty) {
    std::printf("load average %.2f\n", LoadAverage());
    ok = MeasurePty(kPtyCase, o) && ok;
  }
  return ok ? 0 : 1;
}
