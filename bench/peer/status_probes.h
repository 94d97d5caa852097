#pragma once

namespace vhtool::bench {

// A page of 50 entries, each with a status command that takes half a second, against the same page
// without them: the first frame, the time until every tag is filled in, and a Down key while the
// commands run. Prints a table and the verdicts; returns the number of runs that failed.
int RunStatusProbes(bool show_screens);

}  // namespace vhtool::bench
