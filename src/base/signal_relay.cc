#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "base/signals.h"

namespace vhtool {
namespace {

// Where the command stands, as the signal handler sees it.
enum class Phase : std::uint8_t {
  kIdle,      // no command
  kStarting,  // being started; no pid yet
  kGroup,     // running as the leader of its own process group
  kSingle,    // running in the tool's process group
  kAttached,  // running on the terminal, leading its own process group; the tool waits for it
};

struct CommandState {
  Phase phase = Phase::kIdle;
  int owedSignal = 0;  // a fatal signal the tool still has to end with
  pid_t pid = 0;
};

// One word, so that the handler and the thread running the command change it only by exchange
// and compare-and-swap: no signal falls between two separate loads.
constexpr std::uint64_t Pack(CommandState state) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(state.pid)) |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(state.owedSignal)) << 32 |
         static_cast<std::uint64_t>(state.phase) << 40;
}

constexpr CommandState Unpack(std::uint64_t word) {
  return {static_cast<Phase>((word >> 40) & 0xFF), static_cast<int>((word >> 32) & 0xFF),
          static_cast<pid_t>(word & 0xFFFFFFFF)};
}

// Process-wide because a signal handler can reach nothing else; lock-free, so using it there is
// safe.
std::atomic<std::uint64_t> gCommand{Pack({})};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void SignalCommand(const CommandState& state, int sig) {
  switch (state.phase) {
    case Phase::kGroup:
    case Phase::kAttached:
      // The whole group: a command's own background processes end with it.
      ::kill(-state.pid, sig);
      break;
    case Phase::kSingle:
      ::kill(state.pid, sig);
      break;
    case Phase::kIdle:
    case Phase::kStarting:
      break;
  }
}

}  // namespace

AfterFatalSignal PassFatalSignalToCommand(int sig) {
  std::uint64_t word = gCommand.load();
  for (;;) {
    const CommandState state = Unpack(word);
    switch (state.phase) {
      case Phase::kIdle:
        return AfterFatalSignal::kEndTool;
      case Phase::kGroup:
      case Phase::kSingle:
        SignalCommand(state, sig);
        return AfterFatalSignal::kEndTool;
      case Phase::kStarting:
      case Phase::kAttached:
        break;
    }
    if (state.owedSignal == 0) {
      CommandState owing = state;
      owing.owedSignal = sig;
      if (!gCommand.compare_exchange_weak(word, Pack(owing))) continue;
    }
    // Every signal reaches an attached command; the first one is what the tool ends with.
    SignalCommand(state, sig);
    return AfterFatalSignal::kWait;
  }
}

void EndCommandWithTheTool() {
  CommandState state = Unpack(gCommand.load());
  // A command being started has no pid yet, and a crash cannot be owed for later. Its start takes
  // only a moment, which the end of the tool can spare; the starting thread blocks signals
  // meanwhile, so this never runs in the thread it waits for.
  for (int waited = 0; state.phase == Phase::kStarting && waited < 200; ++waited) {
    const struct timespec pause { 0, 1000000 };
    ::nanosleep(&pause, nullptr);
    state = Unpack(gCommand.load());
  }
  SignalCommand(state, SIGTERM);
}

RunningCommandMark::RunningCommandMark(CommandKind kind) : kind_(kind) {
  sigset_t all;
  sigfillset(&all);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &all, &previousMask_) == 0;
  gCommand.store(Pack({Phase::kStarting, 0, 0}));
}

void RunningCommandMark::unblockSignals() {
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  blocked_ = false;
}

void RunningCommandMark::Started(pid_t pid) {
  Phase phase = Phase::kAttached;
  if (kind_ == CommandKind::kCaptured) {
    phase = ::getpgid(pid) == pid ? Phase::kGroup : Phase::kSingle;
  }
  const CommandState before = Unpack(gCommand.exchange(Pack({phase, 0, pid})));
  unblockSignals();
  // Raised again now that the command can be reached: the handler passes it on.
  if (before.owedSignal != 0) ::raise(before.owedSignal);
}

void RunningCommandMark::Ended() {
  std::uint64_t word = gCommand.load();
  CommandState ended;
  do {
    ended = {Phase::kIdle, Unpack(word).owedSignal, 0};
  } while (!gCommand.compare_exchange_weak(word, Pack(ended)));
}

RunningCommandMark::~RunningCommandMark() {
  const CommandState before = Unpack(gCommand.exchange(Pack({})));
  unblockSignals();
  // No command is left to hand it to: the handler ends the tool.
  if (before.owedSignal != 0) ::raise(before.owedSignal);
}

}  // namespace vhtool
