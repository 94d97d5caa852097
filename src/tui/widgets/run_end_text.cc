#include "widgets/run_end_text.h"

#include <cstdio>

namespace vhtool {

std::string RunEndText(const RunEnd& end) {
  if (end.status.empty()) return "";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", end.seconds < 0 ? 0.0 : end.seconds);
  return end.status + (end.exitStatus ? " in " : " after ") + seconds;
}

std::string RunOutcomeText(const Option& option) {
  if (!option.Run->Ended.status.empty()) return option.Run->Ended.status;
  return option.Run->Error ? "not started: " + *option.Run->Error : "not started";
}

}  // namespace vhtool
