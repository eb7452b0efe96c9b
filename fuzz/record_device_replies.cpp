// Makes the device replies harness's seeds: runs of device types (those
// named, or a few that cover the entry methods and classes) against their
// simulated devices, the bytes the device sent kept as the
// harness's chunks, each then replayed through the harness's port to show
// that it reaches the same end. Usage: record_device_replies FOLDER
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "device_chunks.h"
#include "device_run.h"
#include "devices/device_entry_table.h"
#include "devsim/line/simulated_device.h"
#include "devsim/line/simulated_line.h"
#include "image_maker.h"
#include "package/package_settings.h"
#include "testkit/operator_prepares.h"
#include "testkit/recording_port.h"

namespace isp::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The harness's chunks made of what the run read: one chunk for each time
// the run waits for input, holding what it read after that wait.
class ChunkWriter {
 public:
  Bytes chunks;

  // The run is about to wait: what it read since the last wait ends that
  // wait's chunk. Silent waits are counted and written before the next
  // bytes, or at the end of the run.
  void AtWait(const Bytes& readSoFar) {
    Flush(readSoFar);
    waited_ = true;
  }
  void Finish(const Bytes& readSoFar) {
    Flush(readSoFar);
    FlushSilence();
  }

 private:
  void Flush(const Bytes& readSoFar) {
    if (!waited_) return;
    if (readSoFar.size() == taken_) {
      ++silentWaits_;
      return;
    }
    FlushSilence();
    do {
      const std::size_t n = std::min(kChunkMost, readSoFar.size() - taken_);
      const bool goesOn = taken_ + n < readSoFar.size();
      chunks.push_back(static_cast<std::uint8_t>(n | (goesOn ? kChunkGoesOn : 0)));
      chunks.insert(chunks.end(), readSoFar.begin() + static_cast<std::ptrdiff_t>(taken_),
                    readSoFar.begin() + static_cast<std::ptrdiff_t>(taken_ + n));
      taken_ += n;
    } while (taken_ < readSoFar.size());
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

  std::size_t taken_ = 0;  // of the bytes read, those already in chunks
  bool waited_ = false;
  std::size_t silentWaits_ = 0;
};

// A device holding version 1.00 of the program, behind a loader new enough
// that no loader update comes first, with distinct bytes in the loader's
// own blocks.
devsim::DeviceSetup OlderDevice(std::uint8_t deviceType) {
  const pack::ImageRequest request = ProgramRequest(deviceType, "1.00", 1);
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

struct Recording {
  ExitCode recorded;
  ExitCode replayed;
  Bytes seed;
};

Recording Record(const RunChoice& choice) {
  testkit::VirtualClockHost clock(kRunStartMs);
  devsim::SimulatedDevice device(OlderDevice(choice.deviceType));
  devsim::SimulatedLine line(clock, device);
  testkit::RecordingPort recorder(line);
  ChunkWriter writer;
  recorder.beforeWait = [&](int ms) {
    if (ms > 0 && recorder.IsOpen()) writer.AtWait(recorder.read);
  };
  testkit::OperatorPrepares(line, device.Row(), choice.restart);
  Recording result{};
  result.recorded = RunAgainstDevice(recorder, clock, choice);
  writer.Finish(recorder.read);
  result.seed = choice.Bytes();
  result.seed.insert(result.seed.end(), writer.chunks.begin(), writer.chunks.end());
  result.replayed = ReplayDeviceReplies(result.seed.data(), result.seed.size());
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
