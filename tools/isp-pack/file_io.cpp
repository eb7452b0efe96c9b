#include "file_io.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "pack_error.h"

namespace isp::pack {

namespace fs = std::filesystem;

Bytes ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw PackError("cannot read " + path + ": no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot open " + path);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw PackError("cannot read " + path);
  return bytes;
}

namespace {

std::string TemporaryNameBeside(const std::string& path) {
  std::random_device random;
  std::ostringstream name;
  name << path << ".~isp-pack-" << std::hex << random() << random();
  return name.str();
}

}  // namespace

void WriteFileAtomically(const std::string& path, const Bytes& bytes,
                         std::optional<fs::perms> permissions) {
  if (path.empty()) throw PackError("no output file given");
  const std::string temporary = TemporaryNameBeside(path);
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw PackError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      throw PackError("cannot write " + path);
    }
  }
  if (permissions) fs::permissions(temporary, *permissions, error);
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw PackError("cannot write " + path + ": " + error.message());
  }
}

}  // namespace isp::pack
