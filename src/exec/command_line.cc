#include "exec/command_line.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "base/environment.h"
#include "exec/error_text.h"
#include "exec/program_lookup.h"

namespace vhtool {
namespace {

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// What the answer of an argument bound to a variable does to it: `set` to `value`, or removed.
// Nothing for a value prompt without an answer: the variable keeps what it had.
struct VariableChange {
  bool set = false;
  std::string value;
};

std::string Joined(const std::vector<std::string>& values, const std::string& separator) {
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += separator;
    joined += values[i];
  }
  return joined;
}

// The values as they reach the command: each one alone, or all of them as one when they are
// joined.
std::vector<std::string> GivenValues(const Argument& argument) {
  if (argument.Join.empty() || argument.Value.empty()) return argument.Value;
  return {Joined(argument.Value, argument.Join)};
}

std::optional<VariableChange> ChangeOf(const Argument& argument) {
  if (argument.IsBoolean) {
    return argument.Valuebool ? VariableChange{true, "true"} : VariableChange{};
  }
  if (argument.Value.empty()) return std::nullopt;
  return VariableChange{true, GivenValues(argument).front()};
}

void ApplyArgument(const Argument& argument, std::vector<std::string>& words,
                   CommandEnvironment& environment) {
  if (!argument.Envar.empty()) {
    if (const std::optional<VariableChange> change = ChangeOf(argument)) {
      if (change->set) {
        environment.Set(argument.Envar, change->value);
      } else {
        environment.Unset(argument.Envar);
      }
    }
    return;
  }
  if (argument.IsBoolean) {
    if (argument.Valuebool && !argument.Name.empty()) words.push_back(argument.Name);
    return;
  }
  for (std::string& value : GivenValues(argument)) {
    if (!argument.Name.empty()) words.push_back(argument.Name);
    words.push_back(std::move(value));
  }
}

// Whatever of the argument would reach the command line or the environment.
bool ArgumentHoldsNul(const Argument& argument) {
  if (!argument.Envar.empty() && HasNul(argument.Envar)) return true;
  if (argument.Envar.empty() && HasNul(argument.Name)) return true;
  // A yes/no answer sets "true" or unsets, or gives its Name alone.
  if (argument.IsBoolean) return false;
  const std::vector<std::string> given = GivenValues(argument);
  // Only the first value reaches a variable.
  const std::size_t used =
      argument.Envar.empty() ? given.size() : std::min<std::size_t>(1, given.size());
  for (std::size_t i = 0; i < used; ++i) {
    if (HasNul(given[i])) return true;
  }
  return false;
}

// Whether the program word that the answers leave is a secret answer's value.
bool ProgramIsSecret(const std::vector<std::string>& ownWords, const SharedList<Argument>& args) {
  bool anySecret = false;
  for (const Argument& argument : args) anySecret = anySecret || argument.Secret;
  // Spares the copy of every answer for the runs that have no secret.
  if (!anySecret) return false;
  // A NUL byte never reaches a command, so no real answer reads so.
  const std::string mark("\0secret\0", 8);
  std::vector<std::string> words = ownWords;
  CommandEnvironment unused;
  ApplyArguments(WithSecretsMarked(args, mark), words, unused);
  return !words.empty() && words.front() == mark;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view cli) {
  std::vector<std::string> words;
  for (;;) {
    const std::size_t space = cli.find(' ');
    words.emplace_back(cli.substr(0, space));
    if (space == std::string_view::npos) return words;
    cli.remove_prefix(space + 1);
  }
}

std::vector<std::string> OwnCommandWords(const Option& option) {
  return option.Argv.empty() ? SplitCommandLine(option.Cli) : option.Argv;
}

void ApplyArguments(const SharedList<Argument>& args, std::vector<std::string>& words,
                    CommandEnvironment& environment) {
  std::vector<std::vector<std::string>> answers(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) ApplyArgument(args[i], answers[i], environment);
  // The argument whose placeholder `word` is, first in the list wins.
  const auto placeholderOf = [&](const std::string& word) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const Argument& argument = args[i];
      if (argument.Envar.empty() && !argument.Placeholder.empty() && argument.Placeholder == word) {
        return i;
      }
    }
    return std::nullopt;
  };
  // Placeholders stand among the command line's own words only: an answer that happens to equal
  // one is never replaced.
  std::vector<std::string> placedWords;
  std::vector<bool> placed(args.size(), false);
  for (std::string& word : words) {
    const std::optional<std::size_t> index = placeholderOf(word);
    if (!index) {
      placedWords.push_back(std::move(word));
      continue;
    }
    placed[*index] = true;
    placedWords.insert(placedWords.end(), answers[*index].begin(), answers[*index].end());
  }
  // The others, and one whose placeholder the command line lacks, at the end as always.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!placed[i]) placedWords.insert(placedWords.end(), answers[i].begin(), answers[i].end());
  }
  words = std::move(placedWords);
}

bool HoldsNulByte(const std::vector<std::string>& ownWords, const SharedList<Argument>& args) {
  for (const std::string& word : ownWords) {
    if (HasNul(word)) return true;
  }
  for (const Argument& argument : args) {
    if (ArgumentHoldsNul(argument)) return true;
  }
  return false;
}

SharedList<Argument> WithSecretsMarked(const SharedList<Argument>& args, const std::string& mark) {
  SharedList<Argument> marked;
  for (const Argument& argument : args) {
    Argument copy = argument;
    if (copy.Secret) {
      for (std::string& value : copy.Value) value = mark;
      // Joined, the values would read as several marks: as one, they show as one secret.
      if (!copy.Join.empty() && !copy.Value.empty()) copy.Value.resize(1);
    }
    marked.push_back(std::move(copy));
  }
  return marked;
}

void SetAnswerVariables(std::string_view cli, const SharedList<Argument>& args) {
  SetAnswerVariables(SplitCommandLine(cli), args);
}

void SetAnswerVariables(const std::vector<std::string>& ownWords,
                        const SharedList<Argument>& args) {
  if (HoldsNulByte(ownWords, args)) return;
  for (const Argument& argument : args) {
    if (argument.Envar.empty() || argument.Secret) continue;
    if (const std::optional<VariableChange> change = ChangeOf(argument)) {
      if (change->set) {
        SetVariable(argument.Envar, change->value);
      } else {
        UnsetVariable(argument.Envar);
      }
    }
  }
}

CommandWords BuildCommand(std::string_view cli, const SharedList<Argument>& args) {
  return BuildCommand(SplitCommandLine(cli), args);
}

CommandWords BuildCommand(std::vector<std::string> ownWords, const SharedList<Argument>& args) {
  std::vector<std::string> words = ownWords;
  if (HoldsNulByte(ownWords, args)) {
    const std::string& word = words.front();
    const ProgramLookup program = FindProgram(word);
    const std::string& path = program.error || HasNul(word) ? word : program.path;
    return {{}, CommandEnvironment(), DescribeStartFailure(path, EINVAL)};
  }
  CommandEnvironment environment = CommandEnvironment::OfTheTool();
  ApplyArguments(args, words, environment);
  if (words.empty()) return {{}, CommandEnvironment(), std::string(kNoCommandToRun)};
  return {std::move(words), std::move(environment), std::nullopt, ProgramIsSecret(ownWords, args)};
}

ErrorValue NamingTheProgramAsShown(ErrorValue error, const CommandWords& command,
                                   const std::string& path) {
  if (!error || !command.secretProgram || command.words.empty()) return error;
  const std::string& word = command.words.front();
  const std::string shown(kSecretShown);
  if (*error == ProgramNotFound(word)) return ProgramNotFound(shown);
  // The path is the word itself, or a directory of the search path and the word.
  const std::string shownPath =
      path.ends_with(word) ? path.substr(0, path.size() - word.size()) + shown : shown;
  const std::string named = DescribeStartFailurePrefix(path);
  if (error->starts_with(named)) {
    return DescribeStartFailurePrefix(shownPath) + error->substr(named.size());
  }
  return error;
}

}  // namespace vhtool
