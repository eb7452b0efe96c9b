/*
 * Turns a programming run into figures for its write cycle. The run talks through a port wrapper
 * that keeps running sums of bytes and line time, and each new status line stores the clock and a
 * snapshot of those sums. After the run, the snapshots that bound the cycle and its steps are
 * subtracted from each other, so the sums are not reset between steps. The flash time is worked
 * out separately, from the image and the simulator's timing.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include "package_writer.h"
#include "write_cycle_bench.h"

namespace isp::bench {

namespace {

constexpr std::uint8_t kErased = 0xFF;
// Sums of byte times that should be whole milliseconds may fall a hair above.
constexpr double kRoundingSlackMs = 1e-6;
// Lines that open the write cycle, and the one that follows it.
constexpr const char* kOptionRegisters = "Option registers";
constexpr const char* kErasing = "Erasing";
constexpr const char* kRestarting = "Restarting";

// An updater: some bytes of program code with the package appended.
std::string WriteUpdater(const runtest::TempDir& dir, const Bytes& image,
                         const PackageSettings& settings) {
  Bytes file(4096, 0x90);
  const Bytes package = pack::BuildPackage({image}, settings);
  file.insert(file.end(), package.begin(), package.end());
  const std::string path = dir.Path("updater").string();
  // The stream closes on return, so the file is complete before the loader is given its path.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

}  // namespace

bool WireLedger::Open(const std::string& name, std::uint32_t baud, Parity parity) {
  if (!inner_.Open(name, baud, parity)) return false;
  baud_ = baud;
  // Without parity at 38400 bit/s this gives 10 * 1000 / 38400, about 0.26 ms a byte. A failed
  // open leaves the earlier setting in place.
  byteMs_ = (parity == Parity::kNone ? 10.0 : 11.0) * 1000.0 / baud;
  return true;
}

WireTotals WireLedger::Mark() {
  lastReadMs_ = nowMs_();
  // The open exchange is rounded up in this copy only; adding it to the member would count it
  // again when the next write closes it.
  WireTotals totals = totals_;
  totals.wholeMsFloor += std::ceil(exchangeLineMs_ - kRoundingSlackMs);
  return totals;
}

bool WireLedger::ReadByte(std::uint8_t& b) {
  if (!inner_.ReadByte(b)) return false;
  ++totals_.fromDevice;
  totals_.lineMs += byteMs_;
  exchangeLineMs_ += byteMs_;
  replying_ = true;
  lastReadMs_ = nowMs_();
  return true;
}

bool WireLedger::Write(const std::uint8_t* data, std::size_t count) {
  // Writes with no read between them stay in one exchange. One of 2.3 ms adds 3 to the floor,
  // while 100.0000000001 ms adds 100 thanks to the slack.
  if (replying_) {
    totals_.toolTurnMs += nowMs_() - lastReadMs_;
    totals_.wholeMsFloor += std::ceil(exchangeLineMs_ - kRoundingSlackMs);
    exchangeLineMs_ = 0;
    replying_ = false;
  }
  const double ms = byteMs_ * static_cast<double>(count);
  totals_.toDevice += count;
  totals_.lineMs += ms;
  exchangeLineMs_ += ms;
  return inner_.Write(data, count);
}

UpdaterRun::UpdaterRun(SerialPort& port, Host& host, const std::string& portName,
                       const Bytes& image, std::function<double()> nowMs)
    : ledger_(port, nowMs),
      line_(ledger_, host),
      events_(std::move(nowMs), ledger_),
      link_(line_, host, op_, events_),
      ports_(line_, host) {
  line_.SetChosenPort(ShortStr(portName));
  // The temporary folder is declared first in the class, so it outlives the loader that was given
  // a path in it.
  loader_ = std::make_unique<PackageLoader>(settings_, WriteUpdater(dir_, image, settings_),
                                            resources_, op_);
  programs_.progList = {"program 1"};
  context_ = std::make_unique<RunContext>(
      RunContext{session_, program_, programs_, *loader_, link_, ports_, events_, op_, window_});
  context_->settings = &settings_;
}

void UpdaterRun::Run() {
  session_.autoMode = true;
  session_.portOptions.restart = true;
  program_.progIndex = 1;
  Programowanie(*context_);
  line_.RSdone();
}

double FlashMs(const ImageClassInfo& info, const Bytes& image, const devsim::LoaderTiming& timing) {
  const int erases = info.family == 'A' ? 2 : 1;
  int written = 0;
  for (int block = info.firstBlock; block < info.blocks; ++block) {
    // The image must reach to the end of the last block, as no size is checked here.
    const auto data = image.begin() + static_cast<std::ptrdiff_t>(block) * kBlockSize;
    if (info.HasOptionBytes() ||
        std::any_of(data, data + kBlockSize, [](std::uint8_t b) { return b != kErased; })) {
      ++written;
    }
  }
  // With every time at 5 ms, family A and three blocks written, the sum is 10 + 5 + 15 = 30 ms.
  const double erasesMs = erases * static_cast<double>(timing.eraseMs);
  return erasesMs + timing.blankCheckMs + written * static_cast<double>(timing.blockWriteMs);
}

WireTotals Between(const WireTotals& from, const WireTotals& to) {
  return {to.toDevice - from.toDevice, to.fromDevice - from.fromDevice, to.lineMs - from.lineMs,
          to.toolTurnMs - from.toolTurnMs, to.wholeMsFloor - from.wholeMsFloor};
}

CycleFigure MeasureCycle(const StampedSteps& steps, double flashMs) {
  CycleFigure figure;
  const auto& marks = steps.marks;
  const auto first = std::find_if(marks.begin(), marks.end(), [](const StepMark& m) {
    return m.text == kOptionRegisters || m.text == kErasing;
  });
  const auto end =
      std::find_if(first, marks.end(), [](const StepMark& m) { return m.text == kRestarting; });
  // If no opening line was found, the second search covers an empty range and also ends here.
  if (first == marks.end() || end == marks.end()) return figure;
  figure.found = true;
  figure.ms = end->atMs - first->atMs;
  figure.flashMs = flashMs;
  figure.wire = Between(first->wire, end->wire);
  for (auto m = first; m != end; ++m) {
    const auto next = std::next(m);
    figure.steps.push_back({m->text, next->atMs - m->atMs, Between(m->wire, next->wire)});
  }
  const auto erases =
      std::count_if(first, end, [](const StepMark& m) { return m.text == kErasing; });
  // This looks at the lines of the whole run, not just those of the cycle.
  const bool failed = std::any_of(steps.lines.begin(), steps.lines.end(), [](const auto& line) {
    return std::find(line.verdicts.begin(), line.verdicts.end(), Verdict::kFailure) !=
           line.verdicts.end();
  });
  figure.onePass = erases == 1 && !failed;
  // The closing mark is included because a speed change during the last step shows only there.
  const bool steady =
      std::all_of(first, std::next(end), [&](const StepMark& m) { return m.baud == first->baud; });
  figure.baud = steady ? first->baud : 0;
  return figure;
}

}  // namespace isp::bench
