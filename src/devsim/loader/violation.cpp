/*
 * Turns a violation kind into fixed text for reports.
 */
#include "devsim/loader/violation.h"

#include <array>

namespace isp::devsim {

// The kind's value indexes the table, so the names must stay in the enum's order and a new kind
// needs its own entry.
std::string_view ViolationName(ViolationKind kind) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "write into the loader's blocks",
      "address outside the program area",
      "write over data that was not erased",
      "flash locked",
      "option bytes locked",
      "option byte without its complement",
      "erase or write before the check exchange"};
  return kNames[static_cast<std::size_t>(kind)];
}

}  // namespace isp::devsim
