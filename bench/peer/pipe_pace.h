#pragma once

namespace vhtool::bench {

// How long the tool takes to capture `seq 1 30000000` (259 MB in 30 million short rows, far past
// what it keeps), from an entry that shows its output and from one that does not, against the
// same command piped into cat in the same run; and the tool's peak memory. Prints a table and the
// verdicts; returns the number of runs that failed.
int RunPipePace(bool show_screens);

}  // namespace vhtool::bench
