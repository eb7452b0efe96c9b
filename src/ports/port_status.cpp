/*
 * Reads run events one line at a time into a port's status, and renders that status as a single
 * line of text. TakeEventLine changes the fields and tells the caller whether to redraw; Line only
 * reads them. The port's name and exit code come from the caller, since the events tell only of
 * steps and runs.
 */
#include "ports/port_status.h"

#include <nlohmann/json.hpp>

namespace isp {

namespace {

using Json = nlohmann::json;

// A missing field and one of another type both read as empty text, so get never throws.
std::string TextOf(const Json& event, const char* field) {
  const auto found = event.find(field);
  return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A fraction such as 12.5 counts as absent, like a missing field.
std::optional<std::int64_t> NumberOf(const Json& event, const char* field) {
  const auto found = event.find(field);
  if (found == event.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

}  // namespace

// Status words come padded to their field's width.
std::string TrimmedRight(const std::string& text) {
  // With nothing but spaces the search gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string PortStatus::Line() const {
  std::string line = port + ":";
  // The exit code wins over any step state: with 3 runs ended and code 4, COM3 shows "COM3: ended
  // 4 after 3 runs".
  if (exitCode) {
    line += " ended " + std::to_string(*exitCode);
    // A station's updater ran once per device.
    if (runsEnded > 1) return line + " after " + std::to_string(runsEnded) + " runs";
    return meaning.empty() ? line : line + ", " + meaning;
  }
  if (!stepBegun) return line + " starting";
  if (!stepText.empty()) line += " " + TrimmedRight(stepText);
  if (!word.empty()) {
    line += (stepText.empty() ? " " : "  ") + TrimmedRight(word);
  } else if (percent >= 0) {
    line += "  " + std::to_string(percent) + "%";
  }
  return line;
}

bool TakeEventLine(PortStatus& status, std::string_view line) {
  // The false turns exceptions off: malformed text gives a discarded value, which is no object.
  const Json event = Json::parse(line, nullptr, false);
  if (!event.is_object()) return false;
  const std::string name = TextOf(event, "event");
  if (name == "step") {
    status.stepBegun = true;
    status.stepText = TextOf(event, "text");
    status.word.clear();
    status.percent = -1;
    // A line without a text of its own (the result) shows with its word.
    return !status.stepText.empty();
  }
  if (name == "outcome") {
    status.word = TextOf(event, "word");
    return true;
  }
  if (name == "progress") {
    const auto done = NumberOf(event, "done");
    const auto total = NumberOf(event, "total");
    if (!done || !total || *done < 0 || *total < 0) return false;
    // 30 of 120 gives 25. With a total of 0, done is itself taken as the percentage, so 37 of 0
    // gives 37; anything above 100 is cut to 100.
    const std::int64_t percent = *total == 0 ? *done : (*total > 0 ? *done * 100 / *total : 0);
    const int shown = static_cast<int>(percent > 100 ? 100 : percent);
    // Many events round to the same percentage; an equal one asks for no redraw.
    if (shown == status.percent) return false;
    status.percent = shown;
    return true;
  }
  if (name == "run_ended") {
    const auto code = NumberOf(event, "exit_code");
    if (!code) return false;
    ++status.runsEnded;
    status.lastRunExit = static_cast<int>(*code);
    status.meaning = TextOf(event, "meaning");
    return false;  // the line shows the updater's end, not a run's
  }
  return false;
}

}  // namespace isp
