/*
 * Reads and writes whole files for the commands and reports refusals and failures as a PackError
 * naming the path. Reading passes CheckInputFile before the file is opened. Writing passes
 * CheckOutputFile, fills a temporary file and renames it over the target, so until that last step
 * the old content stays under the target name.
 */
#include "file_io.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "common/file_name.h"
#include "pack_error.h"

namespace isp::pack {

namespace fs = std::filesystem;

namespace {

// What a file of a type other than regular is, for a message.
std::string KindText(fs::file_type type) {
  switch (type) {
    case fs::file_type::not_found:
      return "no such file";
    case fs::file_type::directory:
      return "is a directory";
    case fs::file_type::symlink:
      return "is a symbolic link";
    case fs::file_type::fifo:
      return "is a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
      return "is a device";
    case fs::file_type::socket:
      return "is a socket";
    default:
      return "is not a regular file";
  }
}

// Extends the target path itself, so the temporary file lies in the same folder and the rename
// does not have to cross file systems.
std::string TemporaryNameBeside(const std::string& path) {
  std::random_device random;
  std::ostringstream name;
  name << path << ".~isp-pack-" << std::hex << random() << random();
  return name.str();
}

void CheckOutputFile(const std::string& path, const std::vector<std::string>& inputs) {
  if (path.empty()) throw PackError("no output file given");
  std::error_code error;
  const fs::path file = PathOfName(path);
  // symlink_status sees the link itself, whereas the status call in CheckInputFile follows it: a
  // link to a regular file can be read but not replaced. If the query fails, the type is none and
  // the target is refused too.
  const fs::file_status status = fs::symlink_status(file, error);
  if (status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::regular) {
    throw PackError("will not write " + path + ": it " + KindText(status.type()) +
                    "; only a regular file is replaced");
  }
  for (const std::string& input : inputs) {
    // Compares the files behind the names, so "a.bin" and "./a.bin" match. An input that cannot be
    // looked up yields false and does not stop the write.
    if (fs::equivalent(file, PathOfName(input), error)) {
      throw PackError("will not write " + path + ": it is the input " + input);
    }
  }
}

}  // namespace

void CheckInputFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(PathOfName(path), error);
  if (status.type() != fs::file_type::regular) {
    throw PackError("cannot read " + path + ": " + KindText(status.type()));
  }
}

Bytes ReadWholeFile(const std::string& path) {
  CheckInputFile(path);
  std::ifstream in(PathOfName(path), std::ios::binary);
  if (!in) throw PackError("cannot open " + path);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw PackError("cannot read " + path);
  return bytes;
}

void WriteFileAtomically(const std::string& path, const Bytes& bytes,
                         const std::vector<std::string>& inputs,
                         std::optional<fs::perms> permissions) {
  CheckOutputFile(path, inputs);
  const fs::path temporary = PathOfName(TemporaryNameBeside(path));
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw PackError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here; the stream is therefore
    // tested afterwards.
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      throw PackError("cannot write " + path);
    }
  }
  if (permissions) fs::permissions(temporary, *permissions, error);
  // If setting the permissions failed, the rename is skipped and the target stays as it was.
  if (!error) fs::rename(temporary, PathOfName(path), error);
  if (error) {
    // A second error code keeps the cleanup from overwriting the cause that the message reports.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw PackError("cannot write " + path + ": " + error.message());
  }
}

}  // namespace isp::pack
