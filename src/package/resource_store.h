#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "package/embedded_resources.h"

namespace isp {

// Resource records carried by the program, found by name without regard to case.
class ResourceStore {
 public:
  virtual ~ResourceStore() = default;
  // The resource's bytes, or nothing when there is no resource of that name.
  virtual std::optional<std::vector<std::uint8_t>> Find(const std::string& name) const = 0;
};

// Over a table of compiled-in resources.
class EmbeddedResourceStore : public ResourceStore {
 public:
  EmbeddedResourceStore(const EmbeddedResource* table, std::size_t count)
      : table_(table), count_(count) {}
  std::optional<std::vector<std::uint8_t>> Find(const std::string& name) const override;

 private:
  const EmbeddedResource* table_;
  std::size_t count_;
};

// The resources compiled into this program (kEmbeddedResources).
EmbeddedResourceStore CompiledInResources();

// Resources held in memory: the tests and tools that make their own.
class MemoryResourceStore : public ResourceStore {
 public:
  void Add(const std::string& name, std::vector<std::uint8_t> bytes);
  std::optional<std::vector<std::uint8_t>> Find(const std::string& name) const override;

 private:
  std::map<std::string, std::vector<std::uint8_t>> byUpperName_;
};

}  // namespace isp
