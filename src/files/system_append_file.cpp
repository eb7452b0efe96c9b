/*
 * Appends bytes to a file and can take the last append back, with one implementation for POSIX and
 * one for Windows. Open lets RegularFileProblem refuse or create the file first, then keeps its
 * handle until the destructor closes it. Append records in lastEnd_ where its bytes ended, and
 * TakeBack cuts the file only while its size still equals that mark. The caller passes TakeBack
 * the count to remove, so it has to follow the Append it undoes.
 */
#include "files/system_append_file.h"

#include <cerrno>
#include <cstring>

#include "common/file_name.h"
#include "files/regular_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace isp {

namespace {

// A write that took only part of its bytes says nothing of why.
std::string ShortWrite(std::size_t written, std::size_t wanted) {
  return "only " + std::to_string(written) + " of " + std::to_string(wanted) +
         " bytes could be written (is the disk full?)";
}

}  // namespace

#ifndef _WIN32

struct SystemAppendFile::Handle {
  int fd = -1;
};

std::unique_ptr<SystemAppendFile> SystemAppendFile::Open(const std::string& path,
                                                         std::string& problem) {
  // The check comes first because the open below lacks O_NONBLOCK and would wait on a FIFO that
  // has no reader.
  problem = RegularFileProblem(path);
  if (!problem.empty()) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<SystemAppendFile>(new SystemAppendFile(std::make_unique<Handle>(fd)));
}

SystemAppendFile::~SystemAppendFile() {
  ::close(handle_->fd);
}

// A failed query reads as 0, the same as an empty file.
std::uint64_t SystemAppendFile::Size() {
  struct stat status {};
  return ::fstat(handle_->fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

AppendOnlyFile::Appended SystemAppendFile::Append(std::string_view bytes) {
  ssize_t written = 0;
  do {
    written = ::write(handle_->fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  // A failed write returns before lastEnd_ is touched, so the mark still belongs to the write
  // before it.
  if (written < 0) return {0, std::strerror(errno)};
  const auto count = static_cast<std::size_t>(written);
  // An appending write leaves the offset at the end of what it wrote.
  const off_t end = ::lseek(handle_->fd, 0, SEEK_CUR);
  // With an unknown end the mark becomes 0, and TakeBack then refuses every count above 0.
  lastEnd_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
  if (count == bytes.size()) return {count, {}};
  return {count, ShortWrite(count, bytes.size())};
}

bool SystemAppendFile::TakeBack(std::size_t bytes) {
  // Another process's line after ours must stay: then ours stays too.
  if (bytes > lastEnd_ || Size() != lastEnd_) return false;
  // With lastEnd_ at 120 and 20 bytes to remove, a file of 120 bytes is cut to 100; one grown to
  // 150 was refused above.
  return ::ftruncate(handle_->fd, static_cast<off_t>(lastEnd_ - bytes)) == 0;
}

#else

struct SystemAppendFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  // Kept because TakeBack has to open the file a second time by name.
  std::wstring path;
};

std::unique_ptr<SystemAppendFile> SystemAppendFile::Open(const std::string& path,
                                                         std::string& problem) {
  problem = RegularFileProblem(path);
  if (!problem.empty()) return nullptr;
  auto handle = std::make_unique<Handle>();
  handle->path = PathOfName(path).wstring();
  // FILE_READ_ATTRIBUTES is what lets Size query this handle, and sharing for writing is what lets
  // TakeBack open its second handle while this one is open.
  handle->file = CreateFileW(handle->path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle->file == INVALID_HANDLE_VALUE) {
    problem = "cannot be opened (Windows error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return std::unique_ptr<SystemAppendFile>(new SystemAppendFile(std::move(handle)));
}

SystemAppendFile::~SystemAppendFile() {
  CloseHandle(handle_->file);
}

std::uint64_t SystemAppendFile::Size() {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle_->file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

AppendOnlyFile::Appended SystemAppendFile::Append(std::string_view bytes) {
  DWORD written = 0;
  const BOOL ok =
      WriteFile(handle_->file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Read before Size runs, whose own system call could replace the error code.
  const DWORD error = ok ? 0 : GetLastError();
  lastEnd_ = Size();
  if (written == bytes.size()) return {written, {}};
  if (!ok && written == 0) return {0, "Windows error " + std::to_string(error)};
  return {written, ShortWrite(written, bytes.size())};
}

bool SystemAppendFile::TakeBack(std::size_t bytes) {
  if (bytes > lastEnd_ || Size() != lastEnd_) return false;
  // An append-only handle cannot cut its file: a second one, for writing, can.
  const HANDLE writer = CreateFileW(handle_->path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(lastEnd_ - bytes);
  // SetEndOfFile cuts at the current file pointer, so the move has to succeed first.
  const bool cut = SetFilePointerEx(writer, at, nullptr, FILE_BEGIN) && SetEndOfFile(writer);
  CloseHandle(writer);
  return cut;
}

#endif

SystemAppendFile::SystemAppendFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

}  // namespace isp
