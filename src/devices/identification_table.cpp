/*
 * Answers lookups in a constant table by walking it from the front, so where several entries
 * match, the first in table order wins, and a miss gives a null pointer.
 */
#include "devices/identification_table.h"

#include <array>

namespace isp {

namespace {

constexpr std::array<IdentEntry, kIdentTableSize> kTable = {{
// Kept beside its generator; see data/make_ident_table.py.
#include "../../data/ident_table.inc"
}};

template <typename Match>
const IdentEntry* FindEntry(Match match) {
  for (const auto& entry : kTable) {
    if (match(entry)) return &entry;
  }
  return nullptr;
}

}  // namespace

const IdentEntry* IdentTable() {
  return kTable.data();
}

const IdentEntry* FindByTailCheck(std::uint16_t tailCheck) {
  return FindEntry([=](const IdentEntry& e) { return e.tailCheck == tailCheck; });
}

// Searching for kPrototypeVersionCode finds the prototype entry here too, since that entry carries
// the value.
const IdentEntry* FindByVersionCode(std::uint16_t versionCode) {
  return FindEntry([=](const IdentEntry& e) { return e.versionCode == versionCode; });
}

const IdentEntry* PrototypeEntry() {
  return FindEntry([](const IdentEntry& e) { return e.prototype; });
}

}  // namespace isp
