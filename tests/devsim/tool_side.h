#pragma once

// The tool's half of the wire, re-derived here from the rules of the link so
// that the loader model is checked against an independent implementation:
// command frames, the transmit cipher, re-synchronisation, the hex frames of
// types 24/86 and the gateway frames of 94/95/99; plus a bench that puts a
// loader model behind it and fixtures for device images.

#include <cstdint>
#include <span>
#include <vector>

#include "devsim/loader/loader_model.h"

namespace isp::devsim::testing {

using Bytes = std::vector<std::uint8_t>;

struct ToolCipher {
  std::uint32_t state = 0;
  bool on = false;
  std::uint8_t Encipher(std::uint8_t plain);
};

// Builds what the tool puts on the wire.
struct ToolSide {
  ToolCipher cipher;

  // One loader command frame, enciphered under the current state.
  Bytes CommandFrame(const Bytes& command);
  // The re-synchronisation: three preambles and the new state in the clear;
  // the cipher is on afterwards.
  Bytes Resync(std::uint32_t newState);
};

Bytes HostHexFrame(std::span<const std::uint8_t> payload);
Bytes GatewayFrame(std::uint8_t channel, std::span<const std::uint8_t> body);
// Payload of a run of "fl" reply frames; fails the test on a malformed one.
Bytes ReplyFramePayload(std::span<const std::uint8_t> wire);

Bytes Text(const char* text);
Bytes Repeat(std::uint8_t byte, std::size_t n);

// A loader model with the tool in front of it.
class Bench {
 public:
  explicit Bench(LoaderConfig config) : loader(std::move(config)) {}

  LoaderModel loader;
  ToolSide tool;

  // Start, ready request, re-synchronisation: what every entry ends with.
  // Fails the test when a step is not answered as expected.
  void Enter(std::uint32_t state = 0x12345678u);
  Bytes Command(const Bytes& command) { return loader.Feed(tool.CommandFrame(command)); }
  // Sends and expects the single byte "+".
  void Expect(const Bytes& command);
  // Family-A check exchange, C-class unlock triples or the flash keys: what
  // the class needs before its flash may be changed.
  void OpenFlash();
  // Erase as the class does it (A twice).
  void Erase();
  // The 4-byte signature reply of block b.
  Bytes Signature(int block, std::uint8_t letter = 'L');
  void WriteBlock(int block, const std::uint8_t* data);
};

// A program image of the class: random bytes (zeros and 0xFF included), a
// valid header (and its copy where the class carries one) and, for table
// classes, the signature table of its blocks.
Bytes MakeImage(ImageClass c, std::uint32_t seed, const char* version = "1.00");
// The signature a loader must send for a block of the image.
Bytes ExpectedSignature(ImageClass c, const std::uint8_t* block);

}  // namespace isp::devsim::testing
