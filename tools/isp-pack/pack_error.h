#pragma once

#include <stdexcept>
#include <string>

namespace isp::pack {

// Every failure of the packaging tool: bad input, bad arguments, files that
// cannot be read or written. The message is one line for the operator.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure of the command line itself (unknown option, missing value).
class UsageError : public PackError {
 public:
  using PackError::PackError;
};

}  // namespace isp::pack
