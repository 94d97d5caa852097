#include "exec/command_line.h"

#include "exec/environment.h"

namespace vhtool {
namespace {

void ApplyArgument(const Argument& argument, std::vector<std::string>& words) {
  if (!argument.Envar.empty()) {
    if (argument.IsBoolean) {
      if (argument.Valuebool) {
        SetVariable(argument.Envar, "true");
      } else {
        UnsetVariable(argument.Envar);
      }
    } else if (!argument.Value.empty()) {
      // Without an answer there is nothing to set; the variable keeps what it had.
      SetVariable(argument.Envar, argument.Value.front());
    }
    return;
  }
  if (argument.IsBoolean) {
    if (argument.Valuebool) words.push_back(argument.Name);
    return;
  }
  for (const std::string& value : argument.Value) {
    words.push_back(argument.Name);
    words.push_back(value);
  }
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

void ApplyArguments(const SharedList<Argument>& args, std::vector<std::string>& words) {
  for (const Argument& argument : args) ApplyArgument(argument, words);
}

}  // namespace vhtool
