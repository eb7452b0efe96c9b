#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace isp::devsim {

// Bytes the loader has decided to send, each batch due after a delay and
// never before the batches queued ahead of it. Time moves only when the owner
// says it has passed, so the queue runs on whatever clock the line keeps.
class ReplyQueue {
 public:
  // `answers`: the first byte of the command the bytes reply to, if any.
  void Schedule(std::vector<std::uint8_t> bytes, std::uint32_t delayMs,
                std::optional<std::uint8_t> answers = std::nullopt);
  void Advance(std::uint32_t elapsedMs);
  // Bytes whose time has come, oldest first.
  std::vector<std::uint8_t> TakeDue();
  std::optional<std::uint32_t> MsUntilNext() const;
  bool Empty() const { return batches_.empty(); }
  void Clear() { batches_.clear(); }
  // Replies to commands with this first byte that have gone out so far,
  // however many were cleared unsent: tests hold what the tool claims
  // against what the device really answered.
  int RepliesSent(std::uint8_t command) const { return repliesSent_[command]; }

 private:
  struct Batch {
    std::uint64_t dueMs;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint8_t> answers;
  };
  std::uint64_t nowMs_ = 0;
  std::deque<Batch> batches_;
  std::array<int, 256> repliesSent_{};
};

}  // namespace isp::devsim
