#include "link/compare.h"

#include <algorithm>
#include <array>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "package/block_signature.h"

namespace isp {

namespace {

constexpr int kTriesPerBlock = 5;
// Blocks still compared after the first difference, so that the status line
// shows a little of how far the programs differ.
constexpr int kBlocksAfterDifference = 3;
constexpr std::uint32_t kReplyWaitMs = 1200;
constexpr std::uint16_t kTimingCount = 5;

constexpr std::uint8_t kSignatureRequest = 'L';

using Signature = std::array<std::uint8_t, 4>;

// The four bytes of a block as the loader sends them.
Signature ExpectedSignature(const ImageClassInfo& info, std::span<const std::uint8_t> image,
                            int block) {
  if (info.signature == SignatureKind::kCheck) {
    return CheckSignature(image.data() + static_cast<std::size_t>(block) * kBlockSize);
  }
  const std::size_t at = info.signatureTableOffset + 4u * static_cast<std::size_t>(block);
  return {image[at + 3], image[at + 2], image[at + 1], image[at]};
}

ShortStr BlockRequest(const ImageClassInfo& info, std::uint8_t letter, int block) {
  ShortStr request{letter};
  for (std::uint8_t b : BlockAddressBytes(info, block)) request += b;
  return request;
}

enum class Reply : std::uint8_t { kValid, kInvalid, kAborted };

// Reads the four signature bytes within one shared budget.
Reply ReadSignature(Link& link, const ImageClassInfo& info, Signature& reply) {
  link.control().Arm(kReplyWaitMs);
  bool allCame = true;
  for (auto& byte : reply) {
    byte = 0;
    const WaitEnd end = link.WaitForByte(byte);
    if (end == WaitEnd::kAborted) return Reply::kAborted;
    if (end != WaitEnd::kDone) allCame = false;
  }
  const bool inTime = allCame && link.control().AboveFloor();
  const bool wellFormed = info.signature != SignatureKind::kCheck ||
                          (reply[2] == static_cast<std::uint8_t>(~reply[0]) &&
                           reply[3] == static_cast<std::uint8_t>(~reply[1]));
  return inTime && wellFormed ? Reply::kValid : Reply::kInvalid;
}

// After a reply that cannot be trusted. False when the run was aborted meanwhile.
bool Recover(Link& link) {
  return link.ISPrecover() != WaitEnd::kAborted;
}

}  // namespace

ComparisonResult Compare_uP(Link& link, StatusLines& status, std::span<const std::uint8_t> image,
                            const ComparisonRequest& request) {
  const ImageClassInfo& info = ClassInfo(link.Target().imageClass);
  const DeviceEntry* row = FindDeviceEntry(link.Target().deviceType);
  // A loader may verify a written block with a request of its own.
  const std::uint8_t letter = request.verify && row != nullptr && row->verifyLetter != 0
                                  ? row->verifyLetter
                                  : kSignatureRequest;
  // The block that holds the random tail (the run puts it into the image)
  // differs from the device until it is written, so it is not compared before.
  constexpr int kNoBlock = -1;
  const int uncomparedBlock = !request.verify && row != nullptr && row->randomTailAt
                                  ? static_cast<int>(*row->randomTailAt / kBlockSize)
                                  : kNoBlock;
  const int lastBlock = info.blocks - 1;

  ComparisonResult result;
  const auto aborted = [&result] {
    result.aborted = true;
    return result;
  };
  for (;;) {
    if (request.maxPasses > 0 && result.passes >= request.maxPasses) {
      result.passesRanOut = true;
      return result;
    }
    ++result.passes;
    status.StepBegun(request.verify ? StepKind::kVerification : StepKind::kComparison,
                     request.title);
    if (link.ISPtiming(kTimingCount) == WaitEnd::kAborted) return aborted();

    bool difference = false;
    int further = kBlocksAfterDifference;
    int matched = 0;
    bool passComplete = true;
    for (int block = info.firstBlock; block <= lastBlock; ++block) {
      if (further == 0) continue;
      if (difference) --further;

      bool valid = false;
      for (int tries = 0; tries < kTriesPerBlock && !valid; ++tries) {
        link.ISPcommand(BlockRequest(info, letter, block));
        const Signature expected = ExpectedSignature(info, image, block);
        Signature reply{};
        const Reply got = ReadSignature(link, info, reply);
        if (got == Reply::kAborted) return aborted();
        valid = got == Reply::kValid;
        if (!valid && !Recover(link)) return aborted();
        const bool compared = valid && block != uncomparedBlock;
        if (compared) {
          if (reply == expected) {
            ++matched;
          } else {
            difference = true;
          }
        }
        status.Progress(block, lastBlock);
      }
      if (!valid) {
        if (!Recover(link)) return aborted();
        passComplete = false;
        break;
      }
    }
    if (!passComplete) continue;

    result.same = !difference;
    result.complete = result.same && matched == info.blocks - info.firstBlock;
    return result;
  }
}

}  // namespace isp
