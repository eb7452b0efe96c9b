#include "devices/image_class.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

// The columns that only some classes fill follow the class's family and
// registers: a family-B class whose needed registers were left out would
// make every run of its programs fail at the option registers, and a
// family-A class without its sum would skip the check exchange.
TEST(ImageClasses, ColumnsOfAFamilyAgreeWithIt) {
  for (const auto& c : AllImageClasses()) {
    EXPECT_EQ(c.checkExchangeSum.has_value(), c.family == 'A') << c.name;
    EXPECT_EQ(c.neededRegisters.has_value(), c.optionRegisters == OptionRegisters::kFamilyB)
        << c.name;
  }
}

}  // namespace
}  // namespace isp
