/*
 * Checks how a program without a usable header of its own is named: a check value over its tail is
 * looked up in a table that gives version and clock, unless a valid second header is there to
 * decide instead. The tests take tail values from the table itself through FindByVersionCode and
 * PrototypeEntry, so they hold no copies that could go stale. Identify turns a call with output
 * parameters into one returned value.
 */
#include "package/identification.h"

#include <gtest/gtest.h>

#include <set>

#include "common/two_byte_check.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

TEST(IdentTable, HoldsDistinctChecksAndVersionCodes) {
  std::set<std::uint16_t> tails;
  std::set<std::uint16_t> codes;
  int prototypes = 0;
  for (std::size_t i = 0; i < kIdentTableSize; ++i) {
    const IdentEntry& e = IdentTable()[i];
    tails.insert(e.tailCheck);
    if (e.prototype) {
      ++prototypes;
      continue;
    }
    // The prototype is skipped above, so this set ends one short of the table size.
    codes.insert(e.versionCode);
    // A version code holds packed decimal digits, with bit 15 set for 24 MHz: 0x8106 is 1.06 at 24
    // MHz and 0x0105 is 1.05 at 12 MHz. Bits 12 to 14 must stay clear.
    EXPECT_EQ(e.versionCode & 0x7000, 0) << std::hex << e.versionCode;
    for (int shift : {0, 4, 8})
      EXPECT_LE((e.versionCode >> shift) & 0xF, 9) << std::hex << e.versionCode;
  }
  EXPECT_EQ(tails.size(), kIdentTableSize);
  EXPECT_EQ(codes.size(), kIdentTableSize - 1);
  EXPECT_EQ(prototypes, 1);
}

TEST(IdentTable, FindsEntriesBothWays) {
  for (std::uint16_t code : {0x0105, 0x8105, 0x0106, 0x8106}) {
    const IdentEntry* byCode = FindByVersionCode(code);
    ASSERT_NE(byCode, nullptr) << std::hex << code;
    EXPECT_EQ(FindByTailCheck(byCode->tailCheck), byCode);
  }
  ASSERT_NE(PrototypeEntry(), nullptr);
  EXPECT_TRUE(PrototypeEntry()->prototype);
  EXPECT_EQ(FindByVersionCode(kPrototypeVersionCode), PrototypeEntry());
  // This is 0x0105 with bit 12 set; a lookup that masked that bit away would wrongly find 1.05.
  EXPECT_EQ(FindByVersionCode(0x1105), nullptr);
}

// A tail check value that no entry carries.
std::uint16_t UnknownTail() {
  // The loop has no bound of its own: it ends because some 16-bit value is missing from the table.
  for (std::uint32_t v = 0;; ++v) {
    if (FindByTailCheck(static_cast<std::uint16_t>(v)) == nullptr)
      return static_cast<std::uint16_t>(v);
  }
}

struct Identified {
  // Leftovers that differ from the expected results, so an output that IdentifyByCheck fails to
  // write shows up.
  ProgramDescription description{9, DescKind::kHeaderText, "previous"};
  std::uint8_t language = 3;
  bool clock24 = false;
};

Identified Identify(const ShortStr& header, std::uint16_t value) {
  Identified r;
  IdentifyByCheck(header, value, r.description, r.language, r.clock24);
  return r;
}

TEST(IdentifyByCheck, TableDecidesWithoutAValidHeader) {
  // Full length but with kind byte 0, so it is refused for its content, where the empty header is
  // refused for its length.
  const ShortStr invalidHeader(std::string(64, '\0'));
  const struct {
    const char* name;
    ShortStr header;
    std::uint16_t value;
    ProgramDescription expected;
    bool clock24;
  } cases[] = {
      {"12 MHz, empty header",
       ShortStr(),
       FindByVersionCode(0x0105)->tailCheck,
       {0, DescKind::kVersionOnly, "1.05 12MHz"},
       false},
      {"24 MHz, invalid header",
       invalidHeader,
       FindByVersionCode(0x8106)->tailCheck,
       {0, DescKind::kVersionOnly, "1.06 24MHz"},
       true},
      {"prototype",
       invalidHeader,
       PrototypeEntry()->tailCheck,
       {0, DescKind::kPrototype, "prototype"},
       true},
      {"not in the table", ShortStr(), UnknownTail(), {0, DescKind::kUnknown, "unknown"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Identified r = Identify(c.header, c.value);
    EXPECT_EQ(r.description, c.expected);
    EXPECT_EQ(r.clock24, c.clock24);
    // The table holds no language, so even a hit must reset it.
    EXPECT_EQ(r.language, kNoLanguage);
  }
}

TEST(IdentifyByCheck, ValidSecondHeaderDecides) {
  const auto bytes = BuildHeader({4, 58, "2.01", "2026-03-04", "KEYPAD", 8});
  // The tail names a 12 MHz version on purpose: the header has to win and give 24 MHz.
  const Identified r = Identify(ShortStr::FromBytes(bytes.data(), bytes.size()),
                                FindByVersionCode(0x0105)->tailCheck);
  EXPECT_EQ(r.description.kind, DescKind::kHeaderText);
  EXPECT_EQ(r.description.deviceType, 58);
  EXPECT_EQ(r.description.text.substr(0, 4), "2.01");
  EXPECT_EQ(r.language, 8);
  EXPECT_TRUE(r.clock24);
}

TEST(TailCheck, CoversTheLast128BytesFromTheSeeds) {
  auto image = test::MakeImage(ImageClass::kA32, 5);
  const std::size_t n = image.size();
  TwoByteCheck expected(0x11, 0x22);
  expected.Add(image.data() + n - 128, 128);
  EXPECT_EQ(TailCheck(image.data(), n, 0x11, 0x22), expected.Value());
  EXPECT_NE(TailCheck(image.data(), n, 0x12, 0x22), expected.Value());

  // Offsets n - 129 and n - 128 lie on either side of the boundary, so together they pin the range
  // to exactly 128 bytes.
  image[n - 129] ^= 0xFF;  // before the tail: no effect
  EXPECT_EQ(TailCheck(image.data(), n, 0x11, 0x22), expected.Value());
  image[n - 128] ^= 0x01;  // first tail byte
  EXPECT_NE(TailCheck(image.data(), n, 0x11, 0x22), expected.Value());
}

}  // namespace
}  // namespace isp
