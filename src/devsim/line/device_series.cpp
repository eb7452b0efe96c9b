#include "devsim/line/device_series.h"

#include <stdexcept>
#include <utility>

namespace isp::devsim {

DeviceSeries::DeviceSeries(std::vector<DeviceSetup> setups, SeriesTiming timing, bool switchOnNext)
    : setups_(std::move(setups)), timing_(timing), switchOnNext_(switchOnNext) {
  if (setups_.empty()) throw std::invalid_argument("a series of no device");
  // Every device is made now once, so that a setup it refuses is refused
  // before the first is served rather than when its turn comes.
  for (const DeviceSetup& setup : setups_) SimulatedDevice{setup};
  onLine_ = &devices_.emplace_back(setups_.front());
}

bool DeviceSeries::Follow(std::uint32_t nowMs, std::uint64_t toolCharacters) {
  if (onLine_ == nullptr) {
    if (!MoreToCome() || nowMs < nextAtMs_) return false;
    PutOnNext(nowMs, toolCharacters);
    return true;
  }
  if (!MoreToCome() || !TakeOffDue(nowMs, toolCharacters)) return false;
  onLine_ = nullptr;
  nextAtMs_ = nowMs + timing_.gapMs;
  return true;
}

bool DeviceSeries::TakeOffDue(std::uint32_t nowMs, std::uint64_t toolCharacters) {
  // The restart command hands the line back to the device's program.
  if (onLine_->LoaderRunning()) {
    watch_.loaderRan = true;
  } else if (watch_.loaderRan && !watch_.restartedAtMs) {
    watch_.restartedAtMs = nowMs;
  }
  if (toolCharacters != watch_.toolCharacters) {
    watch_.toolCharacters = toolCharacters;
    watch_.lastHeardAtMs = nowMs;
  }
  const bool restartedLongEnough =
      watch_.restartedAtMs && nowMs - *watch_.restartedAtMs >= timing_.stayMs;
  const bool leftAlone =
      watch_.loaderRan && watch_.lastHeardAtMs && nowMs - *watch_.lastHeardAtMs >= timing_.idleMs;
  return restartedLongEnough || leftAlone;
}

void DeviceSeries::PutOnNext(std::uint32_t nowMs, std::uint64_t toolCharacters) {
  onLine_ = &devices_.emplace_back(setups_[devices_.size()]);
  watch_ = {};
  watch_.toolCharacters = toolCharacters;
  if (switchOnNext_) onLine_->PowerOn(nowMs);
}

}  // namespace isp::devsim
