#pragma once

#include <array>
#include <cstdint>

#include "common/protocol_constants.h"

// Answers worked out by hand from the written rules of the wire, for the
// pieces that both the tool and the device simulator compute. The tool's
// tests and the simulator's tests check their own code against these same
// numbers, so neither side can agree with the other for a wrong reason.
// Every value is in hexadecimal; "rol" is a rotation left by one bit, with
// the top bit entering at the bottom; byte sums wrap at 256.
namespace isp::known {

// The working below uses these protocol constants; a change to one of them
// changes the answers, which then have to be worked out anew.
static_assert(protocol::kCommandSeedA == 0x5A && protocol::kCommandSeedB == 0xC3);
static_assert(protocol::kCheckAddendA == 0x3D && protocol::kCheckAddendB == 0x96);
static_assert(protocol::kBlockCheckSeedA == 0xA7 && protocol::kBlockCheckSeedB == 0x1E);
static_assert(protocol::kCipherAddend == 0x6D2B79F5u);
static_assert(protocol::kSignatureSeedB == 0x2545F491u);
static_assert(protocol::kSignatureSeedC == 0x7FEB352Du);

// ---------------------------------------------------------------------------
// Two-byte check. Per byte x:
//   A := rol(A); A := A + x; A := A + 3D
//   B := B + 96; B := B xor x; B := rol(B)
// From the command seed pair A = 5A, B = C3:
//   x = 01: A rol 5A = B4, + 01 + 3D = F2   B C3 + 96 = 59, ^ 01 = 58, rol = B0
//   x = 80: A rol F2 = E5, + 80 + 3D = A2   B B0 + 96 = 46, ^ 80 = C6, rol = 8D
//   x = FF: A rol A2 = 45, + FF + 3D = 81   B 8D + 96 = 23, ^ FF = DC, rol = B9
inline constexpr std::uint8_t kTwoByteCheckSeedA = 0x5A;
inline constexpr std::uint8_t kTwoByteCheckSeedB = 0xC3;
inline constexpr std::array<std::uint8_t, 3> kTwoByteCheckInput = {0x01, 0x80, 0xFF};
inline constexpr std::uint8_t kTwoByteCheckA = 0x81;
inline constexpr std::uint8_t kTwoByteCheckB = 0xB9;

// ---------------------------------------------------------------------------
// Hex-frame check step: check := rol(check + c). 80 + 01 = 81, rol = 03.
inline constexpr std::uint8_t kFrameCheckBefore = 0x80;
inline constexpr std::uint8_t kFrameCheckChar = 0x01;
inline constexpr std::uint8_t kFrameCheckAfter = 0x03;

// A device's reply frame carrying 1A 2B: 00 "fl" "002" "1A2B", check, "X".
// The check starts at 07 and takes the length and payload characters:
//   '0' (30): 07 + 30 = 37, rol = 6E     '1' (31): DE + 31 = 0F, rol = 1E
//   '0' (30): 6E + 30 = 9E, rol = 3D     'A' (41): 1E + 41 = 5F, rol = BE
//   '2' (32): 3D + 32 = 6F, rol = DE     '2' (32): BE + 32 = F0, rol = E1
//                                        'B' (42): E1 + 42 = 23, rol = 46
// so the check characters are "46".
inline constexpr std::array<std::uint8_t, 2> kReplyFramePayload = {0x1A, 0x2B};
inline constexpr std::array<std::uint8_t, 13> kReplyFrame = {0x00, 'f', 'l', '0', '0', '2', '1',
                                                             'A',  '2', 'B', '4', '6', 'X'};

// The tool's frame carrying 41 42 43: 00 "FLW" "003" "414243", check, "X".
//   '0' (30): 07 + 30 = 37, rol = 6E     '2' (32): CD + 32 = FF, rol = FF
//   '0' (30): 6E + 30 = 9E, rol = 3D     '4' (34): FF + 34 = 33, rol = 66
//   '3' (33): 3D + 33 = 70, rol = E0     '3' (33): 66 + 33 = 99, rol = 33
//   '4' (34): E0 + 34 = 14, rol = 28
//   '1' (31): 28 + 31 = 59, rol = B2
//   '4' (34): B2 + 34 = E6, rol = CD
// so the check characters are "33".
inline constexpr std::array<std::uint8_t, 3> kHostFramePayload = {0x41, 0x42, 0x43};
inline constexpr std::array<std::uint8_t, 16> kHostFrame = {
    0x00, 'F', 'L', 'W', '0', '0', '3', '4', '1', '4', '2', '4', '3', '3', '3', 'X'};

// ---------------------------------------------------------------------------
// Gateway frame on channel 2 with the body 80 FF 10: "JQ", length m + 2 = 6
// (m = channel and body), channel, body, complement of the rotate-sum. The
// 16-bit sum adds each byte, then rotates left by one bit:
//   02: 0000 + 02 = 0002, rol = 0004
//   80: 0004 + 80 = 0084, rol = 0108
//   FF: 0108 + FF = 0207, rol = 040E
//   10: 040E + 10 = 041E, rol = 083C      complement F7C3
inline constexpr std::uint8_t kGatewayChannel = 2;
inline constexpr std::array<std::uint8_t, 3> kGatewayBody = {0x80, 0xFF, 0x10};
inline constexpr std::array<std::uint8_t, 10> kGatewayFrame = {'J',  'Q',  0x00, 0x06, 0x02,
                                                               0x80, 0xFF, 0x10, 0xF7, 0xC3};

// ---------------------------------------------------------------------------
// Block signatures over one 128-byte block that starts with 01 02 03 and is
// zero from its fourth byte on.
inline constexpr std::array<std::uint8_t, 3> kSignatureBlockHead = {0x01, 0x02, 0x03};

// "check" kind: the two-byte check from the block seed pair A = A7, B = 1E
// over all 128 bytes; the loader sends A, B, NOT A, NOT B.
//   after byte 0 (01): A 8D  B 6B       after byte 3 (00): A 26  B AB
//   after byte 1 (02): A 5A  B 06       after byte 63:     A 4F  B B1
//   after byte 2 (03): A F4  B 3F       after byte 126:    A 4F  B 82
//                                       after byte 127:    A DB  B 30
inline constexpr std::array<std::uint8_t, 4> kCheckSignatureReply = {0xDB, 0x30, 0x24, 0xCF};

// "table" kind: a 32-bit state starts at the family's signature seed; for
// each byte x at position i = 0..127:
//   state := rol32(state xor x) * 01000193 + i   (modulo 2^32)
// The table entry T0..T3 is the final state, least significant byte first;
// the loader sends T3, T2, T1, T0.
// Family B, seed 2545F491:
//   i = 0 (01): xor 2545F490, rol 4A8BE920, * 7A3FFD60, + 0 = 7A3FFD60
//   i = 1 (02): xor 7A3FFD62, rol F47FFAC4, * A977C28C, + 1 = A977C28D
//   i = 2 (03): xor A977C28E, rol 52EF851D, * AC0E8CA7, + 2 = AC0E8CA9
//   i = 3 (00): xor AC0E8CA9, rol 581D1953, * 08CEDDA9, + 3 = 08CEDDAC
//   after i = 63: 9E6EF341   after i = 126: 2D943250
//   i = 127 (00): xor 2D943250, rol 5B2864A0, * 209667E0, + 7F = 2096685F
inline constexpr std::array<std::uint8_t, 4> kTableSignatureB = {0x5F, 0x68, 0x96, 0x20};
inline constexpr std::array<std::uint8_t, 4> kTableSignatureReplyB = {0x20, 0x96, 0x68, 0x5F};
// Family C, seed 7FEB352D:
//   i = 0 (01): xor 7FEB352C, rol FFD66A58, * 16896888, + 0 = 16896888
//   i = 1 (02): xor 1689688A, rol 2D12D114, * 089F227C, + 1 = 089F227D
//   i = 2 (03): xor 089F227E, rol 113E44FC, * 210698B4, + 2 = 210698B6
//   i = 3 (00): xor 210698B6, rol 420D316C, * 66C4CD04, + 3 = 66C4CD07
//   after i = 63: 9FB46990   after i = 126: 49719201
//   i = 127 (00): xor 49719201, rol 92E32402, * 3D91AF26, + 7F = 3D91AFA5
inline constexpr std::array<std::uint8_t, 4> kTableSignatureC = {0xA5, 0xAF, 0x91, 0x3D};
inline constexpr std::array<std::uint8_t, 4> kTableSignatureReplyC = {0x3D, 0x91, 0xAF, 0xA5};

// ---------------------------------------------------------------------------
// One command frame with the cipher on: the block request "L" 00 05 under the
// cipher state 123456AF. Enciphering p with state bytes s0 (least
// significant) .. s3: c := ((((p xor s0) + s1) xor s2) + s3); then
//   state := (NOT state) + 6D2B79F5, rotated left by three bits, + p.
// The check runs over the plain length and command bytes from the command
// seed pair 5A C3; the length goes out in the clear.
//   length 03:                     wire 03          check A F4  B B4
//   4C, state 123456AF: AF^4C = E3, +56 = 39, ^34 = 0D, +12 = 1F
//       NOT EDCBA950, + add 5AF72345, rol3 D7B91A2A, + 4C = D7B91A76
//                                  wire 1F          check A 72  B 0C
//   00, state D7B91A76: 76^00 = 76, +1A = 90, ^B9 = 29, +D7 = 00
//       NOT 2846E589, + add 95725F7E, rol3 AB92FBF4, + 00 = AB92FBF4
//                                  wire 00 "U"      check A 21  B 45
//   05, state AB92FBF4: F4^05 = F1, +FB = EC, ^92 = 7E, +AB = 29
//       NOT 546D040B, + add C1987E00, rol3 0CC3F006, + 05 = 0CC3F00B
//                                  wire 29          check A 84  B BD
//   check A 84, state 0CC3F00B: 0B^84 = 8F, +F0 = 7F, ^C3 = BC, +0C = C8
//       NOT F33C0FF4, + add 606789E9, rol3 033C4F4B, + 84 = 033C4FCF
//                                  wire C8
//   check B BD, state 033C4FCF: CF^BD = 72, +4F = C1, ^3C = FD, +03 = 00
//       NOT FCC3B030, + add 69EF2A25, rol3 4F79512B, + BD = 4F7951E8
//                                  wire 00 "U"
// then the end mark 00 "i". The escaped zero just before the end mark shows
// that 00 "U" 00 "i" ends a frame and 00 "U" alone does not.
inline constexpr std::array<std::uint8_t, 3> kCommand = {'L', 0x00, 0x05};
inline constexpr std::uint32_t kCommandCipherState = 0x123456AFu;
inline constexpr std::array<std::uint8_t, 12> kCommandFrame = {0x00, 0x00, 0x03, 0x1F, 0x00, 'U',
                                                               0x29, 0xC8, 0x00, 'U',  0x00, 'i'};
inline constexpr std::uint8_t kCommandCheckA = 0x84;
inline constexpr std::uint8_t kCommandCheckB = 0xBD;
inline constexpr std::uint32_t kCommandCipherStateAfter = 0x4F7951E8u;

}  // namespace isp::known
