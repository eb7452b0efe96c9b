/*
 * Finds an icon's bytes by name in the table compiled into the program and decodes them as PNG;
 * bytes that fail to decode leave the pixmap null.
 */
#include "gui/button_icons.h"

#include "package/embedded_resources.h"
#include "package/resource_store.h"

namespace isp {

// Generated from data/icons by the build (icons.cmake).
extern const EmbeddedResource kIconResources[];
extern const std::size_t kIconResourcesCount;

QPixmap ButtonIcon(const std::string& name) {
  const EmbeddedResourceStore store(kIconResources, kIconResourcesCount);
  QPixmap pixmap;
  if (const auto bytes = store.Find(name)) {
    pixmap.loadFromData(bytes->data(), static_cast<uint>(bytes->size()), "PNG");
  }
  return pixmap;
}

}  // namespace isp
