#pragma once

namespace vhtool::bench {

// Menu definitions of at most 16 MiB made to fill memory (millions of numbers, strings, empty
// objects, values of the wrong kind, values under an unknown key, deep nesting) and two long real
// menus: the start-up of vhtool and a run of vhtool-check on each, with their peak memory and CPU
// time. Prints a table and the verdict on the bound; returns the number of runs that failed.
int RunHostileMenus();

}  // namespace vhtool::bench
