#pragma once

#include <cstdint>

namespace isp {

// What an outcome word says about its step, beside the word itself. How a
// verdict looks (its colour, the field its word takes) is decided where the
// words are drawn, not where they are made.
enum class Verdict : std::uint8_t {
  kOk,       // the step went well: "ok", a version, "new", "the same", "written"
  kFailure,  // the step or the run failed: "error", "Versions conflict !!!"
  kSuccess,  // the whole update succeeded
  kCause,    // what a failure on a following line is about: the hardware's name
  kNone,     // no verdict: the card address being asked, "?" after a wait ran out
};

}  // namespace isp
