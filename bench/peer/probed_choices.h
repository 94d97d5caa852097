#pragma once

namespace vhtool::bench {

// A prompt whose 100,000 choices a command lists when it opens: how soon the list is up after
// Enter, against the same lines sent through a pipe by cat plus the first frame of an empty
// prompt; and a filter key on that list, against a key on the empty prompt. Prints a table and
// the verdicts; returns the number of runs that failed.
int RunProbedChoices(bool show_screens);

}  // namespace vhtool::bench
