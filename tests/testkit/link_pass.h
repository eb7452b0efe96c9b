#pragma once

#include "link/link.h"

namespace isp::testkit {

// Changes the settings of the link's pass as `change` says and keeps the
// rest, where a run would set them all at once.
template <typename Change>
void ChangePass(Link& link, Change change) {
  LinkSettings settings = link.Settings();
  change(settings);
  link.SetPass(settings);
}

}  // namespace isp::testkit
