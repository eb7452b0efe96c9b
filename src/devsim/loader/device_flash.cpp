/*
 * Holds a class's flash image as one flat byte array addressed by block number. BlockAt and
 * AddressFrom translate what a command carries into such a number; the other methods take block
 * numbers as given and do no range check, so callers must pass valid ones.
 */
#include "devsim/loader/device_flash.h"

#include <algorithm>
#include <stdexcept>

#include "package/block_signature.h"

namespace isp::devsim {

DeviceFlash::DeviceFlash(const ImageClassInfo& info, std::span<const std::uint8_t> initial)
    : info_(&info), bytes_(info.imageLength, kErased) {
  if (initial.size() > bytes_.size()) {
    throw std::invalid_argument("flash image is longer than the image of class " +
                                std::string(info.name));
  }
  std::copy(initial.begin(), initial.end(), bytes_.begin());
}

std::optional<int> DeviceFlash::BlockAt(std::uint32_t address) const {
  if (address % kBlockSize != 0) return std::nullopt;
  // Blocks from highBlocksFrom on sit at a second base address, so the two ranges are looked up
  // separately.
  const int lowBlocks = std::min(info_->blocks, info_->highBlocksFrom);
  // The comparison comes before the unsigned subtraction, which would wrap below the base. With a
  // base of 0x2000, address 0x2100 gives 0x100 / 128, block 2.
  if (address >= info_->addressBase) {
    const std::uint32_t index = (address - info_->addressBase) / kBlockSize;
    if (index < static_cast<std::uint32_t>(lowBlocks)) return static_cast<int>(index);
  }
  if (info_->blocks > info_->highBlocksFrom && address >= info_->highBase) {
    const std::uint32_t index = (address - info_->highBase) / kBlockSize;
    if (index < static_cast<std::uint32_t>(info_->blocks - info_->highBlocksFrom)) {
      return info_->highBlocksFrom + static_cast<int>(index);
    }
  }
  return std::nullopt;
}

std::uint32_t DeviceFlash::AddressFrom(std::span<const std::uint8_t> addressBytes) const {
  std::uint32_t address = 0;
  const std::size_t n = addressBytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The bytes 0x12 0x34 give 0x3412 with the least significant first, and 0x1234 otherwise.
    const std::size_t weight = info_->addressOrder == ByteOrder::kLeastFirst ? i : n - 1 - i;
    address |= static_cast<std::uint32_t>(addressBytes[i]) << (8 * weight);
  }
  return address;
}

bool DeviceFlash::Program(int block, std::span<const std::uint8_t, kBlockSize> data) {
  bool clean = true;
  std::uint8_t* target = bytes_.data() + Offset(block);
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    // Tested before the AND overwrites the old byte. Writing 0x30 over 0xF0 works; writing 0x0F
    // over 0xF0 leaves 0x00 and reports false, and the rest of the block is still programmed.
    if ((target[i] & data[i]) != data[i]) clean = false;
    target[i] &= data[i];
  }
  return clean;
}

void DeviceFlash::Erase(int firstBlock, int endBlock) {
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(firstBlock)),
            bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(endBlock)), kErased);
}

std::optional<int> DeviceFlash::FirstUsedBlock(int firstBlock, int endBlock) const {
  for (int b = firstBlock; b < endBlock; ++b) {
    const std::uint8_t* p = Block(b);
    if (std::any_of(p, p + kBlockSize, [](std::uint8_t v) { return v != kErased; })) return b;
  }
  return std::nullopt;
}

std::array<std::uint8_t, 4> DeviceFlash::Signature(int block) const {
  if (info_->signature == SignatureKind::kCheck) return CheckSignature(Block(block));
  const auto t = TableSignature(info_->family, Block(block));
  // The table signature goes out in reverse of the order TableSignature returns it; the check
  // signature is passed on as it is.
  return {t[3], t[2], t[1], t[0]};
}

}  // namespace isp::devsim
