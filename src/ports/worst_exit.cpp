/*
 * Reduces a list of exit codes to one by folding it through WorseOutcome, seeded with the first
 * code.
 */
#include "ports/worst_exit.h"

#include "run/exit_code.h"

namespace isp {

int WorstExitCode(const std::vector<int>& codes) {
  if (codes.empty()) return 0;
  ExitCode worst = static_cast<ExitCode>(codes.front());
  for (const int code : codes) worst = WorseOutcome(worst, static_cast<ExitCode>(code));
  return Code(worst);
}

}  // namespace isp
