#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "console/console_status.h"
#include "seams/operator_interface.h"

namespace isp {

// What the console may ask and answer by itself.
struct ConsoleAnswers {
  // Input comes from a terminal, so somebody can answer.
  bool inputIsTerminal = false;
  // --yes: every question is answered Yes without asking.
  bool yes = false;
  // --port: the port dialog is answered with this port without asking.
  std::string port;

  // Every question is answered by the policy, not by a person.
  bool NobodyAnswers() const { return !inputIsTerminal || yes; }
};

// The operator at the terminal. Questions are asked on the output and
// answered on the input; where no terminal can answer, a question is
// answered No (Yes with --yes), a choice is cancelled, the port dialog is
// cancelled unless --port named the port, and the card address keeps its
// preselected entry, so nothing ever waits for input that cannot come.
class ConsoleOperator final : public Operator {
 public:
  ConsoleOperator(std::istream& in, std::ostream& out, ConsoleStatus& status,
                  ConsoleAnswers answers)
      : in_(in), out_(out), status_(status), answers_(std::move(answers)) {}

  bool AskUser(const std::string& text, AskKind kind) override;
  std::optional<int> ChooseItem(const ChoiceRequest& request) override;
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override;
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override;

  // Called when a read for an answer ends without one (a signal interrupted
  // it, or the input ended), before the question is taken as answered No:
  // a request to end the program that interrupted it is acted on first, so
  // that the run knows the "No" is nobody's answer.
  void SetOnInterruptedRead(std::function<void()> onInterruptedRead) {
    onInterruptedRead_ = std::move(onInterruptedRead);
  }

 private:
  // One line of input, blanks around it removed; nothing at the end of the
  // input or when reading was interrupted.
  std::optional<std::string> ReadAnswer();
  // Reads a number 1..count, or 0 when `zeroAllowed`; nothing when the
  // operator cancels (an empty line, "q", the end of the input).
  std::optional<int> ReadChoice(int count, bool zeroAllowed);

  std::istream& in_;
  std::ostream& out_;
  ConsoleStatus& status_;
  ConsoleAnswers answers_;
  std::function<void()> onInterruptedRead_;
};

}  // namespace isp
