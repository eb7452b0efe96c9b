#include "devsim/loader/class_rules.h"

#include "common/protocol_constants.h"

namespace isp::devsim {

namespace {

using K = std::vector<std::uint8_t>;

template <std::size_t N>
K Key(const std::array<std::uint8_t, N>& bytes) {
  return K(bytes.begin(), bytes.end());
}

// The flash key pair, most significant byte first (first kind of B loaders)
// or least significant byte first behind 0xCC (second kind), and D's pair.
const K kKeyMsbFirst1 = Key(protocol::kFlashKeyFirstMsb);
const K kKeyMsbFirst2 = Key(protocol::kFlashKeySecondMsb);
const K kKeyLsbFirst1 = Key(protocol::kFlashKeyFirstLsb);
const K kKeyLsbFirst2 = Key(protocol::kFlashKeySecondLsb);
const K kKeyD1 = Key(protocol::kFlashKeyFirstD);
const K kKeyD2 = Key(protocol::kFlashKeySecondD);

constexpr std::array<std::uint8_t, 3> kNoRegisters = {0, 0, 0};
constexpr std::array<std::uint8_t, 3> kCRegisters = {0x05, 0xAE, 0x82};

// clang-format off
const std::array<ClassRules, kImageClassCount> kRules = {{
  /* A32  */ {{}, {}, 2, OptionKind::kNone, kNoRegisters, 0x8A, 3},
  /* A64  */ {{}, {}, 2, OptionKind::kNone, kNoRegisters, 0x8A, 3},
  /* B24  */ {kKeyMsbFirst1, kKeyMsbFirst2, 1, OptionKind::kNone, kNoRegisters, 0, 0},
  /* B52  */ {kKeyLsbFirst1, kKeyLsbFirst2, 1, OptionKind::kBRegisters, protocol::kOptionRegistersB52, 0, 0},
  /* B56  */ {kKeyMsbFirst1, kKeyMsbFirst2, 1, OptionKind::kNone, kNoRegisters, 0, 0},
  /* B120 */ {kKeyMsbFirst1, kKeyMsbFirst2, 1, OptionKind::kNone, kNoRegisters, 0, 0},
  /* B248 */ {kKeyLsbFirst1, kKeyLsbFirst2, 1, OptionKind::kBRegisters, protocol::kOptionRegistersB248, 0, 0},
  /* B504 */ {kKeyMsbFirst1, kKeyMsbFirst2, 1, OptionKind::kNone, kNoRegisters, 0, 0},
  /* C8   */ {{}, {}, 1, OptionKind::kOptionBytes, kNoRegisters, 0, 0},
  /* C28  */ {{}, {}, 1, OptionKind::kCRegisters, kCRegisters, 'Z', 2},
  /* C32  */ {{}, {}, 1, OptionKind::kOptionBytes, kNoRegisters, 0, 0},
  /* C56  */ {{}, {}, 1, OptionKind::kCRegisters, kCRegisters, 'Z', 2},
  /* C130 */ {{}, {}, 1, OptionKind::kOptionBytes, kNoRegisters, 0, 0},
  /* D512 */ {kKeyD1, kKeyD2, 1, OptionKind::kNone, kNoRegisters, 0, 0},
}};
// clang-format on

}  // namespace

const ClassRules& RulesOf(ImageClass c) {
  return kRules[static_cast<std::size_t>(c)];
}

}  // namespace isp::devsim
