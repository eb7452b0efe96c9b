#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "seams/append_only_file.h"

namespace isp {

// A file of the system opened for appending only: O_APPEND on POSIX,
// FILE_APPEND_DATA on Windows, so that the lines of several processes
// appending to it at once never mix.
class SystemAppendFile final : public AppendOnlyFile {
 public:
  // Opens `path` (created when missing) once RegularFileProblem finds
  // nothing against it. Nothing, and the reason in `problem`, when it
  // cannot be used.
  static std::unique_ptr<SystemAppendFile> Open(const std::string& path, std::string& problem);
  ~SystemAppendFile() override;
  SystemAppendFile(const SystemAppendFile&) = delete;
  SystemAppendFile& operator=(const SystemAppendFile&) = delete;

  std::uint64_t Size() override;
  Appended Append(std::string_view bytes) override;
  bool TakeBack(std::size_t bytes) override;

 private:
  struct Handle;
  explicit SystemAppendFile(std::unique_ptr<Handle> handle);

  std::unique_ptr<Handle> handle_;
  // Where the last write ended, so that TakeBack removes only its bytes.
  std::uint64_t lastEnd_ = 0;
};

}  // namespace isp
