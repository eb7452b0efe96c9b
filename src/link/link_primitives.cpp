#include <algorithm>
#include <array>

#include "common/hex_text.h"
#include "common/protocol_constants.h"
#include "devices/image_class.h"
#include "link/link.h"
#include "link/wire_form.h"

namespace isp {

namespace {

constexpr int kExecAttempts = 4;
constexpr int kResyncAttempts = 4;
constexpr int kDrainReads = 65536;
constexpr std::uint32_t kResyncWaitMs = 1200;
constexpr std::uint32_t kQuietMs = 1200;
constexpr std::uint32_t kGatewaySettleMs = 125;
constexpr std::uint8_t kAcknowledge = '+';

constexpr int kResyncPreambles = 3;

constexpr std::uint8_t kWakeByte = 0xFF;
constexpr std::size_t kWakeLength = 8;
constexpr std::uint16_t kWakeGapMs = 200;

constexpr char kRetryQuestion[] = "Error - try again ?";
// What the run reports when an unattended bound ended a command or a wait.
constexpr char kRetryAnswerBound[] = "Yes answer to \"Error - try again ?\"";
constexpr char kRetryAnswersBound[] = "Yes answers to \"Error - try again ?\"";
constexpr char kQuietWaitBound[] = "ms waiting for a quiet line";

constexpr std::uint8_t kTimingCountdownCommand = 0x8A;
const ShortStr kTimingFixedCommand = {'Z', 0x08};

std::string RetryQuestion(ImageClass c, const std::string& errorText) {
  return ClassInfo(c).listsFailedReplies ? std::string(kRetryQuestion) + "\n\n" + errorText
                                         : kRetryQuestion;
}

}  // namespace

WaitEnd Link::ISPexec(const ShortStr& cmd, bool longWait) {
  int sends = 0;
  for (int answers = 0;; ++answers) {
    std::string errorText = "Errors:";
    if (SendCycle(cmd, longWait, errorText, sends) == WaitEnd::kDone) return WaitEnd::kDone;
    const bool outOfAnswers = Unattended() && answers >= settings_.bounds.retryAnswers;
    // Asked also when Stop ended the attempts; the answer then only decides
    // whether the run counts as stopped. Once the program is ending nobody
    // is asked: the answer is Yes until the bound, so that a run that must
    // finish (writing, restarting) gets every chance the bounds give it. The
    // same holds for a question that the end request closed.
    if (outOfAnswers) {
      // A failure the run reports by its bound, not a stop by the operator,
      // and no time-out either.
      NoteBound({static_cast<std::uint32_t>(answers), kRetryAnswerBound, kRetryAnswersBound});
      control_.Disarm();
      control_.Abort();
    } else if (!control_.EndRequested() &&
               !operator_.AskUser(RetryQuestion(settings_.target.imageClass, errorText),
                                  AskKind::kConfirmation) &&
               !control_.EndRequested()) {
      control_.Stop();
    }
    // Stale replies must not satisfy the next attempt.
    std::uint8_t stale = 0;
    for (int i = 0; i < kDrainReads; ++i) ISPread(stale);
    if (control_.Aborted()) return WaitEnd::kAborted;
  }
}

WaitEnd Link::SendCycle(const ShortStr& cmd, bool longWait, std::string& errorText, int& sends) {
  const ImageClassInfo& info = ClassInfo(settings_.target.imageClass);
  const std::uint32_t waitMs = longWait ? info.longWaitMs : info.shortWaitMs;
  const bool showProgress = longWait && info.longWaitShowsProgress;
  for (int attempt = 0; attempt < kExecAttempts; ++attempt) {
    if (attempt > 0 && ISPresync() == WaitEnd::kAborted) return WaitEnd::kAborted;
    if (sends++ > 0) ++commandRetries_;
    ISPcommand(cmd);
    const WaitEnd end = AwaitAcknowledge(waitMs, showProgress, errorText);
    if (end != WaitEnd::kTimedOut) return end;
  }
  return WaitEnd::kTimedOut;
}

WaitEnd Link::AwaitAcknowledge(std::uint32_t waitMs, bool showProgress, std::string& heard) {
  const auto showProgressOfWait = [&] {
    if (!showProgress) return;
    progress_.Progress(static_cast<std::int32_t>(waitMs - control_.RemainingMs()),
                       static_cast<std::int32_t>(waitMs));
  };
  control_.Arm(waitMs);
  showProgressOfWait();
  // Only the loader's "+" ends the attempt before its wait does. Any other
  // byte, a "?" included, may be noise with the loader's own reply still to
  // come: an erase or a block write answers seconds later. Ending the attempt
  // there would leave that "+" on the line for the re-synchronisation to take
  // as its answer, and every later reply would be read one late. So the wait
  // listens on to its own end, which is also how long the loader may take.
  std::uint8_t reply = 0;
  return WaitUntil([&] {
    if (ISPread(reply)) {
      heard += " 0x" + ByteToHex(reply).str();
      if (reply == kAcknowledge) return true;
    }
    // Shown only while the wait goes on.
    if (control_.AboveFloor()) showProgressOfWait();
    return false;
  });
}

WaitEnd Link::ISPresync() {
  const auto& preambleBytes = protocol::kResyncPreamble;
  const ShortStr preamble = ShortStr::FromBytes(preambleBytes.data(), preambleBytes.size());
  WaitEnd end = WaitEnd::kTimedOut;
  int attempts = 0;
  do {
    cipher.on = false;
    for (int i = 0; i < kResyncPreambles && end != WaitEnd::kAborted; ++i) {
      ISPsend(preamble, 0);
      if (IsGatewayDevice(settings_.target.deviceType)) end = Pause(kGatewaySettleMs);
    }
    if (end == WaitEnd::kAborted) break;
    // Each attempt announces a further advanced state, in the clear.
    cipher.state += protocol::kResyncAdvance;
    ISPcommand({protocol::kResyncCommand, cipher.StateByte(0), cipher.StateByte(1),
                cipher.StateByte(2), cipher.StateByte(3)});
    std::string heard;  // reported by the command that follows, not here
    end = AwaitAcknowledge(kResyncWaitMs, false, heard);
    ++attempts;
  } while (end == WaitEnd::kTimedOut && attempts < kResyncAttempts);
  cipher.on = true;
  return end;
}

WaitEnd Link::ISPtiming(std::uint16_t count) {
  const TimingForm form = ClassInfo(settings_.target.imageClass).timing;
  if (form == TimingForm::kNone) return WaitEnd::kDone;
  if (settings_.clock24) count = static_cast<std::uint16_t>(count * 2);
  if (form == TimingForm::kFixed) return ISPexec(kTimingFixedCommand, false);
  const auto word = static_cast<std::uint16_t>(0x10000 - count);  // counts up to the wrap
  return ISPexec({kTimingCountdownCommand, static_cast<std::uint8_t>(word),
                  static_cast<std::uint8_t>(word >> 8)},
                 false);
}

WaitEnd Link::ISPquiet() {
  const std::uint32_t start = host_.TickCount();
  const WaitEnd end = WaitUntil(kQuietMs, [&] {
    std::uint8_t discarded = 0;
    if (ISPread(discarded)) control_.Arm(kQuietMs);
    const std::uint32_t boundMs = settings_.bounds.quietWaitMs;
    if (Unattended() && host_.TickCount() - start >= boundMs) {
      NoteBound({boundMs, kQuietWaitBound, kQuietWaitBound});
      control_.RunOut();
    }
    return false;
  });
  // Its countdown ran down to the floor without a byte: the line is quiet.
  return end == WaitEnd::kTimedOut ? WaitEnd::kDone : end;
}

WaitEnd Link::ISPrecover() {
  if (ISPquiet() == WaitEnd::kAborted) return WaitEnd::kAborted;
  return ISPresync() == WaitEnd::kAborted ? WaitEnd::kAborted : WaitEnd::kDone;
}

void Link::ISPwake() {
  ShortStr burst;
  for (std::size_t i = 0; i < kWakeLength; ++i) burst.Append(kWakeByte);
  ISPsend(burst, kWakeGapMs);
}

}  // namespace isp
