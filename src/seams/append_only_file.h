#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace isp {

// A file opened for appending only, as the system keeps it: every write
// lands at the file's end in one piece, whatever other processes append to
// it at the same time (O_APPEND on POSIX, FILE_APPEND_DATA on Windows).
class AppendOnlyFile {
 public:
  virtual ~AppendOnlyFile() = default;

  struct Appended {
    std::size_t bytes = 0;  // how many of the bytes were written
    std::string error;      // why not all were; empty when they were
  };

  // The file's size now, in bytes.
  virtual std::uint64_t Size() = 0;
  // Appends `bytes` with one write. A full disk may take only part of them.
  virtual Appended Append(std::string_view bytes) = 0;
  // Removes the last `bytes` bytes of the write just made, while they are
  // still the file's last ones; false when they could not be removed.
  virtual bool TakeBack(std::size_t bytes) = 0;
};

}  // namespace isp
