#include "run/identification.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string>

#include "common/hex_text.h"
#include "common/protocol_constants.h"
#include "devices/device_catalogue.h"
#include "devices/device_entry_table.h"
#include "link/compare.h"
#include "package/identification.h"
#include "package/module_update.h"
#include "package/test_mode.h"
#include "run/decision.h"
#include "run/programming_run_replies.h"

namespace isp {

namespace {

constexpr int kVersionAttempts = 3;
constexpr int kRegisterAttempts = 3;
constexpr int kSpeedAttempts = 4;
// From this attempt on the speed request goes out at the new speed: the
// loader may have switched already and only its "+" got lost.
constexpr int kSpeedAttemptAtNewSpeed = 2;

constexpr std::uint8_t kVersionRequest = 'Y';
constexpr std::uint8_t kDescriptionRequest = 'W';
constexpr std::uint8_t kSpeedRequest = ':';
constexpr std::uint8_t kAcknowledge = '+';
constexpr std::uint8_t kDescriptionCheckBase = 13;
constexpr std::size_t kDescriptionLength = kHeaderSize;
// The signature request of the last block, whose check is the tail check of
// a family-A image (its loader decodes only the address bits it has).
const ShortStr kTailCheckRequest = {0x4C, 0x80, 0xFF};
constexpr std::uint16_t kTimingCount = 5;

// The family-C option registers and the values the programs need.
const ShortStr kRegisterSelect1 = {0x38, 0x56};
const ShortStr kRegisterSelect2 = {0x36, 0xAE};
constexpr std::uint8_t kRegisterRead = '5';
constexpr std::uint8_t kRegister1 = 0x05;
constexpr std::array<std::uint8_t, 2> kRegister2 = {0xAE, 0xA6};
constexpr std::uint8_t kRegister3 = 0x82;

std::uint8_t Sum(const std::uint8_t* bytes, std::size_t n) {
  return static_cast<std::uint8_t>(std::accumulate(bytes, bytes + n, 0u));
}

// A description reply: 64 bytes and their check, all in time. The check wraps
// like every byte sum of the protocol.
bool GoodDescription(const Reply& r) {
  if (!r.inTime || r.bytes.size() <= kDescriptionLength) return false;
  const auto check =
      static_cast<std::uint8_t>(kDescriptionCheckBase + Sum(r.bytes.data(), kDescriptionLength));
  return r[kDescriptionLength] == check;
}

class Identification {
 public:
  Identification(RunContext& context, RunState& state)
      : c_(context), s_(state), link_(context.link), events_(context.events) {}

  Decision Run() {
    // The ISP-module update below replaces the loaded program; the language
    // rule still judges the program the run is for.
    packageDesc_ = c_.program.progDesc;
    packageLang_ = c_.program.progLang;
    if (!RaiseFirstSpeed() || !ReadLoaderVersion()) return Decision::kEndRun;
    if (!oldLoader_ && (!CheckExchange() || !FamilyCRegisters())) return Decision::kEndRun;
    link_.SetClock24(true);
    if (!ReadDescription()) return Decision::kEndRun;
    events_.DeviceIdentified(FactsOf(s_.devDesc, c_.program.devType, s_.loaderVersion));
    ShowVersions();
    if (c_.program.is24MHz == s_.devIs24MHz) link_.SetClock24(c_.program.is24MHz);

    if (Conflict()) return Decided(RunDecision::kVersionsConflict, Decision::kEndSequence);
    if (Downgrade()) return Decided(RunDecision::kOlderDeclined, Decision::kEndSequence);
    if (!SpeedIncrease()) return Decision::kEndRun;
    if (const auto end = ModuleUpdate()) return *end;
    if (const auto end = SameOrDifferent()) return *end;
    if (!OperatorAgrees()) return Decided(RunDecision::kWriteDeclined, Decision::kEndSequence);
    return LanguageDecision();
  }

  // The decision taken, once the run has taken one.
  std::optional<RunDecision> Taken() const { return taken_; }

 private:
  // Nothing: the decision goes on.
  using Outcome = std::optional<Decision>;

  Decision Decided(RunDecision taken, Decision decision) {
    taken_ = taken;
    return decision;
  }

  const ImageClassInfo& Info() const { return c_.program.ClassRow(); }
  const DeviceEntry* Row() const { return FindDeviceEntry(c_.program.devType); }
  bool Automatic() const { return c_.session.autoMode; }
  // A bound of repetitions that has none of its own, where nobody watches.
  bool BoundReached(int reads) const {
    return link_.Unattended() && reads >= c_.limits.descriptionReads;
  }
  // Before a request is repeated after a reply that did not come right; false
  // when the run was aborted.
  bool RecoverBeforeRetry(int attempt) {
    return attempt == 0 || link_.ISPrecover() != WaitEnd::kAborted;
  }

  // The command acknowledged; false when the run was aborted.
  bool Exec(const ShortStr& command) { return link_.ISPexec(command, false) == WaitEnd::kDone; }

  bool RaiseFirstSpeed() {
    const DeviceEntry* row = Row();
    if (c_.session.portOptions.slowMode || row == nullptr || !row->firstSpeedUp) return true;
    const FirstSpeedUp& step = *row->firstSpeedUp;
    events_.StepBegun(StepKind::kSpeedIncrease, std::string(step.line));
    if (!Exec(CommandOf(step.command))) return false;
    link_.line().RSinit(step.divisor, 'N');
    link_.RSclear(0);
    // Stop may come while the line is cleared, which lets the window work.
    if (link_.control().Aborted()) return false;
    ShowOk(events_);
    return true;
  }

  // The loader's version: "v", digit, ".", digit, digit and a check byte; or the fixed
  // reply of the old loaders, which carries no version.
  bool ReadLoaderVersion() {
    events_.StepBegun(StepKind::kLoaderVersion, "ISP module version");
    for (int attempt = 0; attempt < kVersionAttempts; ++attempt) {
      if (!RecoverBeforeRetry(attempt)) return false;
      link_.ISPcommand({kVersionRequest});
      link_.control().Arm(kRunReplyWaitMs);
      std::array<std::uint8_t, 6> b{};
      bool allCame = true;
      bool aborted = false;
      const auto take = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          const WaitEnd end = link_.WaitForByte(b[i]);
          allCame = allCame && end == WaitEnd::kDone;
          aborted = aborted || end == WaitEnd::kAborted;
        }
      };
      take(0, 4);
      const auto& fixed = protocol::kOldVersionReply;
      if (allCame && link_.control().AboveFloor() &&
          std::equal(fixed.begin(), fixed.end(), b.begin())) {
        b[0] = '-';
        link_.control().Disarm();  // the remaining reads end at once
      }
      take(4, 6);
      if (aborted) return false;
      const bool inTime = allCame && link_.control().AboveFloor();

      if (b[0] == '-' && !inTime) {
        ShowError(events_, "unknown");
        s_.loaderVersion = "000";
        oldLoader_ = true;
        return true;
      }
      if (b[0] == 'v' && b[2] == '.' && b[5] == Sum(b.data(), 5) && inTime) {
        s_.loaderVersion = {static_cast<char>(b[1]), static_cast<char>(b[3]),
                            static_cast<char>(b[4])};
        ShowOk(events_, std::string{static_cast<char>(b[1]), '.', static_cast<char>(b[3]),
                                    static_cast<char>(b[4])});
        return true;
      }
    }
    return false;
  }

  // Family-A loaders from 1.03 want eight bytes of the class's sum
  // and then their complements.
  bool CheckExchange() {
    if (!Info().checkExchangeSum || !LoaderAtLeast(s_.loaderVersion, "103")) return true;
    const std::uint8_t sum = *Info().checkExchangeSum;
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 7; ++i) {
      bytes[i] = static_cast<std::uint8_t>(link_.host().Random(256));
    }
    bytes[7] = static_cast<std::uint8_t>(sum - Sum(bytes.data(), 7));
    ShortStr open{'('};
    ShortStr close{'T'};
    for (std::uint8_t b : bytes) {
      open += b;
      close += static_cast<std::uint8_t>(~b);
    }
    return Exec(open) && Exec(close);
  }

  // The option registers of C28 and C56 must already hold what the
  // program needs; the run cannot change them.
  bool FamilyCRegisters() {
    if (Info().optionRegisters != OptionRegisters::kFamilyC) return true;
    if (!Exec(kRegisterSelect1) || !Exec(kRegisterSelect2)) return false;
    events_.StepBegun(StepKind::kOptionRegisters, "Option registers");
    for (int attempt = 0; attempt < kRegisterAttempts; ++attempt) {
      if (!RecoverBeforeRetry(attempt)) return false;
      link_.ISPcommand({kRegisterRead});
      const Reply r = ReadReply(link_, 3);
      if (r.aborted) return false;
      if (!r.inTime) continue;
      const bool good = r[0] == kRegister1 &&
                        std::find(kRegister2.begin(), kRegister2.end(), r[1]) != kRegister2.end() &&
                        r[2] == kRegister3;
      if (good) {
        ShowOk(events_);
        return true;
      }
      ShowError(events_, "(0x" + ByteToHex(r[0]).str() + ", 0x" + ByteToHex(r[1]).str() + ", 0x" +
                             ByteToHex(r[2]).str() + ")  ?");
      link_.control().Disarm();  // a wrong answer, not a time-out
      return false;
    }
    return false;
  }

  // The device's description; family A identifies a header-less
  // program by the check of its last block.
  bool ReadDescription() {
    if (Info().family == 'A') return ReadFamilyADescription();
    const auto header = ReadDescriptionBytes(false);
    if (!header) return false;
    ParseHeader(*header, s_.devDesc, s_.devLang);
    return true;
  }

  // Asks for the 64 description bytes until a good reply comes; nothing when
  // the run was stopped or the automation's bound was reached.
  std::optional<ShortStr> ReadDescriptionBytes(bool withTiming) {
    for (int reads = 0;; ++reads) {
      if (BoundReached(reads)) {
        ShowBound(events_, reads, "description read", "description reads");
        return std::nullopt;
      }
      if (!RecoverBeforeRetry(reads)) return std::nullopt;
      if (withTiming && link_.ISPtiming(kTimingCount) == WaitEnd::kAborted) return std::nullopt;
      link_.ISPcommand({kDescriptionRequest});
      const Reply r = ReadReply(link_, kDescriptionLength + 1);
      if (r.aborted) return std::nullopt;
      if (GoodDescription(r)) return ShortStr::FromBytes(r.bytes.data(), kDescriptionLength);
    }
  }

  bool ReadFamilyADescription() {
    ShortStr header;
    if (LoaderAtLeast(s_.loaderVersion, "106")) {
      const auto read = ReadDescriptionBytes(true);
      if (!read) return false;
      header = *read;
    }
    for (int reads = 0;; ++reads) {
      if (BoundReached(reads)) {
        ShowBound(events_, reads, "tail check read", "tail check reads");
        return false;
      }
      if (!RecoverBeforeRetry(reads)) return false;
      if (link_.ISPtiming(kTimingCount) == WaitEnd::kAborted) return false;
      link_.ISPcommand(kTailCheckRequest);
      const Reply r = ReadReply(link_, 4);
      if (r.aborted) return false;
      const bool oneComplement =
          r[2] == static_cast<std::uint8_t>(~r[0]) || r[3] == static_cast<std::uint8_t>(~r[1]);
      if (r.inTime && oneComplement) {
        IdentifyByCheck(header, static_cast<std::uint16_t>(r[0] << 8 | r[1]), s_.devDesc,
                        s_.devLang, s_.devIs24MHz);
        return true;
      }
    }
  }

  void ShowVersions() {
    const VersionLines lines = ShownVersions(s_.devDesc, c_.program.progDesc);
    events_.StepBegun(StepKind::kHardwareVersion, "Program version in hardware");
    ShowOk(events_, lines.device);
    events_.StepBegun(StepKind::kFileVersion, "Program version in file");
    ShowOk(events_, lines.file);
  }

  // A program for another kind of device: true when the run must not write.
  bool Conflict() {
    const ConflictCheck check =
        CheckConflict(s_.devDesc, s_.devIs24MHz, c_.program.progDesc, c_.program.is24MHz);
    if (check.cardOverride) {
      events_.StepBegun(StepKind::kCardOverride, "Overriding card M14 by card M15 !!!");
    }
    if (!check.conflict || c_.program.overwriteMode) return false;
    std::uint8_t code = s_.devDesc.deviceType;
    ShortStr name;
    DeviceName(code, name);
    events_.StepBegun(StepKind::kHardwareName, "Hardware");
    events_.Outcome(Verdict::kCause, name.str());
    ShowVerdict(events_, "Versions conflict !!!");
    return true;
  }

  // A downgrade: true when the operator declined it. Asked in
  // automation too, except with FULLAUTODEFAULT.
  bool Downgrade() {
    const DescKind dK = s_.devDesc.kind;
    if (dK != DescKind::kVersionOnly && dK != DescKind::kHeaderText) return false;
    if (c_.session.autoDefault && c_.session.autoQuit) return false;
    if (!FileIsOlder(s_.devDesc, c_.program.progDesc, s_.loaderVersion)) return false;
    s_.fileOlder = true;
    return !c_.op.AskUser("File version is older than device version.\n\nContinue ?",
                          AskKind::kWarning);
  }

  // The family's fast line speed, from loader 1.06 on.
  bool SpeedIncrease() {
    const DeviceEntry* row = Row();
    if (c_.session.portOptions.slowMode || !LoaderAtLeast(s_.loaderVersion, "106") ||
        row == nullptr || !row->fastSpeed || row->fastSpeed->word == s_.entry.entryWord) {
      return true;
    }
    const FastSpeed fast = *row->fastSpeed;
    events_.StepBegun(StepKind::kSpeedIncrease, "Increase RS speed");
    bool acknowledged = false;
    for (int attempt = 0; attempt < kSpeedAttempts && !acknowledged; ++attempt) {
      if (attempt == kSpeedAttemptAtNewSpeed) link_.line().RSinit(fast.divisor, 'N');
      link_.ISPcommand({kSpeedRequest, static_cast<std::uint8_t>(fast.word),
                        static_cast<std::uint8_t>(fast.word >> 8)});
      const Reply r = ReadReply(link_, 1);
      if (r.aborted) return false;
      acknowledged = !r.bytes.empty() && r[0] == kAcknowledge;
      // About a second of silence before the next try.
      if (!acknowledged &&
          link_.WaitUntil(kRunReplyWaitMs, [] { return false; }) == WaitEnd::kAborted) {
        return false;
      }
    }
    if (!acknowledged) return false;
    link_.line().RSinit(fast.divisor, 'N');
    ShowOk(events_);
    return true;
  }

  // A GSM module whose loader is older than its row says first gets the
  // ISP-module update, in place of the package program.
  Outcome ModuleUpdate() {
    const DeviceEntry* row = Row();
    if (row == nullptr || row->moduleUpdateBelow.empty() ||
        LoaderAtLeast(s_.loaderVersion, row->moduleUpdateBelow)) {
      return std::nullopt;
    }
    if (s_.afterModuleUpdate) {
      // The update was written and the device restarted, yet its loader is
      // still the old one: writing it again would go round for ever.
      events_.StepBegun(StepKind::kModuleUpdate, "ISP module update");
      ShowError(events_);
      c_.session.exitCode = ExitCode::kNotCompleted;
      return Decided(RunDecision::kModuleUpdateFailed, Decision::kEndSequence);
    }
    switch (LoadModuleUpdate(c_.loader, c_.program)) {
      case ModuleUpdateLoad::kLoaded:
        break;
      case ModuleUpdateLoad::kMissing:
        ShowVerdict(events_, kModuleUpdateMissing);
        c_.session.exitCode = ExitCode::kNotCompleted;
        return Decided(RunDecision::kModuleUpdateMissing, Decision::kEndSequence);
      case ModuleUpdateLoad::kUnusable:
        // The package program is no longer loaded: the run cannot go on.
        events_.StepBegun(StepKind::kModuleUpdate, "ISP module update");
        ShowError(events_);
        c_.session.exitCode = ExitCode::kNotCompleted;
        return Decided(RunDecision::kModuleUpdateFailed, Decision::kEndSequence);
    }
    link_.Retarget({c_.program.devType, c_.program.imageClass});
    ShowVersions();
    s_.moduleUpdate = true;
    return std::nullopt;
  }

  // Compares the programs where their descriptions do not already differ.
  Outcome SameOrDifferent() {
    if (DiffersByDescription(s_.devDesc, c_.program.progDesc, s_.loaderVersion)) {
      return std::nullopt;
    }
    const ComparisonResult result =
        Compare_uP(link_, events_, c_.program.imageBuf,
                   {"Comparing", false, link_.Unattended() ? c_.limits.comparePasses : 0});
    if (result.aborted || result.passesRanOut) return Decision::kEndRun;
    if (result.same) {
      ShowOk(events_, "the same");
      c_.session.exitCode = ExitCode::kSame;
      return Decided(RunDecision::kSame, Decision::kEndSequence);
    }
    ShowOk(events_, "new");
    return std::nullopt;
  }

  // The programs differ: the operator is asked unless nobody is there.
  bool OperatorAgrees() {
    c_.session.exitCode = ExitCode::kNotCompleted;
    if (Automatic() || s_.afterModuleUpdate) return true;
    const auto question = QuestionBeforeWrite(s_.moduleUpdate, c_.program.devType, s_.devDesc,
                                              c_.program.progDesc, s_.fileOlder);
    return !question || c_.op.AskUser(*question, AskKind::kConfirmation);
  }

  // A program in another language only with the permission server's
  // consent, and only in test mode.
  Decision LanguageDecision() {
    const RunDecision write =
        s_.moduleUpdate ? RunDecision::kWriteModuleUpdate : RunDecision::kWrite;
    if (s_.devLang == kNoLanguage || s_.devLang == packageLang_) {
      return Decided(write, Decision::kWrite);
    }
    const PermissionOutcome outcome =
        TestModeOn(c_.SettingsInForce()) && c_.languagePermission
            ? c_.languagePermission(s_.devDesc, s_.devLang, packageDesc_, packageLang_)
            : PermissionOutcome::kRefused;
    switch (outcome) {
      case PermissionOutcome::kPermitted:
        return Decided(write, Decision::kWrite);
      case PermissionOutcome::kStopped:
        link_.control().Abort();
        return Decision::kEndRun;
      case PermissionOutcome::kRefused:
        break;
    }
    ShowVerdict(events_, "Language versions conflict !!!");
    return Decided(RunDecision::kLanguageConflict, Decision::kEndSequence);
  }

  RunContext& c_;
  RunState& s_;
  Link& link_;
  RunEvents& events_;
  bool oldLoader_ = false;
  std::optional<RunDecision> taken_;
  ProgramDescription packageDesc_;
  std::uint8_t packageLang_ = kNoLanguage;
};

}  // namespace

Decision IdentifyAndDecide(RunContext& context, RunState& state) {
  Identification identification(context, state);
  const Decision decision = identification.Run();
  if (const auto taken = identification.Taken()) context.events.DecisionTaken(*taken);
  return decision;
}

}  // namespace isp
