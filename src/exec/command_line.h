#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"
#include "model/option.h"

namespace vhtool {

// Splits at every single space: no trimming, no quoting, empty words kept.
std::vector<std::string> SplitCommandLine(std::string_view cli);

// Adds the command-line words of the answers to `words`, the command line's own, and makes the
// changes of those bound to variables in `environment`, in the order of the arguments. An
// argument with an empty Name adds only its values: a positional value, or nothing at all for a
// yes/no answer. The words of an argument with a Placeholder take the place of every word of the
// command line equal to it; the others go at the end.
void ApplyArguments(const SharedList<Argument>& args, std::vector<std::string>& words,
                    CommandEnvironment& environment);

// Whether a word of `cli` or of the answers, or a name or value an answer would set, holds a NUL
// byte: neither an argument list nor the environment can carry one, so it would be cut.
bool HoldsNulByte(std::string_view cli, const SharedList<Argument>& args);

// Makes the changes of the answers bound to variables in the tool's own environment, where they
// last: later commands, and the fresh instance after an interactive command, see them too. Call on
// the thread that owns the menu before the command's run starts, while no other thread of the tool
// reads the environment. Answers holding a NUL byte change nothing: their run is refused.
void SetAnswerVariables(std::string_view cli, const SharedList<Argument>& args);

struct CommandWords {
  std::vector<std::string> words;  // program word first
  // The tool's environment with the answers' variables set or removed, built on the thread that
  // starts the command from a snapshot: no thread ever changes the environment another reads.
  CommandEnvironment environment;
  ErrorValue error;  // set when nothing may run; `words` is then empty
};

// The words and the environment of a run of `cli` with its answers. A NUL byte anywhere fails the
// run as the system refuses such an argument ("fork/exec PATH: invalid argument", PATH as the
// program word is found, else the word itself).
CommandWords BuildCommand(std::string_view cli, const SharedList<Argument>& args);

}  // namespace vhtool
