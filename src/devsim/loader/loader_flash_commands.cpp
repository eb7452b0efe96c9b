// Commands that change the program area: flash keys, erase, blank check and block writes.
#include <algorithm>

#include "devsim/loader/loader_model.h"

namespace isp::devsim {

namespace {

// The blank check reports its progress in steps of the class over this whole.
constexpr int kBlankCheckWhole = 8192;

}  // namespace

bool LoaderModel::FlashOpen(std::uint8_t command, std::uint32_t address) {
  if (Family() == 'A' && Version() >= 103 && !checkExchangeDone_) {
    Record(ViolationKind::kCheckExchangeMissing, command, address);
    return false;
  }
  const bool keysMissing = !rules_->firstKey.empty() && keysGiven_ < 2;
  const bool unlockMissing = rules_->options == OptionKind::kOptionBytes && !programUnlocked_;
  if (keysMissing || unlockMissing) {
    Record(ViolationKind::kFlashLocked, command, address);
    return false;
  }
  return true;
}

LoaderModel::Reply LoaderModel::DoFlashKey(const Body& body) {
  if (body == rules_->firstKey) {
    keysGiven_ = std::max(keysGiven_, 1);
    return Ack();
  }
  if (body == rules_->secondKey && keysGiven_ >= 1) {
    keysGiven_ = 2;
    return Ack();
  }
  keysGiven_ = 0;  // a wrong key locks the flash again
  return Refuse();
}

LoaderModel::Reply LoaderModel::DoErase(const Body& body) {
  if (body.size() != 1 || !FlashOpen(body[0], 0)) return Refuse();
  const int first = info_->firstBlock;
  const int end = info_->blocks;
  if (rules_->erasePasses == 2) {
    // Two banks, one per erase command, lower bank first.
    const int middle = first + (end - first) / 2;
    if (eraseCount_ % 2 == 0) {
      flash_.Erase(first, middle);
    } else {
      flash_.Erase(middle, end);
    }
  } else {
    flash_.Erase(first, end);
  }
  heldDescription_.reset();
  ++eraseCount_;
  return {{'+'}, config_.timing.eraseMs};
}

LoaderModel::Reply LoaderModel::DoBlankCheck(const Body& body) {
  if (body.size() != 1) return Refuse();
  const int first = info_->firstBlock;
  const int blocks = info_->blocks - first;
  const int dots = kBlankCheckWhole / info_->blankCheckStep;
  const auto used = flash_.FirstUsedBlock(first, info_->blocks);
  const int checked = used ? *used - first : blocks;
  // One "." per share of the program area checked, so the tool's progress
  // advances evenly to its whole; the verdict follows.
  std::vector<std::uint8_t> reply(static_cast<std::size_t>(checked * dots / blocks), '.');
  reply.push_back(used ? '?' : '+');
  return {reply, config_.timing.blankCheckMs};
}

LoaderModel::Reply LoaderModel::DoWrite(const Body& body) {
  const auto addressBytes = static_cast<std::size_t>(info_->addressBytes);
  if (body.size() != 1 + addressBytes + kBlockSize) return Refuse();
  const std::uint32_t address = flash_.AddressFrom({body.data() + 1, addressBytes});
  const auto block = flash_.BlockAt(address);
  if (!block) {
    Record(ViolationKind::kAddressOutsideArea, body[0], address);
    return Refuse();
  }
  if (*block < info_->firstBlock) {
    Record(ViolationKind::kLoaderAreaWrite, body[0], address);
    return Refuse();
  }
  if (!FlashOpen(body[0], address)) return Refuse();
  const std::span<const std::uint8_t, kBlockSize> data(body.data() + 1 + addressBytes, kBlockSize);
  if (!flash_.Program(*block, data)) Record(ViolationKind::kWriteOverData, body[0], address);
  writtenSincePass_ = true;
  programWritten_ = true;
  return {{'+'}, config_.timing.blockWriteMs};
}

}  // namespace isp::devsim
