/*
 * Turns each run event into one JSON object on a line of its own. A callback builds a Line, adds
 * its fields by chained With calls and hands it to Write. Two pieces of state outlive a call: the
 * port set by PortInUse, which the events after it carry, and the last progress written, which is
 * forgotten when a step begins, on Cleared and when the run ends.
 */
#include "record/json_event_writer.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "record/event_names.h"
#include "record/valid_utf8.h"

namespace isp {

// One event's object, its common fields first.
class JsonEventWriter::Line {
 public:
  Line(std::string_view event, const std::optional<std::string>& port) {
    object_["schema"] = kEventsSchemaVersion;
    object_["event"] = event;
    WithOptional("port", port);
  }
  // Limited to arithmetic types, so that texts go to the overload that repairs their UTF-8.
  template <typename Number>
  requires std::is_arithmetic_v<Number> Line& With(std::string_view name, Number value) {
    object_[std::string(name)] = value;
    return *this;
  }
  Line& With(std::string_view name, std::string_view text) {
    object_[std::string(name)] = ValidUtf8(text);
    return *this;
  }
  // A text that may be absent: null then.
  Line& WithOptional(std::string_view name, const std::optional<std::string>& text) {
    if (!text) {
      object_[std::string(name)] = nullptr;
      return *this;
    }
    return With(name, std::string_view(*text));
  }
  std::string Text() const {
    // The -1 asks for compact output, and line breaks inside texts are escaped, so an object never
    // spans two lines. The replace handler keeps dump from throwing on invalid UTF-8.
    return object_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

 private:
  // The ordered variant keeps keys in the order they were added; the plain json type would sort
  // them.
  nlohmann::ordered_json object_;
};

void JsonEventWriter::Write(const Line& line) {
  out_ << line.Text() << '\n' << std::flush;
}

void JsonEventWriter::StepBegun(StepKind kind, const std::string& text) {
  // A new step may start with the same numbers the last one showed; without the reset its first
  // progress would be dropped.
  lastProgress_.reset();
  Write(Line("step", port_).With("kind", NameOf(kind)).With("text", text));
}

void JsonEventWriter::Outcome(Verdict verdict, const std::string& word) {
  Write(Line("outcome", port_).With("verdict", NameOf(verdict)).With("word", word));
}

void JsonEventWriter::Progress(std::int32_t done, std::int32_t total) {
  // After 5 of 10, another 5 of 10 is skipped and 6 of 10 is written. A changed total alone also
  // counts as new.
  if (lastProgress_ == std::pair{done, total}) return;
  lastProgress_ = std::pair{done, total};
  Write(Line("progress", port_).With("done", done).With("total", total));
}

void JsonEventWriter::Cleared() {
  lastProgress_.reset();
  Write(Line("cleared", port_));
}

void JsonEventWriter::PortInUse(const std::string& name) {
  // Set before the Line is built, so this event already carries the new port. An empty name goes
  // out as null.
  port_ = name.empty() ? std::nullopt : std::optional<std::string>(name);
  Write(Line("port", port_));
}

void JsonEventWriter::RunEnded(ExitCode exitCode) {
  lastProgress_.reset();
  Write(Line("run_ended", port_)
            .With("exit_code", Code(exitCode))
            .With("meaning", Meaning(exitCode)));
}

void JsonEventWriter::ProgramLoaded(const ProgramFacts& program) {
  Write(Line("program", port_)
            .With("number", program.number)
            .With("header", program.header)
            .With("device_type", program.deviceType)
            .With("device_name", program.deviceName));
}

// An absent loader version is written as null rather than left out, so the key is there in every
// device event.
void JsonEventWriter::DeviceIdentified(const DeviceFacts& device) {
  Write(Line("device", port_)
            .With("device_type", device.deviceType)
            .With("device_name", device.deviceName)
            .WithOptional("loader_version", device.loaderVersion)
            .With("program", device.program));
}

void JsonEventWriter::DecisionTaken(RunDecision decision) {
  Write(Line("decision", port_).With("decision", NameOf(decision)));
}

void JsonEventWriter::QuestionAnswered(const AnsweredQuestion& question) {
  Write(Line("question", port_)
            .With("kind", NameOf(question.kind))
            .With("text", question.text)
            .With("answer", question.answer)
            .With("answered_by", NameOf(question.by)));
}

void JsonEventWriter::RunTallied(const RunTally& tally) {
  Write(Line("tally", port_)
            .With("bytes_written", tally.bytesWritten)
            .With("command_retries", tally.commandRetries));
}

}  // namespace isp
