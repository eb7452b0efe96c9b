#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace isp {

// The fourteen image classes. The record length of a program selects one;
// its letter names the loader family.
enum class ImageClass : std::uint8_t {
  kA32,
  kA64,
  kB24,
  kB52,
  kB56,
  kB120,
  kB248,
  kB504,
  kC8,
  kC28,
  kC32,
  kC56,
  kC130,
  kD512
};
inline constexpr int kImageClassCount = 14;

enum class SignatureKind : std::uint8_t { kTable, kCheck };
enum class ByteOrder : std::uint8_t { kLeastFirst, kMostFirst };
enum class ReadyMatch : std::uint8_t { kEquals, kContains, kEndsWith };
// The flash key pair a loader needs before it erases: none, the pair most
// significant byte first or least significant byte first, or family D's pair.
enum class EraseKeys : std::uint8_t { kNone, kMsbFirst, kLsbFirst, kFamilyD };
// Option registers the run checks before it writes: none, family B's (read
// with the write cycle's register commands) or family C's (read once the
// loader has answered).
enum class OptionRegisters : std::uint8_t { kNone, kFamilyB, kFamilyC };
// The loader's timing command: none, a fixed one, or one carrying a countdown
// word.
enum class TimingForm : std::uint8_t { kNone, kFixed, kCountdown };

// Everything that differs by image class, in one row per class. Every rule
// that depends on the class reads it from here.
struct ImageClassInfo {
  ImageClass id;
  std::string_view name;
  char family;                 // loader family letter: 'A', 'B', 'C' or 'D'
  std::uint32_t recordLength;  // enciphered image plus the 4-byte check word
  std::uint32_t imageLength;   // recordLength - 4
  std::uint32_t headerOffset;  // where the 64-byte program header lies
  int blocks;                  // program area in 128-byte blocks
  int firstBlock;              // blocks below hold the loader and are never touched
  std::uint32_t addressBase;   // device address of block 0
  int highBlocksFrom;          // from this block on, addresses start again at highBase
  std::uint32_t highBase;
  int addressBytes;  // 2 or 3 address bytes in block commands
  ByteOrder addressOrder;
  SignatureKind signature;
  std::uint32_t signatureTableOffset;  // table kind only
  std::uint32_t shortWaitMs;
  std::uint32_t longWaitMs;
  bool longWaitShowsProgress;
  int blankCheckStep;          // progress added per "." of the blank check (of 8192)
  std::string_view readyText;  // what the loader answers to the ready request
  ReadyMatch readyMatch;
  int optionBytesOffset;    // -1 when the class carries no option bytes
  int optionBytesCompared;  // how many of the 7 option bytes the device reports
  EraseKeys eraseKeys;
  OptionRegisters optionRegisters;
  // Where a device finds the 64-byte description of the program in its
  // flash: the header itself where it lies in the program area; otherwise a
  // copy of the header in the last 64 bytes of the program area, which every
  // image of the class carries, so that a written program area brings its
  // description with it.
  std::uint32_t descriptionOffset;
  // The values family B's option registers must hold for the programs of
  // the class; none where no program names them.
  std::optional<std::array<std::uint8_t, 3>> neededRegisters;
  TimingForm timing;
  // Family-A loaders from 1.03: what the eight bytes of the check exchange
  // must sum to; none for a class without the exchange.
  std::optional<std::uint8_t> checkExchangeSum;
  // The question after failed attempts lists the bytes the loader sent back,
  // which tell a service technician what went wrong.
  bool listsFailedReplies;

  std::uint32_t ProgramAreaBytes() const { return static_cast<std::uint32_t>(blocks) * 128u; }
  bool HasOptionBytes() const { return optionBytesOffset >= 0; }
  bool DescriptionIsCopy() const { return descriptionOffset != headerOffset; }
};

inline constexpr int kOptionByteCount = 7;
inline constexpr std::uint32_t kBlockSize = 128;

const ImageClassInfo& ClassInfo(ImageClass c);
const std::vector<ImageClassInfo>& AllImageClasses();
std::optional<ImageClass> ClassForRecordLength(std::uint32_t recordLength);
// Case-insensitive lookup by name ("A32", "c130").
std::optional<ImageClass> ClassByName(std::string_view name);

// Device address of block b and its address bytes in the order the loader expects.
std::uint32_t BlockAddress(const ImageClassInfo& info, int block);
std::vector<std::uint8_t> BlockAddressBytes(const ImageClassInfo& info, int block);

}  // namespace isp
