// The names the events and reports spell the system's kinds with are the
// ones the schema lists, each exactly once: a kind added to the system
// without its name, or a name changed in one place only, fails here.
#include "record/event_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace isp {
namespace {

nlohmann::json Schema() {
  std::ifstream in(ISP_EVENTS_SCHEMA);
  return nlohmann::json::parse(in);
}

template <typename Enum>
std::vector<std::string> AllNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(NameOf(static_cast<Enum>(i)));
  return names;
}

std::vector<std::string> SchemaEnum(const nlohmann::json& schema, const std::string& def) {
  return schema.at("$defs").at(def).at("enum").get<std::vector<std::string>>();
}

TEST(EventNames, EveryKindHasTheDistinctSnakeCaseNameTheSchemaLists) {
  const nlohmann::json schema = Schema();
  const struct {
    const char* def;
    std::vector<std::string> names;
  } tables[] = {
      {"step_kind", AllNames<StepKind>(static_cast<int>(StepKind::kResult) + 1)},
      {"verdict", AllNames<Verdict>(static_cast<int>(Verdict::kNone) + 1)},
      {"decision", AllNames<RunDecision>(kRunDecisionCount)},
      {"question_kind", AllNames<QuestionKind>(kQuestionKindCount)},
      {"answerer", AllNames<Answerer>(kAnswererCount)},
  };
  const std::regex snakeCase("[a-z]+(_[a-z0-9]+)*");
  for (const auto& table : tables) {
    SCOPED_TRACE(table.def);
    EXPECT_EQ(std::set<std::string>(table.names.begin(), table.names.end()).size(),
              table.names.size());
    for (const std::string& name : table.names) {
      EXPECT_TRUE(std::regex_match(name, snakeCase)) << name;
    }
    EXPECT_EQ(SchemaEnum(schema, table.def), table.names);
  }
}

}  // namespace
}  // namespace isp
