/*
 * Compares both kinds of block signature with stored answers for one fixed block, so a change in
 * the calculation or in the byte order of a result is noticed.
 */
#include "support/known_answers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "package/block_signature.h"

namespace isp {
namespace {

// The known block: its head, then zeros up to the block size.
std::array<std::uint8_t, kBlockSize> KnownBlock() {
  // The empty braces zero the whole array; without them the bytes after the head would be
  // indeterminate.
  std::array<std::uint8_t, kBlockSize> block{};
  for (std::size_t i = 0; i < known::kSignatureBlockHead.size(); ++i) {
    block[i] = known::kSignatureBlockHead[i];
  }
  return block;
}

TEST(BlockSignatureKnownAnswer, CheckKindInReplyOrder) {
  EXPECT_EQ(CheckSignature(KnownBlock().data()), known::kCheckSignatureReply);
}

TEST(BlockSignatureKnownAnswer, TableKindPerFamilyInTableOrder) {
  const auto block = KnownBlock();
  EXPECT_EQ(TableSignature('B', block.data()), known::kTableSignatureB);
  EXPECT_EQ(TableSignature('C', block.data()), known::kTableSignatureC);
}

}  // namespace
}  // namespace isp
