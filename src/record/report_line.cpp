/*
 * Turns a finished run record into one line of the report, as a JSON object or as CSV fields. One
 * table pairs each column's name with a function that reads its value, and the header, the CSV
 * fields and the JSON keys all come from walking that table in order, so they stay in step. Values
 * pass through ReportValue, which keeps an absent value apart from zero and from an empty text
 * until the format is applied.
 */
#include "record/report_line.h"

#include <array>
#include <nlohmann/json.hpp>

#include "record/event_names.h"
#include "record/json_event_writer.h"
#include "record/valid_utf8.h"

namespace isp {

namespace {

ReportValue Text(std::string_view text) {
  return std::string(text);
}
// An absent group of facts makes its columns absent: the empty braces pick the variant's first
// alternative, monostate.
template <typename Facts, typename Field>
ReportValue FactText(const std::optional<Facts>& facts, Field field) {
  if (!facts) return {};
  return Text((*facts).*field);
}
template <typename Facts, typename Field>
ReportValue FactNumber(const std::optional<Facts>& facts, Field field) {
  if (!facts) return {};
  return static_cast<std::int64_t>((*facts).*field);
}
// The phase is a template argument because a column holds a plain function pointer, to which a
// lambda capturing the phase would not convert.
template <ReportPhase phase>
ReportValue PhaseMs(const RunRecord& r) {
  const auto& ms = r.phaseMs[static_cast<std::size_t>(phase)];
  // A measured 0 ms stays the number 0; only a phase without a time becomes absent.
  return ms ? ReportValue(static_cast<std::int64_t>(*ms)) : ReportValue();
}

// clang-format off
constexpr std::array kColumns = {
    ReportColumn{"schema", [](const RunRecord&) -> ReportValue { return std::int64_t{kEventsSchemaVersion}; }},
    ReportColumn{"time", [](const RunRecord& r) { return Text(r.time); }},
    ReportColumn{"host", [](const RunRecord& r) { return Text(r.host); }},
    ReportColumn{"port", [](const RunRecord& r) { return r.port.empty() ? ReportValue() : Text(r.port); }},
    ReportColumn{"program_number", [](const RunRecord& r) { return FactNumber(r.program, &ProgramFacts::number); }},
    ReportColumn{"program_header", [](const RunRecord& r) { return FactText(r.program, &ProgramFacts::header); }},
    ReportColumn{"device_type", [](const RunRecord& r) { return FactNumber(r.device, &DeviceFacts::deviceType); }},
    ReportColumn{"device_name", [](const RunRecord& r) { return FactText(r.device, &DeviceFacts::deviceName); }},
    ReportColumn{"loader_version", [](const RunRecord& r) {
       // The loader version can be absent even when the device is known.
       return r.device && r.device->loaderVersion ? Text(*r.device->loaderVersion) : ReportValue(); }},
    ReportColumn{"device_program", [](const RunRecord& r) { return FactText(r.device, &DeviceFacts::program); }},
    ReportColumn{"decision", [](const RunRecord& r) { return r.decision ? Text(NameOf(*r.decision)) : ReportValue(); }},
    ReportColumn{"exit_code", [](const RunRecord& r) -> ReportValue { return std::int64_t{Code(r.exitCode)}; }},
    ReportColumn{"meaning", [](const RunRecord& r) { return Text(Meaning(r.exitCode)); }},
    ReportColumn{"entry_ms", PhaseMs<ReportPhase::kEntry>},
    ReportColumn{"comparison_ms", PhaseMs<ReportPhase::kComparison>},
    ReportColumn{"erase_ms", PhaseMs<ReportPhase::kErase>},
    ReportColumn{"write_ms", PhaseMs<ReportPhase::kWrite>},
    ReportColumn{"verify_ms", PhaseMs<ReportPhase::kVerify>},
    ReportColumn{"bytes_written", [](const RunRecord& r) -> ReportValue { return static_cast<std::int64_t>(r.tally.bytesWritten); }},
    ReportColumn{"retries", [](const RunRecord& r) -> ReportValue { return std::int64_t{r.tally.commandRetries}; }},
    ReportColumn{"yes_answers", [](const RunRecord& r) -> ReportValue { return std::int64_t{r.yesAnswers}; }},
};
// clang-format on

// A CSV field: a text in quotes when it holds a separator, a quote or a line
// break (a quote then doubled), an absent value empty.
std::string CsvField(const ReportValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  const std::string text = ValidUtf8(std::get<std::string>(value));
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // The text a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

nlohmann::ordered_json JsonValue(const ReportValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  return ValidUtf8(std::get<std::string>(value));
}

}  // namespace

std::span<const ReportColumn> ReportColumns() {
  return kColumns;
}

std::string ReportLine(const RunRecord& record, ReportFormat format) {
  if (format == ReportFormat::kJson) {
    nlohmann::ordered_json object;
    for (const ReportColumn& column : kColumns) {
      // The ordered object keeps insertion order, so the keys follow the table. A repeated column
      // name would overwrite the earlier value.
      object[std::string(column.name)] = JsonValue(column.value(record));
    }
    // Indent -1 puts the object on one line, and line breaks inside texts are escaped, so a JSON
    // record is one physical line.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  }
  std::string line;
  for (const ReportColumn& column : kColumns) {
    // The first column is recognized by its address, so the loop must go by reference, not by
    // copy.
    if (&column != kColumns.data()) line += ',';
    line += CsvField(column.value(record));
  }
  return line + "\n";
}

std::string CsvHeader() {
  std::string line;
  for (const ReportColumn& column : kColumns) {
    if (&column != kColumns.data()) line += ',';
    // Names go out unquoted, so none may hold a comma, a quote or a line break.
    line += column.name;
  }
  return line + "\n";
}

}  // namespace isp
