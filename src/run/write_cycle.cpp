#include "run/write_cycle.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "devices/device_entry_table.h"
#include "link/compare.h"
#include "run/decision.h"
#include "run/device_restart.h"
#include "run/programming_run_replies.h"

namespace isp {

namespace {

constexpr int kOptionReadAttempts = 3;
// Reads of the option bytes in one pass: unprotect, write, and one more to
// see them right. A device that never takes them would otherwise be asked
// for ever, with no Stop on offer.
constexpr int kOptionReads = 4;
constexpr std::size_t kOptionReplyLength = 17;
constexpr std::size_t kOptionReplyChecked = 15;
constexpr std::uint8_t kOptionRead = '5';
constexpr std::uint8_t kUnprotected = 0xAA;
const ShortStr kUnprotect = {0x34, kUnprotected};
constexpr std::uint8_t kWriteOptions = 0x33;
// Ends the work on the option bytes of C8, C32 and C130 after a verification.
const ShortStr kOptionsDone = {'2'};

// Family-B option registers: the read, and the commands that set each
// register to what the programs need, for loaders from 2.00 and before.
struct RegisterCommands {
  std::uint8_t read;
  std::size_t replyLength;
  std::array<std::uint8_t, 3> set;
};
constexpr RegisterCommands kRegisters200 = {0xA0, 3, {0xA1, 0xA2, 0xA3}};
constexpr RegisterCommands kRegistersOld = {0xB1, 2, {0xB2, 0xA2, 0xB3}};
// A loader before 2.00 reports the first and the third register; the second
// then counts as right.
constexpr std::uint8_t kSecondRegisterAssumed = 0xF8;

// The flash mode of the types that switch it around the erase and back after
// the programming, each followed by a pause.
const ShortStr kFlashModeErase = {0x1D, 0x12};
const ShortStr kFlashModeNormal = {0x1D, 0x00};
constexpr std::uint32_t kAfterEraseModeMs = 175;
constexpr std::uint32_t kAfterNormalModeMs = 800;

const ShortStr kErase = {'k'};
constexpr std::uint16_t kEraseTiming = 15000;
constexpr std::uint16_t kSecondEraseTiming = 14000;
constexpr std::uint8_t kBlankCheck = 0x95;
constexpr std::uint8_t kBlankProgress = '.';
constexpr std::uint8_t kBlankDone = '+';
constexpr std::int32_t kBlankCheckTotal = 8192;
constexpr std::uint16_t kReadTiming = 5;
constexpr std::uint8_t kBlockWrite = '#';
constexpr std::uint16_t kProgrammingTiming = 56;
constexpr std::uint8_t kErased = 0xFF;

// Command 0x31 with two address-and-value triples: the unlock sequence of one
// of the microcontroller's unlock registers.
ShortStr UnlockTriples(std::uint16_t reg, const std::array<std::uint8_t, 2>& keys) {
  const auto high = static_cast<std::uint8_t>(reg >> 8);
  const auto low = static_cast<std::uint8_t>(reg);
  return ShortStr{0x31, high, low, keys[0], high, low, keys[1]};
}

class WriteCycleRun {
 public:
  WriteCycleRun(RunContext& context, RunState& state)
      : c_(context),
        s_(state),
        link_(context.link),
        events_(context.events),
        info_(context.program.ClassRow()),
        row_(DeviceEntryOrEmpty(context.program.devType)),
        image_(context.program.imageBuf) {}

  WriteEnd Run() {
    int passes = 0;
    for (;;) {
      if (passes >= c_.limits.writePasses) {
        // An operator decides whether to go on. Where nobody answers
        // (automation, --yes, the program ending) the bound ends the run,
        // also when an end request closed the question.
        const bool yes =
            !link_.Unattended() && c_.op.AskUser("Error - try again ?", AskKind::kConfirmation);
        // Read after the question: an end request may have closed it.
        const bool unattended = link_.Unattended();
        if (!yes || unattended) {
          if (unattended) {
            link_.NoteBound({static_cast<std::uint32_t>(passes), "write pass", "write passes"});
          }
          link_.control().Stop();
          return WriteEnd::kEndRun;
        }
        passes = 0;
      }
      ++passes;
      switch (Pass()) {
        case PassEnd::kAgain:
          continue;
        case PassEnd::kEndRun:
          return WriteEnd::kEndRun;
        case PassEnd::kRestartRun:
          return WriteEnd::kRestartRun;
        case PassEnd::kVerified:
          return WriteEnd::kVerified;
      }
    }
  }

 private:
  enum class PassEnd : std::uint8_t { kAgain, kEndRun, kRestartRun, kVerified };
  // Nothing: the pass goes on.
  using StepEnd = std::optional<PassEnd>;

  // The command acknowledged; false when the run was aborted.
  bool Exec(const ShortStr& command, bool longWait = false) {
    return link_.ISPexec(command, longWait) == WaitEnd::kDone;
  }
  // The loader's timing command; false when the run was aborted.
  bool Timing(std::uint16_t count) { return link_.ISPtiming(count) == WaitEnd::kDone; }

  PassEnd Pass() {
    s_.writeStarted = true;
    link_.control().EnterPhase(RunPhase::kWriting);
    link_.control().ClearStop();
    c_.window.AllDisable(true);
    c_.window.DisableWindow();
    if (info_.HasOptionBytes()) {
      if (const StepEnd end = OptionBytes()) return *end;
    }
    if (info_.optionRegisters == OptionRegisters::kFamilyB && !FamilyBRegisters()) {
      return PassEnd::kEndRun;
    }
    if (!Erase()) return PassEnd::kEndRun;
    if (const StepEnd end = BlankCheck()) return *end;
    if (!Program()) return PassEnd::kEndRun;
    return Verify();
  }

  // Option bytes of C8, C32 and C130: the 17-byte reply is the protection
  // byte, each option byte with its complement, and a check over the first
  // fifteen.
  bool ReadOptionBytes(Reply& reply) {
    const PackageSettings& settings = c_.SettingsInForce();
    for (int attempt = 0; attempt < kOptionReadAttempts; ++attempt) {
      link_.ISPcommand({kOptionRead});
      reply = ReadReply(link_, kOptionReplyLength);
      if (reply.aborted) return false;
      TwoByteCheck check(settings.tailSeedA, settings.tailSeedB);
      check.Add(reply.bytes.data(), std::min(reply.bytes.size(), kOptionReplyChecked));
      if (reply.inTime && reply[15] == check.a && reply[16] == check.b) return true;
    }
    return false;
  }

  StepEnd OptionBytes() {
    events_.StepBegun(StepKind::kOptionRegisters, "Option registers");
    if (!Exec(UnlockTriples(protocol::kDataUnlockRegister, protocol::kDataUnlockKeys)) ||
        !Exec(UnlockTriples(protocol::kProgramUnlockRegister, protocol::kProgramUnlockKeys))) {
      return PassEnd::kEndRun;
    }
    const std::uint8_t* wanted = image_.data() + info_.optionBytesOffset;
    for (int reads = 0; reads < kOptionReads; ++reads) {
      Reply r;
      if (!ReadOptionBytes(r)) return PassEnd::kEndRun;
      if (r[0] != kUnprotected) {
        if (!Exec(kUnprotect)) return PassEnd::kEndRun;
        s_.unprotected = true;
        ShowOk(events_, "protected");
        events_.StepBegun(StepKind::kOptionRegisters, "");
        continue;
      }
      bool mismatch = false;
      for (int i = 0; i < info_.optionBytesCompared; ++i) {
        const std::uint8_t value = r[1 + 2 * static_cast<std::size_t>(i)];
        const std::uint8_t complement = r[2 + 2 * static_cast<std::size_t>(i)];
        if (complement != static_cast<std::uint8_t>(~value) || value != wanted[i]) mismatch = true;
      }
      if (!mismatch) {
        ShowOk(events_);
        return std::nullopt;
      }
      if (!s_.unprotected) {
        // Not lifted in this run: reported, and left as they are.
        ShowError(events_);
        return std::nullopt;
      }
      const std::uint8_t firstBefore = r[1];
      ShortStr write{kWriteOptions};
      for (int i = 0; i < kOptionByteCount; ++i) {
        write += wanted[i];
        write += static_cast<std::uint8_t>(~wanted[i]);
      }
      if (!Exec(write)) return PassEnd::kEndRun;
      ShowOk(events_, "written");
      if (firstBefore > wanted[0]) return RestartForNewOptions();
      events_.StepBegun(StepKind::kOptionRegisters, "");
    }
    ShowError(events_);
    ShowBound(events_, kOptionReads, "option byte read", "option byte reads");
    return PassEnd::kEndRun;
  }

  // The device takes the lowered option bytes only when it starts again, and
  // the run's next entry needs it out of its loader: its application listens
  // at its own speed however fast the loader had become, and the operator's
  // power cycle (restart mode) starts it from there too.
  PassEnd RestartForNewOptions() {
    if (!RestartDevice(link_, events_, c_.program.devType)) return PassEnd::kEndRun;
    c_.op.AskUser("Programming must restart in order to unprotect device.", AskKind::kInformation);
    return PassEnd::kRestartRun;
  }

  // Option registers of B52 and B248.
  bool FamilyBRegisters() {
    events_.StepBegun(StepKind::kOptionRegisters, "Option registers");
    const RegisterCommands& commands =
        LoaderAtLeast(s_.loaderVersion, "200") ? kRegisters200 : kRegistersOld;
    Reply r;
    bool read = false;
    for (int attempt = 0; attempt < kOptionReadAttempts && !read; ++attempt) {
      link_.ISPcommand({commands.read});
      r = ReadReply(link_, commands.replyLength);
      if (r.aborted) return false;
      read = r.inTime;
    }
    if (!read) return false;
    const std::array<std::uint8_t, 3> registers =
        commands.replyLength == 3 ? std::array{r[0], r[1], r[2]}
                                  : std::array{r[0], kSecondRegisterAssumed, r[1]};
    if (!info_.neededRegisters) {
      // A class whose registers no program names: nothing to compare them with.
      ShowError(events_);
      return false;
    }
    const auto needed = *info_.neededRegisters;
    if (registers != needed) {
      if (!s_.flashUnlocked) {
        if (!Exec(CommandOf(protocol::kFlashKeyFirstLsb)) ||
            !Exec(CommandOf(protocol::kFlashKeySecondLsb))) {
          return false;
        }
        s_.flashUnlocked = true;
      }
      for (std::size_t i = 0; i < registers.size(); ++i) {
        if (registers[i] != needed[i] && !Exec({commands.set[i]})) return false;
      }
      ShowOk(events_, "protected");
      events_.StepBegun(StepKind::kOptionRegisters, "");
    }
    ShowOk(events_);
    return true;
  }

  bool Erase() {
    events_.StepBegun(StepKind::kErase, "Erasing");
    if (link_.ISPresync() == WaitEnd::kAborted) return false;
    switch (info_.eraseKeys) {
      case EraseKeys::kNone:
        break;
      case EraseKeys::kMsbFirst:
        if (!Exec(CommandOf(protocol::kFlashKeyFirstMsb)) ||
            !Exec(CommandOf(protocol::kFlashKeySecondMsb))) {
          return false;
        }
        break;
      case EraseKeys::kLsbFirst:
        if (!Exec(CommandOf(protocol::kFlashKeyFirstLsb)) ||
            !Exec(CommandOf(protocol::kFlashKeySecondLsb))) {
          return false;
        }
        s_.flashUnlocked = true;
        break;
      case EraseKeys::kFamilyD:
        if (!Exec(CommandOf(protocol::kFlashKeyFirstD)) ||
            !Exec(CommandOf(protocol::kFlashKeySecondD))) {
          return false;
        }
        break;
    }
    if (row_.flashModeAroundWrite) {
      if (!Exec(kFlashModeErase) || link_.Pause(kAfterEraseModeMs) == WaitEnd::kAborted) {
        return false;
      }
    }
    if (!Timing(kEraseTiming) || !Exec(kErase, true)) return false;
    if (info_.family == 'A') {
      // A family-A loader erases one half of its flash per command.
      if (!Timing(kSecondEraseTiming) || !Exec(kErase, true)) return false;
    }
    ShowOk(events_);
    return true;
  }

  // The loader reports "." as it goes and "+" when all is blank; silence or
  // anything else means a cell that did not erase.
  StepEnd BlankCheck() {
    events_.StepBegun(StepKind::kBlankCheck, "Blank checking");
    if (!Timing(kReadTiming)) return PassEnd::kEndRun;
    link_.ISPcommand({kBlankCheck});
    std::int32_t progress = 0;
    for (bool done = false; !done;) {
      const Reply r = ReadReply(link_, 1);
      if (r.aborted) return PassEnd::kEndRun;
      if (r.inTime && r[0] == kBlankProgress) {
        progress += info_.blankCheckStep;
      } else if (r.inTime && r[0] == kBlankDone) {
        progress = 0;
        done = true;
      } else {
        return link_.ISPquiet() == WaitEnd::kAborted ? PassEnd::kEndRun : PassEnd::kAgain;
      }
      events_.Progress(progress, kBlankCheckTotal);
    }
    ShowOk(events_);
    return std::nullopt;
  }

  bool Program() {
    events_.StepBegun(StepKind::kProgramming, "Programming");
    if (!Timing(kProgrammingTiming)) return false;
    // The classes with option bytes are written whole, and the types whose
    // row says so; the others skip blocks that are already erased.
    const bool everyBlock = info_.HasOptionBytes() || row_.writesEveryBlock;
    const int last = info_.blocks - 1;
    for (int block = info_.firstBlock; block <= last; ++block) {
      const auto data = image_.begin() + static_cast<std::ptrdiff_t>(block) * kBlockSize;
      if (everyBlock ||
          std::any_of(data, data + kBlockSize, [](std::uint8_t b) { return b != kErased; })) {
        ShortStr command{kBlockWrite};
        for (std::uint8_t b : BlockAddressBytes(info_, block)) command += b;
        command += ShortStr::FromBytes(&*data, kBlockSize);
        if (!Exec(command)) return false;
        s_.bytesWritten += kBlockSize;
      }
      events_.Progress(block, last);
    }
    if (row_.flashModeAroundWrite) {
      if (!Exec(kFlashModeNormal) || link_.Pause(kAfterNormalModeMs) == WaitEnd::kAborted) {
        return false;
      }
    }
    ShowOk(events_);
    return true;
  }

  PassEnd Verify() {
    const ComparisonResult result =
        Compare_uP(link_, events_, image_, {"Verifying", true, c_.limits.comparePasses});
    if (result.aborted) return PassEnd::kEndRun;
    if (!result.complete) {
      ShowError(events_);
      return PassEnd::kAgain;
    }
    if (info_.HasOptionBytes() && !Exec(kOptionsDone)) return PassEnd::kEndRun;
    ShowOk(events_);
    s_.verified = true;
    return PassEnd::kVerified;
  }

  RunContext& c_;
  RunState& s_;
  Link& link_;
  RunEvents& events_;
  const ImageClassInfo& info_;
  const DeviceEntry& row_;
  const std::vector<std::uint8_t>& image_;
};

}  // namespace

WriteEnd WriteCycle(RunContext& context, RunState& state) {
  return WriteCycleRun(context, state).Run();
}

}  // namespace isp
