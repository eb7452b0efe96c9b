#include "shell/outcome_look.h"

#include <array>

#include "shell/panel_attributes.h"

namespace isp {

namespace {

// By verdict, in the enumeration's order. Plain words take at least four
// columns; the success line takes only its own width.
constexpr std::array<OutcomeLook, 5> kLooks = {{
    {4, attr::kPlain},    // kOk
    {4, attr::kError},    // kFailure: bold red
    {0, attr::kSuccess},  // kSuccess: bold green
    {4, attr::kRed},      // kCause
    {4, attr::kPlain},    // kNone
}};
static_assert(kLooks.size() == static_cast<std::size_t>(Verdict::kNone) + 1);

}  // namespace

OutcomeLook LookOf(Verdict verdict) {
  return kLooks.at(static_cast<std::size_t>(verdict));
}

}  // namespace isp
