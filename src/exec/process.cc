#include "exec/process.h"

#include "exec/child_process.h"
#include "exec/command_line.h"
#include "exec/program_lookup.h"

namespace vhtool {

ErrorValue RunAttached(const std::vector<std::string>& words) {
  if (words.empty()) return "exec: no command";
  const ProgramLookup program = FindProgram(words.front());
  if (program.error) return program.error;
  SpawnResult started = SpawnAttached(program.path, words);
  if (started.error) return started.error;
  return started.child.Wait();
}

ErrorValue RunAttached(std::string_view cli, const SharedList<Argument>& args) {
  CommandWords command = BuildCommand(cli, args);
  if (command.error) return command.error;
  return RunAttached(command.words);
}

}  // namespace vhtool
