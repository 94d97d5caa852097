#pragma once

namespace vhtool::bench {

// Pastes 10,000, 30,000 and 100,000 characters into the tool's prompt for a value, and 100,000
// into the menu filter, a Choices filter and the search line of a result page, each in one
// write, and times how long the echo takes to settle. Prints a table and the verdict; returns the
// number of runs that failed.
int RunPaste(bool show_screens);

}  // namespace vhtool::bench
