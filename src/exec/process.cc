#include "exec/process.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "base/signals.h"
#include "exec/child_process.h"
#include "exec/command_line.h"
#include "exec/error_text.h"
#include "exec/foreground_job.h"
#include "exec/program_lookup.h"
#include "exec/run_end.h"

namespace vhtool {
namespace {

constexpr const char* kSelf = "/proc/self/exe";

// Returns only on failure, with its text.
std::string Execute(const std::string& path, const std::string& firstWord,
                    const std::vector<std::string>& arguments) {
  std::vector<std::string> words{firstWord};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // execv passes environ on: the variables the answers set are in it, as for later commands.
  ::execv(path.c_str(), argv.data());
  return DescribeStartFailure(path, errno);
}

ErrorValue RunAttachedIn(const CommandWords& command, RunEnd& ended) {
  const std::vector<std::string>& words = command.words;
  const CommandEnvironment& environment = command.environment;
  if (words.empty()) return std::string(kNoCommandToRun);
  const ProgramLookup program = FindProgram(words.front(), environment.Get("PATH"));
  if (program.error) return NamingTheProgramAsShown(program.error, command, program.path);
  // Ignored before the start, as system(3) does, so that no key reaches the tool in between.
  InterruptsIgnored interrupts;
  RunningCommandMark running(CommandKind::kAttached);
  // A signal has come that ends the tool once this run is recorded: nothing new starts.
  if (OwedFatalSignal() != 0) return std::string(kToolEnding);
  // After the mark, so that the terminal is the tool's again before an owed signal ends the tool.
  ForegroundJob job(STDIN_FILENO);
  SpawnResult started =
      SpawnAttached(program.path, words, environment.Entries(), job.TerminalForChild());
  if (started.error) return NamingTheProgramAsShown(started.error, command, program.path);
  running.Started(started.child.pid());
  job.Started(started.child.pid());
  job.WaitUntilEnded();
  job.TakeTerminalBack();
  std::optional<int> waitStatus;
  ErrorValue outcome = started.child.Wait(running, &waitStatus);
  if (waitStatus) ended = RunEndOf(*waitStatus);
  return outcome;
}

}  // namespace

ErrorValue RunAttached(std::string_view cli, const SharedList<Argument>& args, RunEnd* ended,
                       const std::vector<int>& successCodes) {
  return RunAttached(SplitCommandLine(cli), args, ended, successCodes);
}

ErrorValue RunAttached(std::vector<std::string> ownWords, const SharedList<Argument>& args,
                       RunEnd* ended, const std::vector<int>& successCodes) {
  RunEnd end;
  CommandWords command = BuildCommand(std::move(ownWords), args);
  ErrorValue outcome = command.error ? std::move(command.error) : RunAttachedIn(command, end);
  outcome = ApplySuccessCodes(end, std::move(outcome), successCodes);
  if (ended != nullptr) *ended = std::move(end);
  return outcome;
}

ErrorValue ReplaceProcess(const std::string& programWord,
                          const std::vector<std::string>& arguments) {
  std::string failure;
  if (!programWord.empty()) {
    const ProgramLookup program = FindProgram(programWord);
    failure = program.error ? *program.error : Execute(program.path, programWord, arguments);
  }
  std::string fallback = Execute(kSelf, programWord.empty() ? kSelf : programWord, arguments);
  return failure.empty() ? std::move(fallback) : std::move(failure);
}

}  // namespace vhtool
