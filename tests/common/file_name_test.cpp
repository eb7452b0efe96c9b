#include "common/file_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace isp {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed after.
class Scratch {
 public:
  Scratch() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("isp-file-name-" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Names the program must open whatever script they are in: the updater's
// folder may be named by the operator. On Linux a name is bytes, also
// bytes that are no UTF-8.
std::vector<std::string> NamesToKeep() {
  std::vector<std::string> names = {"Aktualizacja-\xC5\xBC\xC3\xB3\xC5\x82w",  // żółw
                                    "\xD0\xBF\xD1\x80\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB2\xD0\xBA\xD0"
                                    "\xB0 1.ini",  // прошивка
                                    "plain name.bin"};
#ifndef _WIN32
  names.push_back("latin1-\xF3\xBF");
#endif
  return names;
}

TEST(FileNameTest, NamesSurviveTheFileSystem) {
  const Scratch scratch;
  for (const std::string& name : NamesToKeep()) {
    SCOPED_TRACE(name);
    const std::string folder = NameOfPath(scratch.Path() / PathOfName(name));
    ASSERT_TRUE(fs::create_directory(PathOfName(folder)));
    const std::string file = NameOfPath(PathOfName(folder) / "isp.ini");
    { std::ofstream(PathOfName(file)) << "kept"; }

    std::string content;
    std::ifstream(PathOfName(file)) >> content;
    EXPECT_EQ(content, "kept");
    // The system lists the folder under the very name the program gave.
    bool listed = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) {
      listed = listed || NameOfPath(entry.path().filename()) == name;
    }
    EXPECT_TRUE(listed);
  }
}

#ifdef _WIN32
TEST(FileNameTest, WindowsNamesAreUtf16OfTheUtf8) {
  EXPECT_EQ(PathOfName("\xC5\xBC\xC3\xB3\xC5\x82w").native(), L"\u017C\u00F3\u0142w");
  EXPECT_EQ(NameOfPath(fs::path(L"C:\\Aktualizacja-\u017C\u00F3\u0142w\\isp.exe")),
            "C:\\Aktualizacja-\xC5\xBC\xC3\xB3\xC5\x82w\\isp.exe");
}
#endif

}  // namespace
}  // namespace isp
