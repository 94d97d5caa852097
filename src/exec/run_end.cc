#include "exec/run_end.h"

#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "exec/error_text.h"

namespace vhtool {

RunEnd RunEndOf(int waitStatus, int stopSignal) {
  RunEnd end;
  if (stopSignal != 0) {
    end.status = DescribeStopSignal(stopSignal);
    return end;
  }
  end.status = DescribeEnd(waitStatus);
  if (WIFEXITED(waitStatus)) end.exitStatus = WEXITSTATUS(waitStatus);
  return end;
}

ErrorValue ApplySuccessCodes(const RunEnd& end, ErrorValue outcome,
                             const std::vector<int>& successCodes) {
  if (!end.exitStatus) return outcome;
  const int status = *end.exitStatus;
  const bool success = successCodes.empty() ? status == 0
                                            : std::find(successCodes.begin(), successCodes.end(),
                                                        status) != successCodes.end();
  if (success) return std::nullopt;
  return "exit status " + std::to_string(status);
}

}  // namespace vhtool
