#pragma once

namespace vhtool::bench {

// Typing a letter and Backspace on a prompt for a value that holds 10,000 characters (the cursor
// at their end, then at their start), and typing a digit and Backspace in the filter of a prompt
// with 10,000 choices, against the same keys on an empty prompt. Prints a table and the verdicts;
// returns the number of runs that failed.
int RunPromptKeys(bool show_screens);

}  // namespace vhtool::bench
