#include "exec/os_cmd_handler.h"

#include <string>
#include <utility>
#include <vector>

#include "base/signals.h"
#include "exec/captured_streams.h"
#include "exec/child_process.h"
#include "exec/command_line.h"
#include "exec/error_text.h"
#include "exec/pipe.h"
#include "exec/program_lookup.h"
#include "exec/run_end.h"

namespace vhtool {
namespace {

// The receiver waits for the close and for nothing else, so it must happen on every way out.
class CloseOnExit {
 public:
  explicit CloseOnExit(OutputChannel& channel) : channel_(channel) {}
  ~CloseOnExit() { channel_.Close(); }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

 private:
  OutputChannel& channel_;
};

ErrorValue RunCaptured(const CommandWords& command, OutputChannel& output, std::string& errorTail,
                       RunEnd& ended) {
  const std::vector<std::string>& words = command.words;
  // Looked up where the command's own PATH says, which an answer may have set.
  const ProgramLookup program = FindProgram(words.front(), command.environment.Get("PATH"));
  if (program.error) return NamingTheProgramAsShown(program.error, command, program.path);
  PipeEnds outputPipe;
  if (ErrorValue error = OpenPipe(outputPipe)) return error;
  WidenPipe(outputPipe);
  PipeEnds errorPipe;
  if (ErrorValue error = OpenPipe(errorPipe)) return error;
  RunningCommandMark running;
  // A signal has come that ends the tool once this run is recorded: nothing new starts.
  if (OwedFatalSignal() != 0) return std::string(kToolEnding);
  SpawnResult started = SpawnCaptured(program.path, words, command.environment.Entries(),
                                      {outputPipe.write.Get(), errorPipe.write.Get()});
  if (started.error) return NamingTheProgramAsShown(started.error, command, program.path);
  running.Started(started.child.pid());
  // Only the child may hold the writing ends, or the end of its output would never be seen.
  outputPipe.write.Reset();
  errorPipe.write.Reset();
  CapturedStreamsEnd end =
      ReadCapturedStreams(started.child, outputPipe.read.Get(), errorPipe.read.Get(), output);
  errorTail = std::move(end.errorTail);
  std::optional<int> waitStatus;
  ErrorValue outcome = started.child.Wait(running, &waitStatus);
  if (!waitStatus) return outcome;
  ended = RunEndOf(*waitStatus, end.stopSignal);
  // The kill that ended a stopped command says nothing of why it was ended.
  if (end.stopSignal != 0) return DescribeStopSignal(end.stopSignal);
  return outcome;
}

}  // namespace

void OSCmdHandler(Option& option, OutputChannel& output) {
  option.Run->Error.reset();
  option.Run->bufferErr.clear();
  option.Run->Ended = RunEnd();
  CloseOnExit closer(output);
  CommandWords command = BuildCommand(OwnCommandWords(option), option.Args);
  if (command.error) {
    option.Run->Error = std::move(command.error);
    return;
  }
  ErrorValue outcome = RunCaptured(command, output, option.Run->bufferErr, option.Run->Ended);
  option.Run->Error = ApplySuccessCodes(option.Run->Ended, std::move(outcome), option.SuccessCodes);
}

}  // namespace vhtool
