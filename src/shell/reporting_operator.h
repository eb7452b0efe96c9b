#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "run/run_events.h"
#include "run/session.h"
#include "seams/host.h"
#include "seams/operator_interface.h"

namespace isp {

// The operator as the run meets it, telling the run's events every question
// put and how it was answered, and by whom: the person at the window or
// the terminal, --yes, nobody (no terminal, or an automatic run's question
// that waited its bound in the window), or the end request. The answers
// themselves are the front end's operator's, passed on unchanged. The port
// dialog is not told: the port it gives is the run's port event.
class ReportingOperator final : public Operator {
 public:
  // `yesOption`: --yes answers every question but a notice. The session
  // says whether the program is ending.
  ReportingOperator(Operator& answering, RunEvents& events, const Session& session, Host& host,
                    bool yesOption)
      : answering_(answering),
        events_(events),
        session_(session),
        host_(host),
        yesOption_(yesOption) {}

  // Nobody can answer at the front end's input (a console without a
  // terminal): its operator answers by policy.
  void SetNobodyAtInput(bool nobodyAtInput) { nobodyAtInput_ = nobodyAtInput; }
  // How long a question may wait in the window now (see
  // WindowOperator::SetQuestionLimit); a No that came after it is nobody's.
  void SetQuestionLimit(std::function<std::optional<std::uint32_t>()> questionLimit) {
    questionLimit_ = std::move(questionLimit);
  }

  bool AskUser(const std::string& text, AskKind kind) override;
  std::optional<int> ChooseItem(const ChoiceRequest& request) override;
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    return answering_.ChoosePort(request);
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override;

 private:
  // Who answered a question put at `askedAt` (host ticks); `declined`: the
  // answer was No or a cancel, which is what nobody's answer is.
  Answerer WhoAnswered(bool yesMayAnswer, bool declined, std::uint32_t askedAt) const;

  Operator& answering_;
  RunEvents& events_;
  const Session& session_;
  Host& host_;
  const bool yesOption_;
  bool nobodyAtInput_ = false;
  std::function<std::optional<std::uint32_t>()> questionLimit_;
};

}  // namespace isp
