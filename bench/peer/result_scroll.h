#pragma once

namespace vhtool::bench {

// Down and PgDn on the result page of a captured command that printed 20,000 rows, against the
// same keys on a page of 40 rows. Prints a table and the verdicts; returns the number of runs
// that failed.
int RunResultScroll(bool show_screens);

}  // namespace vhtool::bench
