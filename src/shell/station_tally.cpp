/*
 * Derives a station's figures from its list of counted devices and puts them into words. Each
 * figure is computed anew from the list at every call, so adding a device leaves no stored total
 * to update. The running counts and the closing summary draw on the same tally, the summary adding
 * the yield, the rate and the median.
 */
#include "shell/station_tally.h"

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace isp {

namespace {

constexpr std::uint64_t kMsPerHour = 3'600'000;
constexpr double kMsPerSecond = 1000.0;

// The counts of a summary, in the order of the outcomes from best to worst.
struct CountWords {
  ExitCode outcome;
  const char* words;
};
constexpr CountWords kSummaryCounts[] = {
    {ExitCode::kWritten, "written"},
    {ExitCode::kSame, "the same"},
    {ExitCode::kNothingWritten, "not written"},
    {ExitCode::kNotCompleted, "not completed"},
};

std::string Devices(int count) {
  return std::to_string(count) + (count == 1 ? " device" : " devices");
}

std::string OneDecimal(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << value;
  return text.str();
}

}  // namespace

int StationTally::CountOf(ExitCode outcome) const {
  return static_cast<int>(
      std::count_if(devices_.begin(), devices_.end(),
                    [outcome](const StationDevice& d) { return d.outcome == outcome; }));
}

// The search starts from the first device's outcome, not from kNothingWritten, which ranks below
// the good outcomes and would hide that every device was written.
ExitCode StationTally::Worst() const {
  if (devices_.empty()) return ExitCode::kNothingWritten;
  ExitCode worst = devices_.front().outcome;
  for (const StationDevice& d : devices_) worst = WorseOutcome(worst, d.outcome);
  return worst;
}

std::uint32_t StationTally::MedianMs() const {
  if (devices_.empty()) return 0;
  std::vector<std::uint32_t> times;
  for (const StationDevice& d : devices_) times.push_back(d.durationMs);
  std::sort(times.begin(), times.end());
  // With an even count the two middle times are averaged: 3 and 5 give 1 + 2 + (1 + 1) / 2 = 4,
  // the last term restoring what the two halvings cut off.
  const std::size_t middle = times.size() / 2;
  if (times.size() % 2 == 1) return times[middle];
  // Halved before adding: two long times do not overflow.
  return times[middle - 1] / 2 + times[middle] / 2 +
         (times[middle - 1] % 2 + times[middle] % 2) / 2;
}

std::string CountsText(const StationTally& tally) {
  return Devices(tally.Count()) + ": " + std::to_string(tally.CountOf(ExitCode::kWritten)) +
         " written, " + std::to_string(tally.CountOf(ExitCode::kSame)) + " the same, " +
         std::to_string(tally.Count() - tally.Good()) + " failed";
}

std::vector<std::string> SummaryLines(const StationTally& tally, std::uint64_t elapsedMs) {
  std::string counts = "Station ended: " + Devices(tally.Count());
  const char* separator = ": ";
  for (const auto& [outcome, words] : kSummaryCounts) {
    counts += separator + std::to_string(tally.CountOf(outcome)) + " " + words;
    separator = ", ";
  }
  const bool any = tally.Count() > 0;
  // The division truncates: 2 good of 3 gives 66 %, so 100 % means that no device failed.
  const std::string yield = any ? std::to_string(tally.Good() * 100 / tally.Count()) + " %" : "-";
  // 3 devices in 1,800,000 ms make 6.0 per hour; an elapsed time of 0 must not become the divisor.
  const double perHour = elapsedMs == 0
                             ? 0.0
                             : static_cast<double>(tally.Count()) *
                                   static_cast<double>(kMsPerHour) / static_cast<double>(elapsedMs);
  const std::string median =
      any ? OneDecimal(tally.MedianMs() / kMsPerSecond) + " s per device" : "- per device";
  return {counts,
          "Yield " + yield + ", " + OneDecimal(perHour) + " devices per hour, median " + median};
}

}  // namespace isp
