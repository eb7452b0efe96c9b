/*
 * Holds outgoing bytes in a first-in, first-out list against a clock that moves only through
 * Advance. Schedule keeps due times from decreasing, so TakeDue and MsUntilNext need to look only
 * at the front batch.
 */
#include "devsim/loader/reply_queue.h"

#include <algorithm>

namespace isp::devsim {

void ReplyQueue::Schedule(std::vector<std::uint8_t> bytes, std::uint32_t delayMs,
                          std::optional<std::uint8_t> answers) {
  if (bytes.empty()) return;
  std::uint64_t due = nowMs_ + delayMs;
  // With an erase reply due at 1500, an immediate reply scheduled at 1000 also waits until 1500.
  if (!batches_.empty()) due = std::max(due, batches_.back().dueMs);
  batches_.push_back({due, std::move(bytes), answers});
}

void ReplyQueue::Advance(std::uint32_t elapsedMs) {
  nowMs_ += elapsedMs;
}

std::vector<std::uint8_t> ReplyQueue::TakeDue() {
  std::vector<std::uint8_t> out;
  while (!batches_.empty() && batches_.front().dueMs <= nowMs_) {
    const auto& bytes = batches_.front().bytes;
    out.insert(out.end(), bytes.begin(), bytes.end());
    // Counted on release, so a batch still waiting or cleared does not count.
    if (const auto answers = batches_.front().answers) ++repliesSent_[*answers];
    batches_.pop_front();
  }
  return out;
}

std::optional<std::uint32_t> ReplyQueue::MsUntilNext() const {
  if (batches_.empty()) return std::nullopt;
  const std::uint64_t due = batches_.front().dueMs;
  return static_cast<std::uint32_t>(due > nowMs_ ? due - nowMs_ : 0);
}

}  // namespace isp::devsim
