/*
 * Reads an image's description from its header; for the A classes it falls back to a second header
 * and the tail check when the last 64 bytes hold no valid one.
 */
#include "package/image_description.h"

#include "package/identification.h"

namespace isp {

namespace {

constexpr std::size_t kTailLength = 128;

bool MayLackHeader(ImageClass c) {
  return c == ImageClass::kA32 || c == ImageClass::kA64;
}

}  // namespace

void DescribeImage(LoadedProgram& program, const PackageSettings& settings) {
  const ImageClassInfo& info = program.ClassRow();
  if (!MayLackHeader(info.id)) {
    ParseHeader(program.HeaderAt(info.headerOffset), program.progDesc, program.progLang);
    return;
  }
  const std::size_t n = info.imageLength;
  program.is24MHz = true;
  ParseHeader(program.HeaderAt(n - kHeaderSize), program.progDesc, program.progLang);
  if (program.progDesc.kind == DescKind::kHeaderText) return;

  const std::uint16_t tail =
      TailCheck(program.imageBuf.data(), n, settings.tailSeedA, settings.tailSeedB);
  // The second header ends where the 128-byte tail begins: in a 32768-byte image it starts at
  // 32768 - 128 - 64 = 32576.
  IdentifyByCheck(program.HeaderAt(n - kTailLength - kHeaderSize), tail, program.progDesc,
                  program.progLang, program.is24MHz);
}

}  // namespace isp
