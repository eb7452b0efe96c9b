// Commands that identify the loader and the program it guards, and the ones
// that steer the session (speed, timing, mode, re-synchronisation, restart).
#include <algorithm>
#include <numeric>
#include <utility>

#include "common/protocol_constants.h"
#include "common/short_string.h"
#include "devsim/loader/loader_model.h"

namespace isp::devsim {

namespace {

// A family-A description lies in the last 64 bytes, or else in the 64 before the tail.
constexpr std::size_t kSecondHeaderBack = 192;
// The description reply ends with this plus the sum of its 64 bytes.
constexpr std::uint8_t kDescriptionCheckBase = 13;

std::uint8_t Sum(const std::uint8_t* bytes, std::size_t n) {
  return static_cast<std::uint8_t>(std::accumulate(bytes, bytes + n, 0u));
}

}  // namespace

LoaderModel::Reply LoaderModel::DoVersion(const Body& body) {
  if (body.size() != 1) return Refuse();
  if (oldVersionReply_) {
    const auto& fixed = protocol::kOldVersionReply;
    return {{fixed.begin(), fixed.end()}, 0};
  }
  const int v = version_;
  std::vector<std::uint8_t> reply = {'v', static_cast<std::uint8_t>('0' + v / 100), '.',
                                     static_cast<std::uint8_t>('0' + v / 10 % 10),
                                     static_cast<std::uint8_t>('0' + v % 10)};
  reply.push_back(Sum(reply.data(), reply.size()));
  return {reply, 0};
}

LoaderModel::Reply LoaderModel::DoCheckOpen(const Body& body) {
  checkBytes_.reset();
  if (body.size() != 9) return Refuse();
  const std::uint8_t expected = config_.imageClass == ImageClass::kA64
                                    ? protocol::kCheckExchangeSumA64
                                    : protocol::kCheckExchangeSumA32;
  if (Sum(body.data() + 1, 8) != expected) return Refuse();
  checkBytes_.emplace();
  std::copy_n(body.begin() + 1, 8, checkBytes_->begin());
  return Ack();
}

LoaderModel::Reply LoaderModel::DoCheckClose(const Body& body) {
  const auto opened = std::exchange(checkBytes_, std::nullopt);
  if (body.size() != 9 || !opened) return Refuse();
  for (int i = 0; i < 8; ++i) {
    if (body[1 + i] != static_cast<std::uint8_t>(~(*opened)[i])) return Refuse();
  }
  checkExchangeDone_ = true;
  return Ack();
}

// The loader reports the description in its flash (or the one configured
// for the program it was given, until that is erased), so that a written
// program area brings the description of its program along; an erased
// device has none.
std::array<std::uint8_t, kHeaderSize> LoaderModel::Description() const {
  if (heldDescription_) return *heldDescription_;
  const auto& bytes = flash_.Bytes();
  std::size_t offset = info_->descriptionOffset;
  if (Family() == 'A') {
    // The loader reports the program's header wherever the program keeps it.
    ProgramDescription description;
    std::uint8_t language = kNoLanguage;
    ParseHeader(ShortStr::FromBytes(bytes.data() + offset, kHeaderSize), description, language);
    if (description.kind != DescKind::kHeaderText) offset = bytes.size() - kSecondHeaderBack;
  }
  std::array<std::uint8_t, kHeaderSize> out{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), kHeaderSize, out.begin());
  return out;
}

LoaderModel::Reply LoaderModel::DoDescribe(const Body& body) {
  if (body.size() != 1) return Refuse();
  const auto description = Description();
  std::vector<std::uint8_t> reply(description.begin(), description.end());
  reply.push_back(
      static_cast<std::uint8_t>(kDescriptionCheckBase + Sum(reply.data(), kHeaderSize)));
  return {reply, 0};
}

std::array<std::uint8_t, 4> LoaderModel::PassSignature(int block) {
  if (block == info_->firstBlock) {
    // A new comparison pass; it is a verification when blocks were written since the last one.
    passWrong_ = writtenSincePass_ && wrongPassesLeft_ > 0;
    if (passWrong_) --wrongPassesLeft_;
    writtenSincePass_ = false;
  }
  auto signature = flash_.Signature(block);
  if (passWrong_) {
    signature[0] ^= 0x01;
    if (info_->signature == SignatureKind::kCheck) {
      signature[2] = static_cast<std::uint8_t>(~signature[0]);  // still a well-formed reply
    }
  }
  return signature;
}

LoaderModel::Reply LoaderModel::DoSignature(const Body& body) {
  const auto addressBytes = static_cast<std::size_t>(info_->addressBytes);
  if (body.size() != 1 + addressBytes) return Refuse();
  std::uint32_t address = flash_.AddressFrom({body.data() + 1, addressBytes});
  // A family-A loader decodes only the address bits its flash has, so the
  // tool's tail request at 0xFF80 names the last block of every size: its
  // check is the tail check.
  if (Family() == 'A') address %= info_->imageLength;
  const auto block = flash_.BlockAt(address);
  if (!block) return Refuse();
  const auto signature = PassSignature(*block);
  return {{signature.begin(), signature.end()}, 0};
}

LoaderModel::Reply LoaderModel::DoSpeed(const Body& body) {
  if (body.size() != 3) return Refuse();
  speedWord_ = static_cast<std::uint16_t>(body[1] | body[2] << 8);
  return Ack();
}

LoaderModel::Reply LoaderModel::DoTiming(const Body& body) {
  return body.size() == rules_->timingLength ? Ack() : Refuse();
}

LoaderModel::Reply LoaderModel::DoMode(const Body& body) {
  if (body.size() != 2) return Refuse();
  mode_ = body[1];
  return Ack();
}

LoaderModel::Reply LoaderModel::DoResync(const Body& body) {
  // Only a frame sent in the clear may announce a state.
  if (body.size() != 5 || cipher_.On()) return Refuse();
  std::uint32_t state = 0;
  for (int i = 0; i < 4; ++i) state |= static_cast<std::uint32_t>(body[1 + i]) << (8 * i);
  cipher_.Set(state, true);
  return Ack();
}

LoaderModel::Reply LoaderModel::DoRestart(const Body& body) {
  if (body.size() != 1) return Refuse();
  running_ = false;
  prompting_ = false;
  RunModuleUpdate();
  return Ack();
}

// The device now runs the program in its flash; on a GSM module waiting for
// its ISP-module update, a program written in this session is that update,
// and it installs the newer loader.
void LoaderModel::RunModuleUpdate() {
  const bool updatable = TypeRow() != nullptr && !TypeRow()->moduleUpdateBelow.empty();
  if (!updatable || !programWritten_ || Version() >= config_.moduleUpdateVersion ||
      config_.faults.moduleUpdateFails) {
    return;
  }
  version_ = config_.moduleUpdateVersion;
  oldVersionReply_ = false;
}

}  // namespace isp::devsim
