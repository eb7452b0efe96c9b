#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devices/image_class.h"

namespace isp::devsim {

// The device's memory as the loader sees it: one image of the class's full
// length, of which the program area is written in 128-byte blocks. Like real
// flash, programming only clears bits; only an erase sets them again.
class DeviceFlash {
 public:
  static constexpr std::uint8_t kErased = 0xFF;

  // initial: up to the image length of the class; the rest is erased.
  // Throws std::invalid_argument when it is longer.
  DeviceFlash(const ImageClassInfo& info, std::span<const std::uint8_t> initial);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const std::uint8_t* Block(int block) const { return bytes_.data() + Offset(block); }

  // The block of the program area at a device address (block-aligned), the
  // loader's own blocks included.
  std::optional<int> BlockAt(std::uint32_t address) const;
  // The address carried by the address bytes of a block command.
  std::uint32_t AddressFrom(std::span<const std::uint8_t> addressBytes) const;

  // Programs a block; false when the data needed bits that are not erased
  // (the block then holds data AND old contents).
  bool Program(int block, std::span<const std::uint8_t, kBlockSize> data);
  void Erase(int firstBlock, int endBlock);
  // The first block of [firstBlock, endBlock) holding a byte other than 0xFF.
  std::optional<int> FirstUsedBlock(int firstBlock, int endBlock) const;

  // The four signature bytes of a block, in the order the loader sends them.
  std::array<std::uint8_t, 4> Signature(int block) const;

 private:
  std::size_t Offset(int block) const { return static_cast<std::size_t>(block) * kBlockSize; }

  const ImageClassInfo* info_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace isp::devsim
