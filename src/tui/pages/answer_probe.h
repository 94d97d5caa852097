#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/error_value.h"
#include "exec/output_channel.h"
#include "model/option.h"
#include "terminal/width.h"
#include "widgets/folded_texts.h"

namespace vhtool {

// The most lines of a command's output a prompt offers as choices; the rest are counted only, so
// that a command listing without end cannot take the tool's memory.
inline constexpr std::size_t kMaxProbedLines = 100'000;

// What a probe's command left once it ended.
struct ProbeResult {
  // The non-empty lines of its output as a page shows text, in order, at most the number kept.
  std::vector<std::string> lines;
  // The non-empty lines past those kept, counted only.
  std::size_t linesLeftOut = 0;
  // The lines kept, folded for a case-blind search, when the probe was asked to fold them.
  FoldedTexts folded;
  // None when the command exited 0; otherwise how it failed, as a run's outcome tells it.
  ErrorValue error;
  // The end of its standard error, as page text.
  std::string errorTail;
};

// A command that reads something of the server for a page (the answers a prompt offers, the one it
// starts with), run beside the loop that reads the keyboard so that no key waits for it. It runs
// as a captured run does (no terminal, a process group of its own, the environment the answers
// make), but only reads: nothing records it. Gone before its command has ended, it stops the
// command's process group as a cancelled run is stopped.
class AnswerProbe {
 public:
  // What the probe keeps of its command's output.
  struct Keeping {
    std::size_t lines = 1;
    // The lines are folded too, as they arrive, so that the page that lists them need not.
    bool folded = false;
  };

  // Starts `cli` with the words and variables that `args` give it; `ended` is called on the
  // probe's own thread once Take has the result.
  AnswerProbe(std::string cli, SharedList<Argument> args, Widths widths, Keeping keeping,
              std::function<void()> ended);
  ~AnswerProbe();
  AnswerProbe(const AnswerProbe&) = delete;
  AnswerProbe& operator=(const AnswerProbe&) = delete;

  // The result once the command has ended and its output is read; none before.
  std::optional<ProbeResult> Take();
  // Asks the command to stop, with its process group, without waiting for it: the probe can be
  // let go once Finished says so, and its result is of no use.
  void Stop();
  // The probe's thread has ended, and letting the probe go waits for nothing.
  bool Finished();

 private:
  void collect(Widths widths, Keeping keeping);

  Option option_;
  OutputChannel channel_;
  std::mutex mutex_;
  std::optional<ProbeResult> result_;
  bool finished_ = false;
  std::function<void()> ended_;
  // Last, so that it is joined before anything it uses goes.
  std::jthread thread_;
};

}  // namespace vhtool
