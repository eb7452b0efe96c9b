/*
 * Looks up resources by upper-cased name, either by scanning a fixed table or through a map whose
 * keys are upper-cased on entry; both return a copy of the bytes.
 */
#include "package/resource_store.h"

#include "common/hex_text.h"

namespace isp {

std::optional<std::vector<std::uint8_t>> EmbeddedResourceStore::Find(
    const std::string& name) const {
  const std::string wanted = UpStr(name);
  for (std::size_t i = 0; i < count_; ++i) {
    const EmbeddedResource& r = table_[i];
    // An entry without a name is skipped; among duplicate names the first wins.
    if (r.name != nullptr && UpStr(std::string(r.name)) == wanted) {
      return std::vector<std::uint8_t>(r.data, r.data + r.size);
    }
  }
  return std::nullopt;
}

void MemoryResourceStore::Add(const std::string& name, std::vector<std::uint8_t> bytes) {
  // Adding a name again, in any case, replaces the earlier bytes.
  byUpperName_[UpStr(name)] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> MemoryResourceStore::Find(const std::string& name) const {
  const auto it = byUpperName_.find(UpStr(name));
  if (it == byUpperName_.end()) return std::nullopt;
  return it->second;
}

}  // namespace isp
