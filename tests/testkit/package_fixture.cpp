/*
 * Produces package files from seeded images. MakeImage fills an image and PutHeader lays the
 * header over it, EncipherRecord turns it into a record, and AppendPackage joins the records
 * behind an executable; UpdaterCarrying runs that whole chain. One PackageSettings value has to
 * serve all steps, since it drives the cipher, the length mask and the tail check. TempDir puts
 * the resulting bytes on disk for the life of a test.
 */
#include "testkit/package_fixture.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include "common/two_byte_check.h"
#include "package/record_cipher.h"

namespace isp::test {

Bytes MakeImage(ImageClass c, std::uint32_t seed) {
  // The standard fixes the output of mt19937, so a seed gives the same image on every platform.
  std::mt19937 random(seed);
  Bytes image(ClassInfo(c).imageLength);
  for (auto& b : image) b = static_cast<std::uint8_t>(random());
  return image;
}

Bytes MakeImage(ImageClass c, const HeaderFields& header, std::uint32_t seed) {
  Bytes image = MakeImage(c, seed);
  PutHeader(image, ClassInfo(c).headerOffset, header);
  return image;
}

void PutHeader(Bytes& image, std::size_t offset, const HeaderFields& header) {
  const Bytes bytes = BuildHeader(header);
  // Nothing checks the bounds here: the offset plus the header's length must fit in the image.
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

void MakeHeaderless(Bytes& image, std::uint16_t value, const PackageSettings& settings) {
  // Both bytes are cleared before the tail is solved, because the one 64 from the end lies within
  // the 128 bytes that the check covers.
  image[image.size() - 64] = 0;
  image[image.size() - 192] = 0;
  SolveTail(image, value, settings);
}

void SolveTail(Bytes& image, std::uint16_t value, const PackageSettings& settings) {
  // The last byte fixes check A; the two before it are searched until check B fits.
  const std::size_t n = image.size();
  TwoByteCheck before(settings.tailSeedA, settings.tailSeedB);
  // Covers the 125 bytes before the three free ones, so the search repeats only the end of the
  // sum. The image needs at least 128 bytes.
  before.Add(image.data() + n - 128, 125);
  for (int y = 0; y < 256; ++y) {
    for (int z = 0; z < 256; ++z) {
      TwoByteCheck check = before;
      check.Add(static_cast<std::uint8_t>(y));
      check.Add(static_cast<std::uint8_t>(z));
      TwoByteCheck last = check;
      // Solves check A for the last byte: A rotated left by one, plus the byte and the addend,
      // must give the high byte of value. With A 0x81 the rotation is 0x03, so a high byte of 0x12
      // leaves 0x0F less the addend; the cast drops the carries.
      const auto x = static_cast<std::uint8_t>((value >> 8) - ((last.a << 1) | (last.a >> 7)) -
                                               protocol::kCheckAddendA);
      last.Add(x);
      if (last.Value() == value) {
        image[n - 3] = static_cast<std::uint8_t>(y);
        image[n - 2] = static_cast<std::uint8_t>(z);
        image[n - 1] = x;
        return;
      }
    }
  }
  // The image is written only on a match, so it is unchanged when this throws.
  throw std::runtime_error("no tail reaches the check value");
}

Bytes EncipherRecord(const Bytes& image, const PackageSettings& settings) {
  RecordCipher cipher(settings);
  Bytes record;
  record.reserve(image.size() + 4);
  for (auto b : image) record.push_back(cipher.Encipher(b));
  // Taken after the last byte has gone through the cipher, and appended without being enciphered
  // itself.
  const Bytes check = WordBytes(cipher.CheckWord());
  record.insert(record.end(), check.begin(), check.end());
  return record;
}

Bytes WordBytes(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

Bytes AppendPackage(Bytes executable, const std::vector<Bytes>& records,
                    const PackageSettings& settings) {
  // The bare mask is the masked form of length 0, so it ends a walk from the file's end backwards.
  // Records of 10 and 20 bytes are laid out as terminator, the 20 bytes, 20 ^ mask, the 10 bytes,
  // 10 ^ mask, which makes program 1 the first one met.
  const Bytes terminator = WordBytes(settings.lengthMask);
  executable.insert(executable.end(), terminator.begin(), terminator.end());
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    executable.insert(executable.end(), it->begin(), it->end());
    const Bytes trailer = WordBytes(static_cast<std::uint32_t>(it->size()) ^ settings.lengthMask);
    executable.insert(executable.end(), trailer.begin(), trailer.end());
  }
  return executable;
}

Bytes UpdaterCarrying(const std::vector<std::pair<ImageClass, HeaderFields>>& carried,
                      const PackageSettings& settings) {
  std::vector<Bytes> records;
  std::uint32_t seed = 1;
  for (const auto& [imageClass, header] : carried) {
    records.push_back(EncipherRecord(MakeImage(imageClass, header, seed++), settings));
  }
  const Bytes executable(100, 1);
  return records.empty() ? executable : AppendPackage(executable, records, settings);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // create_directories returns false for a directory that already exists, so a name in use leads
  // to a new draw.
  do {
    path_ = std::filesystem::temp_directory_path() /
            ("isp-package-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  } while (!std::filesystem::create_directories(path_));
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
  const auto path = Path(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::string TempDir::WriteText(const std::string& name, const std::string& text) const {
  return Write(name, Bytes(text.begin(), text.end()));
}

std::optional<int> ScriptedOperator::ChooseItem(const ChoiceRequest& request) {
  // Recorded before the script is looked at, so a request that gets no answer is remembered too.
  requests.push_back(request);
  if (choices.empty()) return std::nullopt;
  const auto answer = choices.front();
  choices.pop_front();
  return answer;
}

}  // namespace isp::test
