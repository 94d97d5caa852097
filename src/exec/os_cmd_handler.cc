#include "exec/os_cmd_handler.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "exec/child_process.h"
#include "exec/command_line.h"
#include "exec/program_lookup.h"
#include "exec/running_command.h"
#include "exec/unique_fd.h"

namespace vhtool {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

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

// Forwards whatever each read delivers as one string. Once the receiver is gone the output is
// still read to its end and dropped, so that the child never blocks on a full pipe.
void ForwardOutput(int fd, OutputChannel& output) {
  std::vector<char> buffer(kReadSize);
  bool receiving = true;
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    if (receiving) {
      receiving = output.Send(std::string(buffer.data(), static_cast<std::size_t>(count)));
    }
  }
}

ErrorValue RunCaptured(const std::vector<std::string>& words, OutputChannel& output) {
  const ProgramLookup program = FindProgram(words.front());
  if (program.error) return program.error;
  PipeEnds pipe;
  if (ErrorValue error = OpenPipe(pipe)) return error;
  RunningCommandMark running;
  SpawnResult started = SpawnCaptured(program.path, words, pipe.write.Get());
  if (started.error) return started.error;
  running.Started(started.child.pid());
  // Only the child may hold the writing end, or the end of its output would never be seen.
  pipe.write.Reset();
  ForwardOutput(pipe.read.Get(), output);
  return started.child.Wait();
}

}  // namespace

void OSCmdHandler(Option& option, OutputChannel& output) {
  option.Error.reset();
  std::vector<std::string> words = SplitCommandLine(option.Cli);
  CloseOnExit closer(output);
  ApplyArguments(option.Args, words);
  option.Error = RunCaptured(words, output);
}

}  // namespace vhtool
