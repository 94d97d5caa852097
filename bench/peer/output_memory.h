#pragma once

namespace vhtool::bench {

// The tool's peak memory while it captures 1 GB of text, 200 MB of NUL bytes and one line of
// 100 MB, and the time from the command's end to the result page. Prints a table and the
// verdicts; returns the number of runs that failed.
int RunOutputMemory(bool show_screens);

}  // namespace vhtool::bench
