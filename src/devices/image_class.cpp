/*
 * Holds one constant row of layout, timing and protocol facts per image class and answers
 * questions from it. A record length or a typed name is turned into a class id, the id into its
 * row, and the row with a block number into a device address and its bytes. The id doubles as the
 * row index, so the rows must stand in the order of the enumeration. The table is a vector filled
 * during static initialization, so initializers of globals elsewhere must not rely on it.
 */
#include "devices/image_class.h"

#include <algorithm>
#include <cctype>

#include "common/protocol_constants.h"

namespace isp {

namespace {

using enum ImageClass;
constexpr auto kLsb = ByteOrder::kLeastFirst;
constexpr auto kMsb = ByteOrder::kMostFirst;
constexpr auto kTab = SignatureKind::kTable;
constexpr auto kChk = SignatureKind::kCheck;
constexpr auto kEq = ReadyMatch::kEquals;
constexpr auto kHas = ReadyMatch::kContains;
// Lies above every block count in the table (the largest is 4096), so BlockAddress stays on
// addressBase for each valid block of a class that has one address range.
constexpr int kNever = 1 << 30;
constexpr auto kNoKeys = EraseKeys::kNone;
constexpr auto kKeysMsb = EraseKeys::kMsbFirst;
constexpr auto kKeysLsb = EraseKeys::kLsbFirst;
constexpr auto kKeysD = EraseKeys::kFamilyD;
constexpr auto kNoRegs = OptionRegisters::kNone;
constexpr auto kRegsB = OptionRegisters::kFamilyB;
constexpr auto kRegsC = OptionRegisters::kFamilyC;
constexpr std::nullopt_t kNoNeed = std::nullopt;
constexpr auto kNeedB52 = protocol::kOptionRegistersB52;
constexpr auto kNeedB248 = protocol::kOptionRegistersB248;
constexpr auto kNoTiming = TimingForm::kNone;
constexpr auto kFixed = TimingForm::kFixed;
constexpr auto kCount = TimingForm::kCountdown;
constexpr std::nullopt_t kNoSum = std::nullopt;
constexpr auto kSumA32 = protocol::kCheckExchangeSumA32;
constexpr auto kSumA64 = protocol::kCheckExchangeSumA64;

// clang-format off
const std::vector<ImageClassInfo> kClasses = {
  // id    name   fam  record   image    header  blocks first base   highFrom highBase bytes order sig  table   short  long  prog  step ready         match  opt     cmp  keys      regs     desc    needed     timing     sum      lists
  {kA32,  "A32",  'A', 32772,   32768,   32704,  256,   0,   0,      kNever, 0,       2,    kLsb, kChk, 0,      1200, 1200,  false, 64,  "ISP ready",   kEq,   -1,     0,   kNoKeys,  kNoRegs, 32704,  kNoNeed,   kCount,    kSumA32, false},
  {kA64,  "A64",  'A', 65540,   65536,   65472,  512,   0,   0,      kNever, 0,       2,    kLsb, kChk, 0,      1200, 1200,  false, 32,  "ISP ready",   kEq,   -1,     0,   kNoKeys,  kNoRegs, 65472,  kNoNeed,   kCount,    kSumA64, false},
  {kB24,  "B24",  'B', 25412,   25408,   25344,  192,   0,   0,      kNever, 0,       3,    kMsb, kTab, 24576,  1200, 10000, true,  3,   "ISP-Ready",   kEq,   -1,     0,   kKeysMsb, kNoRegs, 24512,  kNoNeed,   kNoTiming, kNoSum,  false},
  {kB52,  "B52",  'B', 54980,   54976,   54912,  416,   0,   0,      kNever, 0,       3,    kMsb, kTab, 53248,  1200, 10000, true,  39,  "ISP-Ready",   kEq,   -1,     0,   kKeysLsb, kRegsB,  53184,  kNeedB52,  kNoTiming, kNoSum,  false},
  {kB56,  "B56",  'B', 59204,   59200,   59136,  448,   0,   0,      kNever, 0,       3,    kMsb, kTab, 57344,  1200, 10000, true,  36,  "ISP-Ready",   kEq,   -1,     0,   kKeysMsb, kNoRegs, 57280,  kNoNeed,   kNoTiming, kNoSum,  false},
  {kB120, "B120", 'B', 122884,  122880,  240,    960,   0,   0,      kNever, 0,       3,    kLsb, kChk, 0,      1200, 10000, true,  17,  "ISP-Ready",   kEq,   -1,     0,   kKeysMsb, kNoRegs, 240,    kNoNeed,   kNoTiming, kNoSum,  false},
  {kB248, "B248", 'B', 261956,  261952,  261888, 1984,  0,   0,      kNever, 0,       3,    kMsb, kTab, 253952, 1200, 10000, true,  8,   "ISP-Ready",   kEq,   -1,     0,   kKeysLsb, kRegsB,  253888, kNeedB248, kNoTiming, kNoSum,  false},
  {kB504, "B504", 'B', 532292,  532288,  532224, 4032,  0,   0,      kNever, 0,       3,    kMsb, kTab, 516096, 1200, 10000, true,  4,   "ISP-Ready",   kEq,   -1,     0,   kKeysMsb, kNoRegs, 516032, kNoNeed,   kNoTiming, kNoSum,  false},
  {kC8,   "C8",   'C', 8523,    8519,    8448,   64,    20,  0x8000, kNever, 0,       3,    kMsb, kTab, 8192,   1200, 10000, true,  372, "ISP READY",   kEq,   8512,   5,   kNoKeys,  kNoRegs, 8128,   kNoNeed,   kNoTiming, kNoSum,  true},
  {kC28,  "C28",  'C', 28676,   28672,   0,      224,   0,   0x8000, kNever, 0,       2,    kLsb, kChk, 0,      3000, 60000, true,  64,  "ISP READY",   kEq,   -1,     0,   kNoKeys,  kRegsC,  0,      kNoNeed,   kFixed,    kNoSum,  false},
  {kC32,  "C32",  'C', 34923,   34919,   34848,  256,   20,  0x8000, kNever, 0,       3,    kMsb, kTab, 33792,  1200, 10000, true,  69,  "ISP READY",   kEq,   34912,  7,   kNoKeys,  kNoRegs, 32704,  kNoNeed,   kNoTiming, kNoSum,  true},
  {kC56,  "C56",  'C', 57348,   57344,   0,      448,   0,   0x1000, kNever, 0,       2,    kLsb, kChk, 0,      3000, 60000, true,  32,  "ISP READY",   kEq,   -1,     0,   kNoKeys,  kRegsC,  0,      kNoNeed,   kFixed,    kNoSum,  false},
  {kC130, "C130", 'C', 137355,  137351,  137280, 1040,  20,  0x8000, 1024,   0x4000,  3,    kMsb, kTab, 133120, 1200, 10000, true,  32,  "ISP READY",   kEq,   137344, 7,   kNoKeys,  kNoRegs, 133056, kNoNeed,   kNoTiming, kNoSum,  true},
  {kD512, "D512", 'D', 524292,  524288,  68,     4096,  0,   0,      kNever, 0,       3,    kLsb, kChk, 0,      1200, 60000, true,  4,   "SP-Ready",    kHas,  -1,     0,   kKeysD,   kNoRegs, 68,     kNoNeed,   kNoTiming, kNoSum,  false},
};
// clang-format on

}  // namespace

const std::vector<ImageClassInfo>& AllImageClasses() {
  return kClasses;
}

// The enumerator value is the index: kA32 is 0 and reads the first row, kD512 is 13 and reads the
// last. A class inserted in the enumeration needs its row at the same position, or each later
// class gets its neighbour's facts.
const ImageClassInfo& ClassInfo(ImageClass c) {
  return kClasses[static_cast<std::size_t>(c)];
}

// Compares the full record length, check word included: 32772 gives kA32, while 32768, the bare
// image length, gives nothing. The lengths in the table all differ, so the order of the rows does
// not affect the answer.
std::optional<ImageClass> ClassForRecordLength(std::uint32_t recordLength) {
  for (const auto& info : kClasses) {
    if (info.recordLength == recordLength) return info.id;
  }
  return std::nullopt;
}

std::optional<ImageClass> ClassByName(std::string_view name) {
  for (const auto& info : kClasses) {
    // With both end iterators given, std::equal also compares the lengths, so "C5" does not match
    // "C56" and an empty name matches nothing.
    if (std::equal(info.name.begin(), info.name.end(), name.begin(), name.end(),
                   [](char a, char b) {
                     // toupper is defined only for unsigned char values and EOF; without the cast
                     // a negative char would be undefined behaviour.
                     return std::toupper(static_cast<unsigned char>(a)) ==
                            std::toupper(static_cast<unsigned char>(b));
                   })) {
      return info.id;
    }
  }
  return std::nullopt;
}

// Expects a block from 0 to info.blocks - 1. For C130, block 20 lies at 0x8000 + 20 * 128 =
// 0x8A00, while block 1024 starts the second range at 0x4000 and block 1025 follows at 0x4080.
std::uint32_t BlockAddress(const ImageClassInfo& info, int block) {
  if (block >= info.highBlocksFrom) {
    return info.highBase + static_cast<std::uint32_t>(block - info.highBlocksFrom) * kBlockSize;
  }
  return info.addressBase + static_cast<std::uint32_t>(block) * kBlockSize;
}

std::vector<std::uint8_t> BlockAddressBytes(const ImageClassInfo& info, int block) {
  const std::uint32_t address = BlockAddress(info, block);
  std::vector<std::uint8_t> bytes;
  // Takes the low addressBytes bytes, least significant first. Two bytes are enough for the
  // classes that use them: the highest block address among them is 0xFF80, block 511 of A64.
  for (int i = 0; i < info.addressBytes; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  }
  // Block 4031 of B504 is at 0x7DF80: the loop gives 80 DF 07, and the reversal makes it 07 DF 80.
  if (info.addressOrder == ByteOrder::kMostFirst) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

}  // namespace isp
