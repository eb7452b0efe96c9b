#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "record/run_record.h"

namespace isp {

// How the report's lines are written (--report-format).
enum class ReportFormat : std::uint8_t { kJson, kCsv };

// One field of a report line: absent (null, or an empty CSV field), a
// number or a text.
using ReportValue = std::variant<std::monostate, std::int64_t, std::string>;

// The report's fields in their order: the JSON line's keys and the CSV
// header's names, and how each is read from a record.
struct ReportColumn {
  std::string_view name;
  ReportValue (*value)(const RunRecord&);
};
std::span<const ReportColumn> ReportColumns();

// A record's line, with its line feed: a JSON object, or the CSV fields
// (RFC 4180 quoting of texts holding commas, quotes or line breaks).
std::string ReportLine(const RunRecord& record, ReportFormat format);
// The CSV header line, with its line feed.
std::string CsvHeader();

}  // namespace isp
