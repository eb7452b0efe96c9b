/*
 * Wraps another operator: a question goes to it first, and its answer is then reported as an event
 * and returned unchanged. The three reporting methods follow one pattern: note the tick count,
 * ask, put the answer into words, and let WhoAnswered name the answerer. That attribution is
 * worked out after the answer, from the state at that moment.
 */
#include "shell/reporting_operator.h"

#include <algorithm>
#include <array>

namespace isp {

namespace {

// The question kind of each AskKind, in its order.
constexpr std::array kAskedKinds = {QuestionKind::kInformation, QuestionKind::kConfirmation,
                                    QuestionKind::kWarning};

}  // namespace

// The order of the tests is the precedence: an end request outranks --yes, which outranks an
// unattended input, and the time limit comes last. Callers pass `yesMayAnswer` as false for
// choices, so --yes is not credited with them.
Answerer ReportingOperator::WhoAnswered(bool yesMayAnswer, bool declined,
                                        std::uint32_t askedAt) const {
  if (session_.endRequested) return Answerer::kEndRequest;
  if (yesMayAnswer && yesOption_) return Answerer::kYesOption;
  if (nobodyAtInput_) return Answerer::kUnattended;
  // An unset function would throw when called, so it counts as no limit.
  const auto limit = questionLimit_ ? questionLimit_() : std::nullopt;
  // A decline exactly at the limit is already unattended. A positive answer is the operator's
  // however late it comes.
  if (declined && limit && host_.TickCount() - askedAt >= *limit) return Answerer::kUnattended;
  return Answerer::kOperator;
}

bool ReportingOperator::AskUser(const std::string& text, AskKind kind) {
  const std::uint32_t askedAt = host_.TickCount();
  const bool yes = answering_.AskUser(text, kind);
  const bool notice = kind == AskKind::kInformation;
  // The kind is used as an index, so kAskedKinds must keep AskKind's order and length. A notice is
  // reported as OK whatever came back, and is neither open to --yes nor a decline.
  events_.QuestionAnswered({kAskedKinds[static_cast<std::size_t>(kind)], text,
                            notice ? kAnswerOk : (yes ? kAnswerYes : kAnswerNo),
                            WhoAnswered(!notice, !yes && !notice, askedAt)});
  return yes;
}

std::optional<int> ReportingOperator::ChooseItem(const ChoiceRequest& request) {
  const std::uint32_t askedAt = host_.TickCount();
  const std::optional<int> chosen = answering_.ChooseItem(request);
  std::string answer = kAnswerCancelled;
  if (chosen) {
    // The answer is the item's number, not its position, so the text is looked up; a number not
    // among the items is reported as digits.
    const auto item = std::find_if(request.items.begin(), request.items.end(),
                                   [&](const ChoiceItem& i) { return i.number == *chosen; });
    answer = item != request.items.end() ? item->text : std::to_string(*chosen);
  }
  events_.QuestionAnswered(
      {QuestionKind::kChoice, request.caption, answer, WhoAnswered(false, !chosen, askedAt)});
  return chosen;
}

std::optional<std::uint8_t> ReportingOperator::ChooseCardAddress(std::uint8_t preselected) {
  const std::uint32_t askedAt = host_.TickCount();
  const std::optional<std::uint8_t> chosen = answering_.ChooseCardAddress(preselected);
  std::string answer = kAnswerCancelled;
  if (chosen) answer = *chosen == kCardAddressAuto ? "auto" : std::to_string(*chosen);
  events_.QuestionAnswered({QuestionKind::kCardAddress, "Choose card address", answer,
                            WhoAnswered(false, !chosen, askedAt)});
  return chosen;
}

}  // namespace isp
