// The resource table of a program built without an ISP-module update: none.
#include "package/embedded_resources.h"

namespace isp {

const EmbeddedResource kEmbeddedResources[] = {{nullptr, nullptr, 0}};
const std::size_t kEmbeddedResourceCount = 0;

}  // namespace isp
