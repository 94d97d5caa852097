#pragma once

#include <string>

namespace vhtool::bench {

// "Entry 01" … "Entry 10" for ten entries, "Entry 000001" … for 100,000: the labels of one menu
// are all equally wide.
std::string EntryLabel(int index, int entries);
// A menu definition of `entries` entries so labelled, each running true.
std::string NumberedMenuDefinition(int entries);

// Menus of 10, 1,000 and 100,000 entries in the tool, and of 10 and 1,000 in dialog and whiptail:
// the first frame, Down keys inside the visible window and Down keys that must scroll it. Prints
// a table and the verdicts on the targets; returns the number of runs that failed.
int RunMenuScale(bool show_screens);

}  // namespace vhtool::bench
