#pragma once

#include <string_view>

#include "link/step_kind.h"
#include "link/verdict.h"
#include "run/run_facts.h"

// The names by which the run events and reports spell the system's kinds
// and verdicts: lower-case words joined by "_", one table each, that stay
// as they are once a schema version has them (docs/events.schema.json lists
// them too).
namespace isp {

std::string_view NameOf(StepKind kind);
std::string_view NameOf(Verdict verdict);
std::string_view NameOf(RunDecision decision);
std::string_view NameOf(QuestionKind kind);
std::string_view NameOf(Answerer answerer);

}  // namespace isp
