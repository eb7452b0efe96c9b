/*
 * Runs one loader session: Start resets it, Feed takes bytes from the tool, and Tick moves the
 * clock. Each byte goes both to the frame receiver and to a window of recent raw bytes, which
 * catches requests sent outside frames. A complete frame is looked up in the command table, and
 * its reply waits in queue_ until its delay is over. Feed and Tick hand out whatever is due, so a
 * caller must use the results of both.
 */
#include "devsim/loader/loader_model.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "common/protocol_constants.h"

namespace isp::devsim {

namespace {

// What the tool sends, three times, before announcing a new cipher state in the clear.
const std::string_view kResyncPreamble(
    reinterpret_cast<const char*>(protocol::kResyncPreamble.data()),
    protocol::kResyncPreamble.size());
// The terminating zero is not counted. WatchLine keeps just this many bytes, so a preamble longer
// than the ready request could not be matched.
constexpr std::size_t kRecentBytes = sizeof(protocol::kReadyRequest) - 1;
constexpr std::uint8_t kWakeByte = 0xFF;
constexpr std::uint8_t kPrompt = '?';
constexpr std::uint8_t kBlockWriteCommand = '#';

std::array<std::uint8_t, kOptionByteCount> InitialOptionBytes(const LoaderConfig& config,
                                                              const ImageClassInfo& info) {
  if (config.optionBytes) return *config.optionBytes;
  std::array<std::uint8_t, kOptionByteCount> bytes{};
  const auto offset = static_cast<std::size_t>(info.optionBytesOffset);
  // A shorter image leaves the option bytes at zero instead of being read past its end.
  if (info.HasOptionBytes() && config.flash.size() >= offset + kOptionByteCount) {
    std::copy_n(config.flash.begin() + static_cast<std::ptrdiff_t>(offset), kOptionByteCount,
                bytes.begin());
  }
  return bytes;
}

}  // namespace

LoaderModel::LoaderModel(LoaderConfig config)
    : config_(std::move(config)),
      info_(&ClassInfo(config_.imageClass)),
      rules_(&RulesOf(config_.imageClass)),
      version_(config_.version),
      oldVersionReply_(config_.oldVersionReply),
      flash_(*info_, config_.flash),
      heldDescription_(config_.description) {
  // DoVersion prints a single digit for the hundreds; 1000 would give the character ':' there.
  if (config_.version > 999 || config_.moduleUpdateVersion > 999) {
    throw std::invalid_argument("loader versions must be 0..999");
  }
  optionBytes_ = InitialOptionBytes(config_, *info_);
  readProtected_ = config_.readProtected;
  registers_ = config_.optionRegisters.value_or(rules_->neededRegisters);
  refusedAcksLeft_ = config_.faults.refusedAcks;
  wrongPassesLeft_ = config_.faults.wrongSignaturePasses;
}

// Flash contents, silence, a running deaf period and the fault counters survive a new start; only
// the state of the session is reset.
std::vector<std::uint8_t> LoaderModel::Start(const LoaderStartOptions& options) {
  running_ = true;
  cipher_.Set(options.cipherState.value_or(0), options.cipherState.has_value());
  receiver_.Reset();
  queue_.Clear();
  recent_.clear();
  keysGiven_ = 0;
  checkBytes_.reset();
  checkExchangeDone_ = false;
  lastDataKey_ = lastProgramKey_ = 0;
  dataUnlocked_ = programUnlocked_ = false;
  registerSelects_ = 0;
  eraseCount_ = 0;
  programWritten_ = false;
  speedWord_.reset();
  prompting_ = options.announcement == LoaderAnnouncement::kPrompts;
  msToPrompt_ = config_.timing.promptIntervalMs;
  if (silent_) return {};
  if (options.announcement == LoaderAnnouncement::kPrompts) Send({{kPrompt}, 0});
  if (options.announcement == LoaderAnnouncement::kReadyText) SendReadyText();
  return queue_.TakeDue();
}

std::vector<std::uint8_t> LoaderModel::Feed(std::uint8_t byte) {
  if (running_ && !silent_ && deafMsLeft_ == 0) FeedOne(byte);
  return queue_.TakeDue();
}

std::vector<std::uint8_t> LoaderModel::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    // Tested for each byte, because a frame within the burst may end the session or make the
    // loader silent or deaf to the rest.
    if (running_ && !silent_ && deafMsLeft_ == 0) FeedOne(b);
  }
  return queue_.TakeDue();
}

void LoaderModel::FeedOne(std::uint8_t byte) {
  // Read before the receiver takes the byte, which may change its state. A 0xFF inside a frame is
  // data and must not restart the prompts.
  const bool outsideFrame = receiver_.Idle();
  const auto frame = receiver_.Feed(byte, cipher_);
  WatchLine(byte);
  if (outsideFrame && byte == kWakeByte) {
    // A wake burst while the loader runs: the tool is entering ISP mode anew.
    prompting_ = true;
    msToPrompt_ = config_.timing.promptIntervalMs;
  }
  if (frame) HandleFrame(*frame);
}

void LoaderModel::WatchLine(std::uint8_t byte) {
  recent_.push_back(static_cast<char>(byte));
  if (recent_.size() > kRecentBytes) recent_.erase(0, recent_.size() - kRecentBytes);
  const std::string_view recent(recent_);
  if (recent.ends_with(kResyncPreamble)) {
    // The next frame announces the cipher state in the clear.
    cipher_.TurnOff();
    // The receiver has already taken the preamble bytes, so it is cleared for the announcing frame
    // to start fresh.
    receiver_.Reset();
  } else if (recent == std::string_view(protocol::kReadyRequest)) {
    prompting_ = false;
    SendReadyText();
  }
}

std::vector<std::uint8_t> LoaderModel::Tick(std::uint32_t elapsedMs) {
  queue_.Advance(elapsedMs);
  // Taking the smaller value stops the unsigned counter at zero: 30 ms left and 100 elapsed give
  // 0.
  deafMsLeft_ -= std::min(deafMsLeft_, elapsedMs);
  auto out = queue_.TakeDue();
  if (running_ && !silent_ && prompting_) {
    // One call adds at most one prompt, and the excess time is dropped: with a 100 ms interval, a
    // tick of 250 gives one "?" and the next is due 100 ms later. A reply still waiting in the
    // queue suppresses the prompt.
    if (elapsedMs >= msToPrompt_) {
      if (queue_.Empty()) out.push_back(kPrompt);
      msToPrompt_ = config_.timing.promptIntervalMs;
    } else {
      msToPrompt_ -= elapsedMs;
    }
  }
  return out;
}

std::optional<std::uint32_t> LoaderModel::MsUntilNextOutput() const {
  auto next = queue_.MsUntilNext();
  if (running_ && !silent_ && prompting_) {
    next = next ? std::min(*next, msToPrompt_) : msToPrompt_;
  }
  return next;
}

std::optional<std::uint16_t> LoaderModel::TakeSpeedWord() {
  // The new speed is held back until queued replies have been taken, so the acknowledgement of the
  // speed command goes out first.
  if (!queue_.Empty()) return std::nullopt;
  return std::exchange(speedWord_, std::nullopt);
}

void LoaderModel::HandleFrame(const Body& body) {
  prompting_ = false;
  ++accepted_;
  if (body.empty()) {
    Send(Refuse());
  } else {
    const CommandRow* row = nullptr;
    for (const auto& candidate : Commands()) {
      if (candidate.code == body[0] && candidate.applies(*this)) {
        row = &candidate;
        break;
      }
    }
    if (row == nullptr) {
      Send(Refuse(), body[0]);
    } else if (row->refusable && RefusalFaultStrikes(body)) {
      Send(Refuse(), body[0]);
    } else {
      Send((this->*row->handler)(body), body[0]);
    }
  }
  // Checked after the reply is queued, so the last accepted command is still answered.
  if (config_.faults.silentAfterCommands && accepted_ >= *config_.faults.silentAfterCommands) {
    silent_ = true;
  }
  // Refused block writes count as well. The count matches the limit only once, so the deaf period
  // does not repeat; an unset limit never matches.
  if (!body.empty() && body[0] == kBlockWriteCommand &&
      ++blockWrites_ == config_.faults.deafAfterBlockWrites) {
    deafMsLeft_ = config_.faults.deafForMs;
  }
}

bool LoaderModel::RefusalFaultStrikes(const Body& body) {
  if (config_.faults.refusedCommand == body[0]) return true;
  if (refusedAcksLeft_ > 0) {
    --refusedAcksLeft_;
    return true;
  }
  return false;
}

void LoaderModel::SendReadyText() {
  Send({{info_->readyText.begin(), info_->readyText.end()}, 0});
}

void LoaderModel::Record(ViolationKind kind, std::uint8_t command, std::uint32_t address) {
  violations_.push_back({kind, command, address});
}

}  // namespace isp::devsim
