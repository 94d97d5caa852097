#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"
#include "model/option.h"

namespace vhtool {

// What a secret answer is shown as, wherever the command line is shown, recorded or named in a
// failure.
inline constexpr std::string_view kSecretShown = "***";

// The failure of a run whose answers leave the command line without a single word.
inline constexpr std::string_view kNoCommandToRun = "no command to run";
// Why a run does not start once a signal that ends the tool has come.
inline constexpr std::string_view kToolEnding = "the tool is ending";

// Splits at every single space: no trimming, no quoting, empty words kept.
std::vector<std::string> SplitCommandLine(std::string_view cli);

// The command's own words, before the answers: the entry's Argv as it stands when it has one,
// else its Cli split at blanks.
std::vector<std::string> OwnCommandWords(const Option& option);

// Adds the command-line words of the answers to `words`, the command line's own, and makes the
// changes of those bound to variables in `environment`, in the order of the arguments. An
// argument with an empty Name adds only its values: a positional value, or nothing at all for a
// yes/no answer. The words of an argument with a Placeholder take the place of every word of the
// command line equal to it; the others go at the end.
void ApplyArguments(const SharedList<Argument>& args, std::vector<std::string>& words,
                    CommandEnvironment& environment);

// Whether one of the command's own words or of the answers, or a name or value an answer would
// set, holds a NUL byte: neither an argument list nor the environment can carry one, so it would
// be cut.
bool HoldsNulByte(const std::vector<std::string>& ownWords, const SharedList<Argument>& args);

// A copy of `args` whose secret values each read as `mark`, which no answer can equal when it holds
// a NUL byte (a run with one is refused): the words and variables built from it tell where the
// secrets go without holding them.
SharedList<Argument> WithSecretsMarked(const SharedList<Argument>& args, const std::string& mark);

// Makes the changes of the answers bound to variables in the tool's own environment, where they
// last: later commands, and the fresh instance after an interactive command, see them too. A secret
// answer is left out: it reaches its own command's environment alone (BuildCommand), so that no
// later command, no fresh instance and nothing reading the tool's environment sees it. Call on
// the thread that owns the menu before the command's run starts, while no other thread of the tool
// reads the environment. Answers holding a NUL byte change nothing: their run is refused.
void SetAnswerVariables(std::string_view cli, const SharedList<Argument>& args);
void SetAnswerVariables(const std::vector<std::string>& ownWords, const SharedList<Argument>& args);

struct CommandWords {
  std::vector<std::string> words;  // program word first
  // The tool's environment with the answers' variables set or removed, built on the thread that
  // starts the command from a snapshot: no thread ever changes the environment another reads.
  CommandEnvironment environment;
  ErrorValue error;  // set when nothing may run; `words` is then empty
  // The program word is the value of a secret answer, which no failure text may name.
  bool secretProgram = false;
};

// The words and the environment of a run of `cli` with its answers. A NUL byte anywhere fails the
// run as the system refuses such an argument ("fork/exec PATH: invalid argument", PATH as the
// program word is found, else the word itself); placeholders that leave no word at all fail it
// with kNoCommandToRun.
CommandWords BuildCommand(std::string_view cli, const SharedList<Argument>& args);
// The same, from the command's own words (OwnCommandWords).
CommandWords BuildCommand(std::vector<std::string> ownWords, const SharedList<Argument>& args);

// `error`, a failure to find or to start the program of `command` as `path`, in the words the
// user may read: a secret program word is named as kSecretShown, also at the end of its path.
ErrorValue NamingTheProgramAsShown(ErrorValue error, const CommandWords& command,
                                   const std::string& path);

}  // namespace vhtool
