#pragma once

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
  void Schedule(std::vector<std::uint8_t> bytes, std::uint32_t delayMs);
  void Advance(std::uint32_t elapsedMs);
  // Bytes whose time has come, oldest first.
  std::vector<std::uint8_t> TakeDue();
  std::optional<std::uint32_t> MsUntilNext() const;
  bool Empty() const { return batches_.empty(); }
  void Clear() { batches_.clear(); }

 private:
  struct Batch {
    std::uint64_t dueMs;
    std::vector<std::uint8_t> bytes;
  };
  std::uint64_t nowMs_ = 0;
  std::deque<Batch> batches_;
};

}  // namespace isp::devsim
