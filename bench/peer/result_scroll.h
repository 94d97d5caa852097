#pragma once

namespace vhtool::bench {

// Down and PgDn on the result page of a captured command that printed 20,000 rows, against the
// same keys on a page of 40 rows; and a search with `n` on a page of 1,000,000 rows. Prints the
// tables and the verdicts; returns the number of runs that failed.
int RunResultScroll(bool show_screens);

}  // namespace vhtool::bench
