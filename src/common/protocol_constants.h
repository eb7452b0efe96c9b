#pragma once

#include <array>
#include <cstdint>

// Values shared between this tool and the devices' ISP loaders. The device
// simulator reads the same names, so the two sides can never drift apart.
namespace isp::protocol {

// Two-byte check: seed pair of every command frame and the two addends.
inline constexpr std::uint8_t kCommandSeedA = 0x5A;
inline constexpr std::uint8_t kCommandSeedB = 0xC3;
inline constexpr std::uint8_t kCheckAddendA = 0x3D;
inline constexpr std::uint8_t kCheckAddendB = 0x96;

// Seed pair of the per-block check that loaders of the "check" signature kind return.
inline constexpr std::uint8_t kBlockCheckSeedA = 0xA7;
inline constexpr std::uint8_t kBlockCheckSeedB = 0x1E;

// Transmit cipher: the addend of every step and the advance of a re-synchronisation.
inline constexpr std::uint32_t kCipherAddend = 0x6D2B79F5u;
inline constexpr std::uint32_t kResyncAdvance = 0x9E3779B9u;
// Start value of the cipher state of the key-exchange entry.
inline constexpr std::uint32_t kKeyExchangeStart = 0x1F83D9ABu;

// Key exchange: the four filler bytes that end the key request, and the
// confirmation sent under the newly agreed state.
inline constexpr std::array<std::uint8_t, 4> kKeyRequestFiller = {0x4B, 0x45, 0x59, 0x21};
inline constexpr std::array<std::uint8_t, 8> kKeyConfirmation = {0x43, 0x4F, 0x4E, 0x46,
                                                                 0x49, 0x52, 0x4D, 0x2E};

// Ready request sent after every entry: 16 characters ending in CR LF.
inline constexpr char kReadyRequest[] = "ISP-ENTER-RDY!\r\n";
static_assert(sizeof(kReadyRequest) - 1 == 16);

// Check exchange of family-A loaders from version 1.03: the sum of the eight
// random bytes, modulo 256, that the loader accepts for each class.
inline constexpr std::uint8_t kCheckExchangeSumA32 = 0x5C;
inline constexpr std::uint8_t kCheckExchangeSumA64 = 0xB3;

// The fixed reply of old loaders to the version request: it carries no version.
inline constexpr std::array<std::uint8_t, 4> kOldVersionReply = {'1', '0', '3', 0x94};

// Scramble table of the language-change permission exchange (printable characters).
inline constexpr std::array<std::uint8_t, 7> kScrambleTable = {'K', '7', 'w', 'Q', '#', 'm', 'e'};

// Seeds of the 32-bit block signatures that loaders of the "table" signature
// kind compute over a 128-byte block, one per loader family letter. The
// packaging tool writes the same signatures into the image's table.
inline constexpr std::uint32_t kSignatureSeedB = 0x2545F491u;
inline constexpr std::uint32_t kSignatureSeedC = 0x7FEB352Du;

}  // namespace isp::protocol
