/*
 * Puts questions on the output stream and reads each reply as one line. The public methods first
 * settle what the command line or a missing terminal already decides, and only then read, asking
 * again until the reply is valid, cancels or cannot be read. ReadAnswer serves them all, directly
 * or through ReadChoice, which adds the number range of a list.
 */
#include "console/console_operator.h"

#include <algorithm>

#include "common/hex_text.h"
#include "common/settings_schema.h"

namespace isp {

namespace {

constexpr std::uint8_t kHighestCardAddress = 15;

std::string CardAddressText(std::uint8_t address) {
  return address == kCardAddressAuto ? "auto" : std::to_string(address);
}

}  // namespace

// Callers rely on the difference between nothing (no line could be read) and an empty string (a
// blank line): the card address question cancels on the first and takes the preselected entry on
// the second.
std::optional<std::string> ConsoleOperator::ReadAnswer() {
  std::string line;
  if (!std::getline(in_, line)) {
    // An interrupted read leaves the stream usable for the next question.
    in_.clear();
    out_ << "\n" << std::flush;
    // Runs after the stream is cleared and before the caller sees the missing answer, so its
    // effects are in place when the question ends.
    if (onInterruptedRead_) onInterruptedRead_();
    return std::nullopt;
  }
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const auto last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

std::optional<int> ConsoleOperator::ReadChoice(int count, bool zeroAllowed) {
  for (;;) {
    out_ << "Number (Enter to cancel): " << std::flush;
    const auto answer = ReadAnswer();
    if (!answer || answer->empty() || *answer == "q" || *answer == "Q") return std::nullopt;
    // The count is the maximum, so a higher number is asked for again, as is text that is no
    // number. Hexadecimal works too: "0x2" picks entry 2.
    const NumberReading number = ReadNumber(*answer, static_cast<std::uint64_t>(count));
    if (!number.error && (number.value > 0 || zeroAllowed)) return static_cast<int>(number.value);
  }
}

bool ConsoleOperator::AskUser(const std::string& text, AskKind kind) {
  status_.BreakLine();
  out_ << text;
  // Information has no answer to give, so the result is false even with --yes.
  if (kind == AskKind::kInformation) {
    out_ << "\n" << std::flush;
    return false;
  }
  out_ << " [y/n] ";
  // Tested before the terminal, so --yes also answers Yes where nobody can type.
  if (answers_.yes) {
    out_ << "y (--yes)\n" << std::flush;
    return true;
  }
  if (!answers_.inputIsTerminal) {
    out_ << "n (no terminal)\n" << std::flush;
    return false;
  }
  for (;;) {
    out_ << std::flush;
    const auto answer = ReadAnswer();
    // A failed read counts as No, whereas a blank line falls through and is asked again.
    if (!answer) return false;
    const std::string word = UpStr(*answer);
    if (word == "Y" || word == "YES") return true;
    if (word == "N" || word == "NO") return false;
    out_ << "Please answer y or n: ";
  }
}

std::optional<int> ConsoleOperator::ChooseItem(const ChoiceRequest& request) {
  status_.BreakLine();
  out_ << request.caption << ": " << request.info << "\n";
  if (!answers_.inputIsTerminal) {
    out_ << "  cancelled (no terminal)\n" << std::flush;
    return std::nullopt;
  }
  std::vector<ChoiceItem> items = request.items;
  // Sorts a copy, as the request is const; entries with equal text keep their given order.
  std::stable_sort(items.begin(), items.end(),
                   [](const ChoiceItem& a, const ChoiceItem& b) { return a.text < b.text; });
  for (std::size_t i = 0; i < items.size(); ++i) {
    out_ << "  " << i + 1 << ": " << items[i].text << "\n";
  }
  const auto choice = ReadChoice(static_cast<int>(items.size()), false);
  if (!choice) return std::nullopt;
  // The typed number is a place in the sorted list, not the item's own number. Items B (7) and A
  // (4) show as "1: A" and "2: B", and typing 1 returns 4.
  return items[static_cast<std::size_t>(*choice - 1)].number;
}

std::optional<PortChoice> ConsoleOperator::ChoosePort(const PortRequest& request) {
  // A port given in advance is returned without being looked up in request.ports, and before
  // anything is printed.
  if (!answers_.port.empty()) return PortChoice{answers_.port, request.current};
  status_.BreakLine();
  out_ << "Choose port\n";
  if (!answers_.inputIsTerminal) {
    out_ << "  cancelled (no terminal; name the port with --port)\n" << std::flush;
    return std::nullopt;
  }
  out_ << "  0: none\n";
  for (std::size_t i = 0; i < request.ports.size(); ++i) {
    out_ << "  " << i + 1 << ": " << request.ports[i] << "\n";
  }
  const auto choice = ReadChoice(static_cast<int>(request.ports.size()), true);
  if (!choice) return std::nullopt;
  // Zero is handled first because it would index before the list. It returns a choice with an
  // empty port name, which is not the same as cancelling.
  const std::string port = *choice == 0 ? std::string() : request.ports[*choice - 1];
  return PortChoice{port, request.current};
}

std::optional<std::uint8_t> ConsoleOperator::ChooseCardAddress(std::uint8_t preselected) {
  // A preselected value above 15 is offered as auto.
  if (preselected > kHighestCardAddress) preselected = kCardAddressAuto;
  status_.BreakLine();
  const std::string offered = CardAddressText(preselected);
  out_ << "Choose card address (auto, 0 to 15) [" << offered << "]: ";
  if (!answers_.inputIsTerminal) {
    out_ << offered << " (no terminal)\n" << std::flush;
    return preselected;
  }
  for (;;) {
    out_ << std::flush;
    const auto answer = ReadAnswer();
    // Only "q" or a failed read cancels here; Enter accepts the offer, unlike in ReadChoice.
    if (!answer || *answer == "q" || *answer == "Q") return std::nullopt;
    if (answer->empty()) return preselected;
    if (UpStr(*answer) == "AUTO") return kCardAddressAuto;
    const NumberReading number = ReadNumber(*answer, kHighestCardAddress);
    if (!number.error) return static_cast<std::uint8_t>(number.value);
    out_ << "auto, or 0 to 15: ";
  }
}

}  // namespace isp
