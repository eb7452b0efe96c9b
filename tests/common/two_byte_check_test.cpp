#include "common/two_byte_check.h"

#include <gtest/gtest.h>

#include "common/wrap_math.h"

namespace isp {
namespace {

// The two halves follow their own recipes: A rotates before adding, B adds
// before mixing and rotates last. Recomputed here step by step.
TEST(TwoByteCheck, FollowsTheRecipeOfEachHalf) {
  TwoByteCheck check(0x80, 0x01);
  check.Add(0x10);
  const std::uint8_t a = static_cast<std::uint8_t>(Rol8(0x80) + 0x10 + protocol::kCheckAddendA);
  const std::uint8_t b = Rol8(static_cast<std::uint8_t>((0x01 + protocol::kCheckAddendB) ^ 0x10));
  EXPECT_EQ(check.a, a);
  EXPECT_EQ(check.b, b);
  EXPECT_EQ(check.Value(), a << 8 | b);
}

TEST(TwoByteCheck, DependsOnByteOrder) {
  TwoByteCheck one(1, 2), two(1, 2);
  one.Add(0x11);
  one.Add(0x22);
  two.Add(0x22);
  two.Add(0x11);
  EXPECT_NE(one.Value(), two.Value());
}

TEST(WrapMath, RotationsCarryTheTopBitRound) {
  EXPECT_EQ(Rol8(0x81), 0x03);
  EXPECT_EQ(Ror8(0x03), 0x81);
  EXPECT_EQ(Rol16(0x8001), 0x0003);
  EXPECT_EQ(Rol32(0x80000001u), 0x00000003u);
}

}  // namespace
}  // namespace isp
