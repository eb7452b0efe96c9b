#pragma once

#include <cstddef>

namespace isp {

// One resource compiled into the program (see cmake/EmbedResources.cmake).
struct EmbeddedResource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// Defined by the generated source of the program that carries resources.
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

}  // namespace isp
