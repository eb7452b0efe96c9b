#pragma once

// The write cycle of a whole programming run against its floor: the time the
// bytes it moves take on the line, each at the setting it crossed with, plus
// the time the device spends in its flash. Shared by the virtual-clock and
// the pseudo-terminal measurements.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "devsim/loader/loader_config.h"
#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/resource_store.h"
#include "run/programming_run.h"
#include "seams/serial_port.h"
#include "testkit/recording_events.h"
#include "testkit/run_rig.h"
#include "testkit/scripted_operator.h"

namespace isp::bench {

using Bytes = std::vector<std::uint8_t>;

// What has crossed a port so far: the bytes each way, their time on the
// line, and where the rest of the time went.
struct WireTotals {
  std::uint64_t toDevice = 0;
  std::uint64_t fromDevice = 0;
  double lineMs = 0;
  // From the last byte read to the next write: the tool's own turn.
  double toolTurnMs = 0;
  // Each exchange (writes, then the reads up to the next write) rounded up
  // to whole milliseconds: the floor on the virtual clock, whose waits end
  // on millisecond steps.
  double wholeMsFloor = 0;
};

// A port that adds up the line time of every byte that passes it: 10 bits
// (11 with parity) at the speed the port is open with. A byte read was sent
// at that setting too, or the port would not have heard it.
class WireLedger final : public SerialPort {
 public:
  WireLedger(SerialPort& inner, std::function<double()> nowMs)
      : inner_(inner), nowMs_(std::move(nowMs)) {}

  // The exchange under way counts as if it ended now. A tool's turn under
  // way counts from here on only, so that it falls to the step that begins.
  WireTotals Mark();
  // The speed the port was last opened at.
  std::uint32_t Baud() const { return baud_; }

  std::vector<std::string> ListPorts() override { return inner_.ListPorts(); }
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override;
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool ReadByte(std::uint8_t& b) override;
  bool Write(const std::uint8_t* data, std::size_t count) override;
  void SetDtr(bool on) override { inner_.SetDtr(on); }
  void SetRts(bool on) override { inner_.SetRts(on); }
  bool Cts() override { return inner_.Cts(); }
  bool WaitReadable(int ms) override { return inner_.WaitReadable(ms); }

 private:
  SerialPort& inner_;
  std::function<double()> nowMs_;
  std::uint32_t baud_ = 0;
  double byteMs_ = 0;  // line time of one byte at the open setting
  WireTotals totals_;
  double exchangeLineMs_ = 0;  // of the exchange under way
  bool replying_ = false;      // the exchange under way has had a byte read
  double lastReadMs_ = 0;
};

// A status line as it began: when, and what had crossed the port by then.
struct StepMark {
  std::string text;
  double atMs;
  WireTotals wire;
  std::uint32_t baud;
};

// The run's events, each new status line stamped with the clock and the ledger.
class StampedSteps final : public testkit::RecordingEvents {
 public:
  StampedSteps(std::function<double()> nowMs, WireLedger& ledger)
      : nowMs_(std::move(nowMs)), ledger_(ledger) {}
  std::vector<StepMark> marks;

  void StepBegun(StepKind kind, const std::string& text) override {
    RecordingEvents::StepBegun(kind, text);
    marks.push_back({text, nowMs_(), ledger_.Mark(), ledger_.Baud()});
  }

 private:
  std::function<double()> nowMs_;
  WireLedger& ledger_;
};

// One click on Program in automation and restart mode, for an updater that
// carries `image`, over any port and host: the product's run with the
// shell's objects around it, as the updater wires them.
class UpdaterRun {
 public:
  UpdaterRun(SerialPort& port, Host& host, const std::string& portName, const Bytes& image,
             std::function<double()> nowMs);

  void Run();
  int ExitCode() const { return Code(session_.exitCode); }
  const StampedSteps& Steps() const { return events_; }

 private:
  runtest::TempDir dir_;
  PackageSettings settings_;
  MemoryResourceStore resources_;
  testkit::ScriptedOperator scripted_;
  runtest::RunOperator op_{scripted_};
  WireLedger ledger_;
  SerialLine line_;
  StampedSteps events_;
  Link link_;
  PortList ports_;
  runtest::RecordingWindow window_;
  Session session_;
  LoadedProgram program_;
  ProgramList programs_;
  std::unique_ptr<PackageLoader> loader_;
  std::unique_ptr<RunContext> context_;
};

// The device's own flash work in one pass of the write cycle, as the
// simulator models it: the erases, one blank check and the blocks written
// (every block of the classes with option bytes, the others skip erased ones).
double FlashMs(const ImageClassInfo& info, const Bytes& image, const devsim::LoaderTiming& timing);

// What crossed between two marks.
WireTotals Between(const WireTotals& from, const WireTotals& to);

// One step of the write cycle: its time and what it moved.
struct StepFigure {
  std::string text;
  double ms;
  WireTotals wire;
};

// The write cycle of a run: from its first line ("Option registers" or
// "Erasing") to the first line of the end sequence ("Restarting").
struct CycleFigure {
  bool found = false;
  bool onePass = false;    // one erase, no failure shown: the floor below holds
  std::uint32_t baud = 0;  // the line speed throughout; 0 when it changed
  double ms = 0;
  double flashMs = 0;
  WireTotals wire;
  std::vector<StepFigure> steps;

  double Floor() const { return wire.lineMs + flashMs; }
  double Ratio() const { return ms / Floor(); }
  // Against the floor in whole milliseconds per exchange (virtual clock).
  double WholeMsRatio() const { return ms / (wire.wholeMsFloor + flashMs); }
};

CycleFigure MeasureCycle(const StampedSteps& steps, double flashMs);

}  // namespace isp::bench
