#pragma once

namespace vhtool::bench {

// A filter typed on a menu of 100,000 entries: each key of the query against a Down key on the
// same menu, and the whole query against fzf --filter over the same titles. Prints a table and the
// verdicts on the targets; returns the number of runs that failed.
int RunMenuFilter(bool show_screens);

}  // namespace vhtool::bench
