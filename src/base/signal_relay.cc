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
  // A run is under way whose end is still to be recorded (RunUnderWay): no fatal signal but a
  // crash ends the tool before that.
  bool runUnderWay = false;
};

// One word, so that the handler and the thread running the command change it only by exchange
// and compare-and-swap: no signal falls between two separate loads.
constexpr std::uint64_t Pack(CommandState state) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(state.pid)) |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(state.owedSignal)) << 32 |
         static_cast<std::uint64_t>(state.phase) << 40 |
         static_cast<std::uint64_t>(state.runUnderWay ? 1 : 0) << 48;
}

constexpr CommandState Unpack(std::uint64_t word) {
  return {static_cast<Phase>((word >> 40) & 0xFF), static_cast<int>((word >> 32) & 0xFF),
          static_cast<pid_t>(word & 0xFFFFFFFF), ((word >> 48) & 1) == 1};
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
  SignalRelayedGroups(sig);
  std::uint64_t word = gCommand.load();
  for (;;) {
    const CommandState state = Unpack(word);
    // During a run the signal is owed whatever the phase: the command gets it and is stopped, and
    // the tool ends with it once the run's end is recorded.
    if (!state.runUnderWay) {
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

void RelaySignalToCommand(int sig) { SignalCommand(Unpack(gCommand.load()), sig); }

int OwedFatalSignal() { return Unpack(gCommand.load()).owedSignal; }

RunUnderWay::RunUnderWay() {
  std::uint64_t word = gCommand.load();
  CommandState marked;
  do {
    marked = Unpack(word);
    marked.runUnderWay = true;
  } while (!gCommand.compare_exchange_weak(word, Pack(marked)));
}

RunUnderWay::~RunUnderWay() {
  const CommandState before = Unpack(gCommand.exchange(Pack({})));
  // The run's end is recorded by now: nothing holds the signal any more, and the handler ends the
  // tool with it.
  if (before.owedSignal != 0) ::raise(before.owedSignal);
}

void EndCommandWithTheTool() {
  SignalRelayedGroups(SIGTERM);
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
  // A signal owed already (it came during the run, before this start) reaches the command as soon
  // as its pid is known.
  std::uint64_t word = gCommand.load();
  CommandState starting;
  do {
    const CommandState before = Unpack(word);
    starting = {Phase::kStarting, before.runUnderWay ? before.owedSignal : 0, 0,
                before.runUnderWay};
  } while (!gCommand.compare_exchange_weak(word, Pack(starting)));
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
  std::uint64_t word = gCommand.load();
  CommandState before;
  do {
    before = Unpack(word);
  } while (!gCommand.compare_exchange_weak(
      word, Pack({phase, before.runUnderWay ? before.owedSignal : 0, pid, before.runUnderWay})));
  unblockSignals();
  // Raised again now that the command can be reached: the handler passes it on.
  if (before.owedSignal != 0) ::raise(before.owedSignal);
}

void RunningCommandMark::Ended() {
  std::uint64_t word = gCommand.load();
  CommandState ended;
  do {
    const CommandState before = Unpack(word);
    ended = {Phase::kIdle, before.owedSignal, 0, before.runUnderWay};
  } while (!gCommand.compare_exchange_weak(word, Pack(ended)));
}

RunningCommandMark::~RunningCommandMark() {
  std::uint64_t word = gCommand.load();
  CommandState before;
  do {
    before = Unpack(word);
    // During a run the signal stays owed until its end is recorded (~RunUnderWay raises it).
  } while (!gCommand.compare_exchange_weak(
      word, Pack(before.runUnderWay ? CommandState{Phase::kIdle, before.owedSignal, 0, true}
                                    : CommandState{})));
  unblockSignals();
  if (before.runUnderWay) return;
  // No command is left to hand it to: the handler ends the tool.
  if (before.owedSignal != 0) ::raise(before.owedSignal);
}

}  // namespace vhtool
