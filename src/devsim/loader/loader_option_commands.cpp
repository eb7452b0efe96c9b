// Option bytes (C8, C32, C130) and option registers (C28, C56, B52, B248).
#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "devsim/loader/loader_model.h"

namespace isp::devsim {

namespace {

// The microcontroller's unlock registers and the key sequences its maker
// publishes: data memory (where the option bytes live) and program memory.
constexpr std::uint16_t kDataUnlockRegister = protocol::kDataUnlockRegister;
// An unlock needs both keys of a pair in this order, so swapping two of these constants would keep
// that memory locked.
constexpr std::uint8_t kDataKey1 = protocol::kDataUnlockKeys[0];
constexpr std::uint8_t kDataKey2 = protocol::kDataUnlockKeys[1];
constexpr std::uint16_t kProgramUnlockRegister = protocol::kProgramUnlockRegister;
constexpr std::uint8_t kProgramKey1 = protocol::kProgramUnlockKeys[0];
constexpr std::uint8_t kProgramKey2 = protocol::kProgramUnlockKeys[1];

// The protection byte as DoReadOptions reports it; DoUnprotect also demands kUnprotected as its
// argument.
constexpr std::uint8_t kUnprotected = 0xAA;
constexpr std::uint8_t kProtected = 0x00;

// The two selects that open the option registers of C28 and C56, in order.
constexpr std::uint8_t kSelect1[] = {0x38, 0x56};
constexpr std::uint8_t kSelect2[] = {0x36, 0xAE};

}  // namespace

// The body is the command byte and two register writes of three bytes each: high address byte, low
// address byte, value. Memory unlocks when its second key directly follows its first on the same
// register, within one frame or across two. Writes to other registers are ignored, and a
// well-formed body gets "+" whether or not it unlocked anything.
LoaderModel::Reply LoaderModel::DoUnlock(const Body& body) {
  if (body.size() != 7) return Refuse();
  for (std::size_t t = 1; t < body.size(); t += 3) {
    const auto reg = static_cast<std::uint16_t>(body[t] << 8 | body[t + 1]);
    const std::uint8_t value = body[t + 2];
    if (reg == kDataUnlockRegister) {
      if (lastDataKey_ == kDataKey1 && value == kDataKey2) dataUnlocked_ = true;
      // Kept even when it is no key, so a wrong value between the two keys breaks the sequence.
      lastDataKey_ = value;
    } else if (reg == kProgramUnlockRegister) {
      if (lastProgramKey_ == kProgramKey1 && value == kProgramKey2) programUnlocked_ = true;
      lastProgramKey_ = value;
    }
  }
  return Ack();
}

LoaderModel::Reply LoaderModel::DoReadOptions(const Body& body) {
  if (body.size() != 1) return Refuse();
  // These registers go out bare, without complements or check bytes, and only once
  // DoSelectRegisters has seen both selects.
  if (rules_->options == OptionKind::kCRegisters) {
    if (registerSelects_ < 2) return Refuse();
    return {{registers_.begin(), registers_.end()}, 0};
  }
  std::vector<std::uint8_t> reply = {readProtected_ ? kProtected : kUnprotected};
  for (std::uint8_t value : optionBytes_) {
    reply.push_back(value);
    // The operator ~ widens to int, so the cast cuts the result back to one byte: 0x12 is followed
    // by 0xED.
    reply.push_back(static_cast<std::uint8_t>(~value));
  }
  // The check covers the protection byte and every pair, so it is computed before its own two
  // bytes are appended.
  TwoByteCheck check(config_.tailSeedA, config_.tailSeedB);
  check.Add(reply.data(), reply.size());
  reply.push_back(check.a);
  reply.push_back(check.b);
  return {reply, 0};
}

LoaderModel::Reply LoaderModel::DoUnprotect(const Body& body) {
  // A malformed body is refused before the lock is looked at, so it records no violation.
  if (body.size() != 2 || body[1] != kUnprotected) return Refuse();
  if (!dataUnlocked_) {
    Record(ViolationKind::kOptionsLocked, body[0]);
    return Refuse();
  }
  readProtected_ = false;
  return Ack();
}

LoaderModel::Reply LoaderModel::DoWriteOptions(const Body& body) {
  if (body.size() != 1 + 2 * kOptionByteCount) return Refuse();
  if (!dataUnlocked_) {
    Record(ViolationKind::kOptionsLocked, body[0]);
    return Refuse();
  }
  // Every pair is checked before one is stored, so a bad pair leaves all the old option bytes in
  // place.
  for (int i = 0; i < kOptionByteCount; ++i) {
    if (body[2 + 2 * i] != static_cast<std::uint8_t>(~body[1 + 2 * i])) {
      // The address field carries the index of the failing pair here, 0 for the first.
      Record(ViolationKind::kBadOptionPair, body[0], static_cast<std::uint32_t>(i));
      return Refuse();
    }
  }
  for (int i = 0; i < kOptionByteCount; ++i) optionBytes_[i] = body[1 + 2 * i];
  return Ack();
}

LoaderModel::Reply LoaderModel::DoFinish(const Body& body) {
  return body.size() == 1 ? Ack() : Refuse();
}

// Counts progress through the two selects: 0 none, 1 after the first, 2 open. Repeating the first
// select drops an open state back to 1, and anything else out of order resets it to 0, so the tool
// must begin again.
LoaderModel::Reply LoaderModel::DoSelectRegisters(const Body& body) {
  const auto is = [&](const std::uint8_t(&select)[2]) {
    return body.size() == 2 && body[0] == select[0] && body[1] == select[1];
  };
  if (is(kSelect1)) {
    registerSelects_ = 1;
    return Ack();
  }
  if (is(kSelect2) && registerSelects_ >= 1) {
    registerSelects_ = 2;
    return Ack();
  }
  registerSelects_ = 0;
  return Refuse();
}

// Version() yields 0 while the old-version reply is in force, so such a loader sends two registers
// whatever its configured version.
LoaderModel::Reply LoaderModel::DoReadBRegisters(const Body& body) {
  if (body.size() != 1) return Refuse();
  // Loaders before 2.00 report the first and the third register only.
  if (Version() < 200) return {{registers_[0], registers_[2]}, 0};
  return {{registers_.begin(), registers_.end()}, 0};
}

// The gate is the flash key count, not the data unlock that DoWriteOptions asks for. The command
// byte picks the register: 0xA2 sets index 1, 0xA1 and 0xB2 set index 0, any other code index 2.
LoaderModel::Reply LoaderModel::DoSetBRegister(const Body& body) {
  if (body.size() != 1) return Refuse();
  if (keysGiven_ < 2) {
    Record(ViolationKind::kOptionsLocked, body[0]);
    return Refuse();
  }
  // Each command sets one register to the value the class's programs need.
  const std::size_t index = body[0] == 0xA2 ? 1 : (body[0] == 0xA1 || body[0] == 0xB2) ? 0 : 2;
  registers_[index] = rules_->neededRegisters[index];
  return Ack();
}

}  // namespace isp::devsim
