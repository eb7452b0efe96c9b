#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/image_class.h"
#include "package/package_settings.h"
#include "package/program_header.h"
#include "seams/operator_interface.h"

// Helpers that make images, records and packages the way the packaging tool
// does, so that the loader is tested against files it has never seen.
namespace isp::test {

using Bytes = std::vector<std::uint8_t>;

// An image of the class's length filled with a pattern drawn from `seed`.
Bytes MakeImage(ImageClass c, std::uint32_t seed = 1);
// The same with a valid header at the class's header offset.
Bytes MakeImage(ImageClass c, const HeaderFields& header, std::uint32_t seed = 1);
void PutHeader(Bytes& image, std::size_t offset, const HeaderFields& header);

// Makes an A32/A64 image header-less (invalid kind bytes at both header
// positions) and sets its last three bytes so that its tail check is `value`.
void MakeHeaderless(Bytes& image, std::uint16_t value, const PackageSettings& settings);
// Sets only the last three bytes so that the tail check is `value`.
void SolveTail(Bytes& image, std::uint16_t value, const PackageSettings& settings);

// The enciphered image followed by its check word.
Bytes EncipherRecord(const Bytes& image, const PackageSettings& settings);
// `executable`, the terminator, then the records from the last one down to
// program 1 (records[0]), each followed by its masked length.
Bytes AppendPackage(Bytes executable, const std::vector<Bytes>& records,
                    const PackageSettings& settings);
// An updater's executable carrying the programs made from `carried` (class
// and header each, in program order, their patterns drawn from seeds 1, 2,
// ...); none: an executable without a package.
Bytes UpdaterCarrying(const std::vector<std::pair<ImageClass, HeaderFields>>& carried,
                      const PackageSettings& settings);
// The 4-byte little-endian form of a word.
Bytes WordBytes(std::uint32_t word);

// A fresh directory that is removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path Path(const std::string& name) const { return path_ / name; }
  std::string Write(const std::string& name, const Bytes& bytes) const;
  std::string WriteText(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Answers choices from a script (nothing = Cancel) and remembers the requests.
class ScriptedOperator : public Operator {
 public:
  std::deque<std::optional<int>> choices;
  std::vector<ChoiceRequest> requests;

  bool AskUser(const std::string&, AskKind) override { return false; }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override;
};

}  // namespace isp::test
