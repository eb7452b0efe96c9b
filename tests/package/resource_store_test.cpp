/*
 * Runs the same lookups against the embedded table and the in-memory store, which must agree: case
 * is ignored, the whole name must match, and an unknown name gives no value.
 */
#include "package/resource_store.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

const unsigned char kLoader[] = {1, 2, 3};
const unsigned char kOther[] = {9};
const EmbeddedResource kTable[] = {{"MODLDR", kLoader, 3}, {"Other", kOther, 1}};

TEST(ResourceStore, FindsByNameWithoutRegardToCase) {
  const EmbeddedResourceStore embedded(kTable, 2);
  MemoryResourceStore memory;
  memory.Add("MODLDR", {1, 2, 3});
  memory.Add("Other", {9});
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (const ResourceStore* store :
       {static_cast<const ResourceStore*>(&embedded), static_cast<const ResourceStore*>(&memory)}) {
    EXPECT_EQ(store->Find("modldr"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(store->Find("OTHER"), std::vector<std::uint8_t>{9});
    EXPECT_FALSE(store->Find("MODLDR2"));
    EXPECT_FALSE(store->Find(""));
  }
  EXPECT_FALSE(EmbeddedResourceStore(kTable, 0).Find("MODLDR"));
}

}  // namespace
}  // namespace isp
