#include "package/resource_store.h"

namespace isp {

// Kept apart from the store itself: only a program that carries a resource
// table links this, so the libraries and tests need no table of their own.
EmbeddedResourceStore CompiledInResources() {
  return EmbeddedResourceStore(kEmbeddedResources, kEmbeddedResourceCount);
}

}  // namespace isp
