#include "tui/run_end_text.h"

#include <cstdio>

namespace vhtool {

std::string RunEndText(const RunEnd& end) {
  if (end.status.empty()) return "";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", end.seconds < 0 ? 0.0 : end.seconds);
  return end.status + (end.exitStatus ? " in " : " after ") + seconds;
}

std::string RunOutcomeText(const Option& option) {
  if (!option.Ended.status.empty()) return option.Ended.status;
  return option.Error ? "not started: " + *option.Error : "not started";
}

}  // namespace vhtool
