/*
 * Builds the table that decides which handler serves a command code for a given loader.
 * HandleFrame walks the rows in order and takes the first whose code matches the first body byte
 * and whose condition holds, so two rows may share a code only if their conditions do not overlap
 * or their order is meant. The last column lets the configured refusal faults answer in place of
 * the handler. The rows are built once and shared by all models, so the conditions take the model
 * as an argument and capture nothing.
 */
#include "common/protocol_constants.h"
#include "devsim/loader/loader_model.h"

namespace isp::devsim {

// Which command each loader knows. A command whose row does not apply to the
// class, version or device type is refused like an unknown one.
const std::vector<LoaderModel::CommandRow>& LoaderModel::Commands() {
  using M = LoaderModel;
  const Applies any = [](const M&) { return true; };
  // FlashOpen tests the same family and version before it demands the exchange. The two must
  // change together: a loader that demanded the exchange without knowing its commands would refuse
  // every erase and block write.
  const Applies checkExchange = [](const M& m) { return m.Family() == 'A' && m.Version() >= 103; };
  const Applies describes = [](const M& m) { return m.Family() != 'A' || m.Version() >= 106; };
  const Applies verifyLetter = [](const M& m) {
    // A device type may have no entry row, so the pointer is tested before the letter is read.
    return m.TypeRow() != nullptr && m.TypeRow()->verifyLetter == 'C';
  };
  // This and the next condition compare the same field with different codes, so a class knows at
  // most one of the two timing commands.
  const Applies cycleTiming = [](const M& m) { return m.rules_->timingCommand == 0x8A; };
  const Applies tickTiming = [](const M& m) { return m.rules_->timingCommand == 'Z'; };
  const Applies mode = [](const M& m) {
    return m.TypeRow() != nullptr && m.TypeRow()->flashModeAroundWrite;
  };
  const Applies keyCode28 = [](const M& m) {
    // A flash key begins with its own command code, and DoFlashKey compares the whole body with
    // the keys. The empty test must come first, since classes without keys have no byte 0 to read.
    return !m.rules_->firstKey.empty() && m.rules_->firstKey[0] == 0x28;
  };
  const Applies keyCode54 = [](const M& m) {
    return !m.rules_->secondKey.empty() && m.rules_->secondKey[0] == 0x54;
  };
  const Applies keyCodeCC = [](const M& m) {
    return !m.rules_->firstKey.empty() && m.rules_->firstKey[0] == 0xCC;
  };
  const Applies optionBytes = [](const M& m) {
    return m.rules_->options == OptionKind::kOptionBytes;
  };
  const Applies cRegisters = [](const M& m) {
    return m.rules_->options == OptionKind::kCRegisters;
  };
  const Applies optionRead = [](const M& m) {
    return m.rules_->options == OptionKind::kOptionBytes ||
           m.rules_->options == OptionKind::kCRegisters;
  };
  const Applies bRegisters = [](const M& m) {
    return m.rules_->options == OptionKind::kBRegisters;
  };
  const Applies bRegistersNew = [](const M& m) {
    // The version splits the register commands: version 200 reads with 0xA0 and version 199 with
    // 0xB1, while 0xA2 serves both.
    return m.rules_->options == OptionKind::kBRegisters && m.Version() >= 200;
  };
  const Applies bRegistersOld = [](const M& m) {
    return m.rules_->options == OptionKind::kBRegisters && m.Version() < 200;
  };

  // clang-format off
  static const std::vector<CommandRow> rows = {
    // code  applies         handler                 refusable
    {'Y',  any,            &M::DoVersion,          false},
    {'(',  checkExchange,  &M::DoCheckOpen,        true},
    {'T',  checkExchange,  &M::DoCheckClose,       true},
    {'W',  describes,      &M::DoDescribe,         false},
    {'L',  any,            &M::DoSignature,        false},
    {'C',  verifyLetter,   &M::DoSignature,        false},
    {':',  any,            &M::DoSpeed,            true},
    {0x8A, cycleTiming,    &M::DoTiming,           true},
    {'Z',  tickTiming,     &M::DoTiming,           true},
    {0x1D, mode,           &M::DoMode,             true},
    {0x28, keyCode28,      &M::DoFlashKey,         true},
    {0x54, keyCode54,      &M::DoFlashKey,         true},
    {0xCC, keyCodeCC,      &M::DoFlashKey,         true},
    {'k',  any,            &M::DoErase,            true},
    {0x95, any,            &M::DoBlankCheck,       false},
    {'#',  any,            &M::DoWrite,            true},
    {0x31, optionBytes,    &M::DoUnlock,           true},
    {'5',  optionRead,     &M::DoReadOptions,      false},
    {0x34, optionBytes,    &M::DoUnprotect,        true},
    {0x33, optionBytes,    &M::DoWriteOptions,     true},
    {'2',  optionBytes,    &M::DoFinish,           true},
    {0x38, cRegisters,     &M::DoSelectRegisters,  true},
    {0x36, cRegisters,     &M::DoSelectRegisters,  true},
    {0xA0, bRegistersNew,  &M::DoReadBRegisters,   false},
    {0xB1, bRegistersOld,  &M::DoReadBRegisters,   false},
    {0xA1, bRegistersNew,  &M::DoSetBRegister,     true},
    {0xB2, bRegistersOld,  &M::DoSetBRegister,     true},
    {0xA2, bRegisters,     &M::DoSetBRegister,     true},
    {0xA3, bRegistersNew,  &M::DoSetBRegister,     true},
    {0xB3, bRegistersOld,  &M::DoSetBRegister,     true},
    {protocol::kResyncCommand, any, &M::DoResync,  false},
    {0xF4, any,            &M::DoRestart,          true},
  };
  // clang-format on
  return rows;
}

}  // namespace isp::devsim
