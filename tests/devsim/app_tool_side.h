#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/short_string.h"
#include "devices/device_entry_table.h"
#include "devsim/app/application_model.h"

// The tool's side of the entry, written from the protocol rules for the
// tests: it drives an ApplicationModel as the tool's port would, on a
// virtual clock, and never shares code with the device side.
namespace isp::devsim::test {

// How the tool wraps what it sends to a device type.
enum class Wrap : std::uint8_t { kRaw, kHexFrame, kGateway };

class ToolBench {
 public:
  explicit ToolBench(ApplicationModel& model, std::uint32_t startMs = 1000);
  // Another device on the same line (monitoring cards share one).
  void Attach(ApplicationModel& other) { models_.push_back(&other); }

  // The tool's port: later sends go out, and replies are read, with these settings.
  void Open(std::uint8_t divisor, char parity = 'N');
  // From now on every Open keeps the port at this setting instead.
  void ForceLine(LineSetting line) { forced_ = line, port_ = line; }
  // Sends through the device type's wrapping, with a gap before the last byte
  // (a wrapped send goes out in one frame and has no gap).
  void Send(const ShortStr& bytes, std::uint32_t gapMs = 0);
  void SendRaw(const ShortStr& bytes);
  void Wake() { Send(ShortStr(std::string(8, '\xFF')), 200); }
  // Lets time pass, the device talking meanwhile.
  void Pause(std::uint32_t ms);
  // Waits up to ms until what the tool heard ends with tail / holds n bytes.
  bool AwaitTail(std::string_view tail, std::uint32_t ms);
  bool AwaitCount(std::size_t n, std::uint32_t ms);

  std::string TakeHeard() { return std::exchange(heard_, {}); }
  const std::string& Heard() const { return heard_; }
  std::vector<AppEvent> TakeEvents() { return std::exchange(events_, {}); }
  // The first device's loader has started.
  bool Started() const { return models_.front()->LoaderStarted().has_value(); }
  std::uint32_t NowMs() const { return static_cast<std::uint32_t>(nowUs_ / 1000); }
  LineSetting Port() const { return port_; }
  void SetWrap(Wrap wrap, std::uint8_t channel = 0) { wrap_ = wrap, channel_ = channel; }

 private:
  void Put(std::uint8_t b);
  void Collect();

  std::vector<ApplicationModel*> models_;
  LineSetting port_;
  std::optional<LineSetting> forced_;
  Wrap wrap_ = Wrap::kRaw;
  std::uint8_t channel_ = 0;
  std::uint64_t nowUs_;
  std::string heard_;
  std::vector<AppEvent> events_;
};

// The wrapping the tool uses for a device type (direct connection off).
Wrap WrapFor(const DeviceEntry& row);

// Frames, cipher and checks as the tool computes them.
ShortStr GatewayFrame(std::uint8_t channel, const ShortStr& body);
ShortStr HostHexFrame(const ShortStr& payload);
struct ToolCipher {
  std::uint32_t state = 0;
  bool on = false;
  std::uint8_t Encipher(std::uint8_t plain);
};
ShortStr CommandFrame(const ShortStr& command, ToolCipher& cipher);
std::uint8_t ToolReplyCheck7(const ShortStr& eightBytes, std::uint8_t start, std::uint8_t addend);
// The tool's answer to a challenge line ("ISP", eight bytes, CR).
ShortStr ToolChallengeAnswer(const ShortStr& line);

// What the tool learnt from one entry.
struct EntryOutcome {
  std::optional<std::uint32_t> cipherState;  // the tool's state after a key exchange
  std::optional<std::uint8_t> cardAddress;   // the card that answered
};

struct ToolContext {
  std::uint8_t cardAddress = 255;  // 255: scan every address
  bool autoQuit = false;
  bool directConnection = false;
};

// Plays the family entry of one column of the row as the tool does, up to
// the prompt wait, answering the device where the entry is a dialogue.
EntryOutcome RunEntry(ToolBench& bench, const DeviceEntry& row, bool restartMode,
                      const ToolContext& context = {});

// The tool's key exchange (ISPentryKey without its final prompt wait).
std::optional<std::uint32_t> ToolKeyExchange(ToolBench& bench, const KeyEntry& key,
                                             std::uint32_t promptTimeoutMs);

// The tool's card scan (ISPentryCard restart mode off, up to the found card).
std::optional<std::uint8_t> ToolCardScan(ToolBench& bench, const CardEntry& card,
                                         std::uint8_t address);

}  // namespace isp::devsim::test
