#include "image_maker.h"

#include <algorithm>
#include <stdexcept>

#include "pack_error.h"
#include "package/block_signature.h"
#include "package/identification.h"
#include "tail_solver.h"

namespace isp::pack {

namespace {

constexpr std::uint8_t kErased = 0xFF;
// Second header position of a header-less image: the 64 bytes before the tail.
constexpr std::size_t kSecondHeaderFromEnd = 192;

bool IsHeaderKind(std::uint8_t b) {
  return b >= 1 && b <= 4;
}

void PlaceProgram(const ImageRequest& request, const ImageClassInfo& info,
                  std::vector<std::uint8_t>& image) {
  const std::size_t area = info.ProgramAreaBytes();
  if (request.programData) {
    if (request.programData->size() > area) {
      throw PackError("program data of " + std::to_string(request.programData->size()) +
                      " bytes exceeds the " + std::to_string(area) + "-byte program area of " +
                      std::string(info.name));
    }
    std::copy(request.programData->begin(), request.programData->end(), image.begin());
    return;
  }
  // Three quarters of the program area in whole blocks; the rest stays erased
  // like the unused end of a real program.
  const std::size_t filled = area / kBlockSize * 3 / 4 * kBlockSize;
  const auto program = GeneratedProgram(request.seed, filled);
  std::copy(program.begin(), program.end(), image.begin());
}

void PlaceHeader(const ImageRequest& request, const ImageClassInfo& info,
                 std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> header;
  try {
    header = BuildHeader(request.header);
  } catch (const std::invalid_argument& e) {
    throw PackError(std::string("bad header: ") + e.what());
  }
  std::copy(header.begin(), header.end(), image.begin() + info.headerOffset);
  // Where the header lies outside the program area, a device would keep the
  // description of whatever it held before: the copy travels with the blocks.
  if (info.DescriptionIsCopy()) {
    std::copy(header.begin(), header.end(), image.begin() + info.descriptionOffset);
  }
}

// A header-less image must parse as invalid at both header positions, or the
// loader would describe it by that header instead of by its tail.
void PlaceTail(const TailIdentity& identity, const ImageClassInfo& info,
               const PackageSettings& settings, std::vector<std::uint8_t>& image) {
  if (info.family != 'A') {
    throw PackError("class " + std::string(info.name) +
                    " cannot be header-less (A32 and A64 only)");
  }
  const IdentEntry* entry =
      identity.prototype ? PrototypeEntry() : FindByVersionCode(identity.versionCode);
  if (entry == nullptr) throw PackError("version and clock not in the identification table");

  const std::size_t n = image.size();
  for (const std::size_t fromEnd : {kHeaderSize, kSecondHeaderFromEnd}) {
    if (IsHeaderKind(image[n - fromEnd])) image[n - fromEnd] = kErased;
  }
  if (!SolveTailCheck(image, entry->tailCheck, settings.tailSeedA, settings.tailSeedB) ||
      TailCheck(image.data(), n, settings.tailSeedA, settings.tailSeedB) != entry->tailCheck) {
    throw PackError("no tail gives the wanted tail check");
  }
}

void PlaceOptionBytes(const ImageRequest& request, const ImageClassInfo& info,
                      std::vector<std::uint8_t>& image) {
  if (!info.HasOptionBytes()) {
    if (request.optionBytes) {
      throw PackError("class " + std::string(info.name) + " carries no option bytes");
    }
    return;
  }
  const OptionBytes& bytes = request.optionBytes.value_or(kDefaultOptionBytes);
  std::copy(bytes.begin(), bytes.end(), image.begin() + info.optionBytesOffset);
}

void PlaceSignatureTable(const ImageClassInfo& info, std::vector<std::uint8_t>& image) {
  if (info.signature != SignatureKind::kTable) return;
  for (int block = 0; block < info.blocks; ++block) {
    const auto signature = TableSignature(info.family, image.data() + block * kBlockSize);
    std::copy(signature.begin(), signature.end(),
              image.begin() + info.signatureTableOffset + 4 * block);
  }
}

}  // namespace

std::vector<std::uint8_t> GeneratedProgram(std::uint32_t seed, std::size_t length) {
  std::uint32_t state = seed == 0 ? 0x9E3779B9u : seed;  // xorshift stays at 0 forever
  std::vector<std::uint8_t> bytes(length);
  for (auto& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

std::uint16_t VersionCode(const std::string& version, bool clock24) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (version.size() != 4 || !digit(version[0]) || version[1] != '.' || !digit(version[2]) ||
      !digit(version[3])) {
    throw PackError("version \"" + version + "\" is not of the form d.dd");
  }
  const auto code = (version[0] - '0') << 8 | (version[2] - '0') << 4 | (version[3] - '0');
  return static_cast<std::uint16_t>(code | (clock24 ? 0x8000 : 0));
}

std::vector<std::uint8_t> MakeImage(const ImageRequest& request, const PackageSettings& settings) {
  const ImageClassInfo& info = ClassInfo(request.imageClass);
  std::vector<std::uint8_t> image(info.imageLength, kErased);
  PlaceProgram(request, info, image);
  // Everything computed over the image comes after the bytes it covers: in
  // some classes the header lies inside the program area, and the tail check
  // covers the first header position.
  if (!request.headerless) PlaceHeader(request, info, image);
  PlaceOptionBytes(request, info, image);
  if (request.headerless) PlaceTail(*request.headerless, info, settings, image);
  PlaceSignatureTable(info, image);
  return image;
}

}  // namespace isp::pack
