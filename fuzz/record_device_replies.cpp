// Makes the device replies harness's seeds: runs of device types (those
// named, or a few that cover the entry methods and classes) against their
// simulated devices, the bytes the device sent kept as the
// harness's chunks, each then replayed through the harness's port to show
// that it reaches the same end. Usage: record_device_replies FOLDER
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "device_chunks.h"
#include "device_run.h"
#include "devsim/line/simulated_device.h"
#include "devsim/line/simulated_line.h"
#include "image_maker.h"
#include "package/device_entry_table.h"
#include "package/package_settings.h"

namespace isp::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Between the run and the simulated line: keeps every byte the run reads,
// one chunk for each time the run waits for input, holding what it read
// after that wait.
class ChunkRecorder final : public SerialPort {
 public:
  explicit ChunkRecorder(SerialPort& inner) : inner_(inner) {}

  Bytes chunks;

  std::vector<std::string> ListPorts() override { return inner_.ListPorts(); }
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override {
    return inner_.Open(name, baud, parity);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool ReadByte(std::uint8_t& b) override {
    if (!inner_.ReadByte(b)) return false;
    pending_.push_back(b);
    return true;
  }
  bool Write(const std::uint8_t* data, std::size_t count) override {
    return inner_.Write(data, count);
  }
  void SetDtr(bool on) override { inner_.SetDtr(on); }
  void SetRts(bool on) override { inner_.SetRts(on); }
  bool Cts() override { return inner_.Cts(); }
  bool WaitReadable(int ms) override {
    if (ms > 0 && inner_.IsOpen()) {
      Flush();
      waited_ = true;
    }
    return inner_.WaitReadable(ms);
  }

  // Ends the chunk of the last wait; silent waits are counted and written
  // before the next bytes, or at the end of the run.
  void Flush() {
    if (!waited_) return;
    if (pending_.empty()) {
      ++silentWaits_;
      return;
    }
    FlushSilence();
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(kChunkMost, pending_.size() - at);
      const bool goesOn = at + n < pending_.size();
      chunks.push_back(static_cast<std::uint8_t>(n | (goesOn ? kChunkGoesOn : 0)));
      chunks.insert(chunks.end(), pending_.begin() + static_cast<std::ptrdiff_t>(at),
                    pending_.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    } while (at < pending_.size());
    pending_.clear();
  }

  void FlushSilence() {
    while (silentWaits_ > 0) {
      if (silentWaits_ == 1) {
        chunks.push_back(0);
        silentWaits_ = 0;
        return;
      }
      const std::size_t n = std::min<std::size_t>(silentWaits_, 256);
      chunks.push_back(kSilentWaits);
      chunks.push_back(static_cast<std::uint8_t>(n - 1));
      silentWaits_ -= n;
    }
  }

 private:
  SerialPort& inner_;
  Bytes pending_;
  bool waited_ = false;
  std::size_t silentWaits_ = 0;
};

// A device holding version 1.00 of the program, behind a loader new enough
// that no loader update comes first, with distinct bytes in the loader's
// own blocks.
devsim::DeviceSetup OlderDevice(std::uint8_t deviceType) {
  pack::ImageRequest request;
  request.imageClass = ProgramClassOf(deviceType);
  request.seed = 1;
  request.header.kind = 3;
  request.header.deviceType = deviceType;
  request.header.version = "1.00";
  request.header.text = "fuzz program";
  Bytes flash = pack::MakeImage(request, PackageSettings{});
  const ImageClassInfo& info = ClassInfo(request.imageClass);
  for (std::size_t i = 0; i < static_cast<std::size_t>(info.firstBlock) * kBlockSize; ++i) {
    flash[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  }
  devsim::DeviceSetup setup;
  setup.deviceType = deviceType;
  setup.loader.imageClass = request.imageClass;
  setup.loader.flash = flash;
  setup.loader.version = deviceType == 40 || deviceType == 42 ? 109 : 106;
  return setup;
}

// What the operator does before the run: switches the device off and on in
// restart mode; otherwise runs the service function where the application
// waits for one, or switches it off and on where only that starts its loader.
void OperatorPrepares(devsim::SimulatedLine& line, const DeviceEntry& row, bool restart) {
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  if (restart) {
    line.PowerCycle();
  } else if (std::holds_alternative<ListenEntry>(row.off.args) || (group && group->challenge)) {
    line.RunServiceFunction();
  } else if (row.appListen.divisor == 0) {
    line.PowerCycle();
  }
}

struct Recording {
  ExitCode recorded;
  ExitCode replayed;
  Bytes seed;
};

Recording Record(const RunChoice& choice) {
  testkit::VirtualClockHost clock(kRunStartMs);
  devsim::SimulatedDevice device(OlderDevice(choice.deviceType));
  devsim::SimulatedLine line(clock, device);
  ChunkRecorder recorder(line);
  OperatorPrepares(line, device.Row(), choice.restart);
  Recording result{};
  result.recorded = RunAgainstDevice(recorder, clock, choice);
  recorder.Flush();
  recorder.FlushSilence();
  result.seed = choice.Bytes();
  result.seed.insert(result.seed.end(), recorder.chunks.begin(), recorder.chunks.end());

  FuzzInput in(result.seed.data(), result.seed.size());
  in.Bytes(4);
  testkit::VirtualClockHost replayClock(kRunStartMs);
  ChunkedDevicePort port(replayClock, in);
  result.replayed = RunAgainstDevice(port, replayClock, choice);
  return result;
}

}  // namespace
}  // namespace isp::fuzz

int main(int argc, char** argv) {
  using namespace isp;
  using namespace isp::fuzz;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [TYPE...]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::set<int> codes;
  for (int i = 2; i < argc; ++i) codes.insert(std::atoi(argv[i]));
  struct Mode {
    const char* name;
    bool autoMode;
    bool restart;
  };
  constexpr Mode kModes[] = {
      {"auto", true, false}, {"auto-restart", true, true}, {"operator", false, false}};
  int failed = 0;
  // Without codes: the first type of each pairing of entry methods
  // (application, restart) and program class.
  std::set<std::tuple<std::size_t, std::size_t, ImageClass>> pairings;
  for (const DeviceEntry& row : DeviceEntryTable()) {
    const bool named = codes.count(row.code) != 0;
    const bool firstOfPairing =
        pairings.emplace(row.off.args.index(), row.on.args.index(), ProgramClassOf(row.code))
            .second;
    if (codes.empty() ? !firstOfPairing : !named) continue;
    for (const Mode& mode : kModes) {
      RunChoice choice;
      choice.deviceType = row.code;
      choice.autoMode = mode.autoMode;
      choice.restart = mode.restart;
      choice.answers = 0xFFFF;
      const std::string name = "seed-" + std::to_string(row.code) + "-" + mode.name;
      try {
        const Recording r = Record(choice);
        if (r.seed.size() > kInputMost) {
          std::printf("%-24s %6zu bytes, exit %d: longer than the harness takes\n", name.c_str(),
                      r.seed.size(), Code(r.recorded));
          continue;
        }
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(r.seed.data()),
                   static_cast<std::streamsize>(r.seed.size()));
        std::printf("%-24s %6zu bytes, exit %d, replayed %d\n", name.c_str(), r.seed.size(),
                    Code(r.recorded), Code(r.replayed));
      } catch (const std::exception& e) {
        std::printf("%-24s not recorded: %s\n", name.c_str(), e.what());
        failed = 1;
      }
    }
  }
  return failed;
}
