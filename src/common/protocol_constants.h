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

// Re-synchronisation: the preamble the tool sends three times before it
// announces a new cipher state in the clear, and the command that announces it.
inline constexpr std::array<std::uint8_t, 5> kResyncPreamble = {0x00, 0x00, 0x01, 0x00, 0xBA};
inline constexpr std::uint8_t kResyncCommand = 0xC4;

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

// The phrases of the language-change permission exchange, shared with the
// permission server: the request carries the first behind its challenge, a
// granting reply the second behind the echoed challenge.
// Where the permission server listens unless told otherwise.
inline constexpr std::uint16_t kPermissionPort = 63000;
inline constexpr char kPermissionRequestPhrase[] = "ISP-LANG-REQUEST";
static_assert(sizeof(kPermissionRequestPhrase) - 1 == 16);
inline constexpr char kPermissionAnswerPhrase[] = "LANG-GRANTED";
static_assert(sizeof(kPermissionAnswerPhrase) - 1 == 12);
// A server's definite no: the reply of a grant with this phrase in its place,
// so that the updater need not try again.
inline constexpr char kPermissionRefusalPhrase[] = "LANG-REFUSED";
static_assert(sizeof(kPermissionRefusalPhrase) - 1 == 12);
// Follows a program's description in the request when its language does not
// show in the text (a language byte of the header, an identified program).
inline constexpr char kPermissionLanguageMarker[] = " lang:";

// Flash unlock of the B-family loaders: the key pair 0x45670123, 0xCDEF89AB
// that the microcontroller maker publishes for its flash controller. Classes
// B24, B56, B120 and B504 take it most significant byte first behind 0x28 and
// 0x54, classes B52 and B248 least significant byte first behind 0xCC.
inline constexpr std::array<std::uint8_t, 5> kFlashKeyFirstMsb = {0x28, 0x45, 0x67, 0x01, 0x23};
inline constexpr std::array<std::uint8_t, 5> kFlashKeySecondMsb = {0x54, 0xCD, 0xEF, 0x89, 0xAB};
inline constexpr std::array<std::uint8_t, 5> kFlashKeyFirstLsb = {0xCC, 0x23, 0x01, 0x67, 0x45};
inline constexpr std::array<std::uint8_t, 5> kFlashKeySecondLsb = {0xCC, 0xAB, 0x89, 0xEF, 0xCD};
// The two flash key commands of class D512.
inline constexpr std::array<std::uint8_t, 2> kFlashKeyFirstD = {0x28, 0x60};
inline constexpr std::array<std::uint8_t, 2> kFlashKeySecondD = {0x54, 0xD0};

// Unlock of classes C8, C32 and C130: the microcontroller's data-memory
// (option bytes) and program-memory unlock registers and the two values each
// must receive in turn, as its maker publishes them.
inline constexpr std::uint16_t kDataUnlockRegister = 0x5064;
inline constexpr std::array<std::uint8_t, 2> kDataUnlockKeys = {0xAE, 0x56};
inline constexpr std::uint16_t kProgramUnlockRegister = 0x5062;
inline constexpr std::array<std::uint8_t, 2> kProgramUnlockKeys = {0x56, 0xAE};

// The option registers that programs of classes B52 and B248 need.
inline constexpr std::array<std::uint8_t, 3> kOptionRegistersB52 = {0x01, 0xF8, 0xF8};
inline constexpr std::array<std::uint8_t, 3> kOptionRegistersB248 = {0x01, 0xF8, 0xFC};

// Seeds of the 32-bit block signatures that loaders of the "table" signature
// kind compute over a 128-byte block, one per loader family letter. The
// packaging tool writes the same signatures into the image's table.
inline constexpr std::uint32_t kSignatureSeedB = 0x2545F491u;
inline constexpr std::uint32_t kSignatureSeedC = 0x7FEB352Du;

}  // namespace isp::protocol
