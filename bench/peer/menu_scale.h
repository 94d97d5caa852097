#pragma once

namespace vhtool::bench {

// Menus of 10, 1,000 and 100,000 entries in the tool, and of 10 and 1,000 in dialog and whiptail:
// the first frame, Down keys inside the visible window and Down keys that must scroll it. Prints
// a table and the verdicts on the targets; returns the number of runs that failed.
int RunMenuScale(bool show_screens);

}  // namespace vhtool::bench
