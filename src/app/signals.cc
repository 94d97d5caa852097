#include "app/signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "exec/running_command.h"

namespace vhtool {
namespace {

// Signals that come from a fault of the tool itself (or are sent to look like one): nothing may
// wait for them, and the handler may run on a broken stack of data.
constexpr std::array kCrashSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// Every other signal whose default action ends the process. SIGPIPE is among them: the tool never
// writes to a pipe of its own, so one would come only from a standard output that went away, and
// the terminal still deserves its mode back then. The real-time signals are added when installed.
constexpr std::array kEndingSignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGPIPE, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// What a fatal signal needs to give the terminal back. A signal handler can reach nothing but
// static storage, and only one screen is ever up, so this is the one piece of process-wide state.
struct TerminalRestore {
  std::atomic<bool> armed{false};
  int inFd = STDIN_FILENO;
  int outFd = STDOUT_FILENO;
  bool haveMode = false;
  struct termios mode {};
  std::array<char, 512> sequence{};
  std::size_t sequenceLength = 0;
};
TerminalRestore gRestore;
static_assert(std::atomic<bool>::is_always_lock_free);

// Async-signal-safe: write(2) and tcsetattr(3) only.
void RestoreTerminal() {
  if (!gRestore.armed.exchange(false)) return;
  const char* next = gRestore.sequence.data();
  std::size_t left = gRestore.sequenceLength;
  while (left > 0) {
    const ssize_t written = ::write(gRestore.outFd, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  if (gRestore.haveMode) ::tcsetattr(gRestore.inFd, TCSANOW, &gRestore.mode);
}

// Ends the process by `sig` itself, so that whoever waits for the tool sees which signal it was.
[[noreturn]] void EndWithDefaultAction(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);
  // Blocked while its handler runs: pending until now.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + sig);
}

void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  if (PassFatalSignalToCommand(sig) == AfterFatalSignal::kWait) {
    errno = savedErrno;
    return;
  }
  RestoreTerminal();
  EndWithDefaultAction(sig);
}

void OnCrashSignal(int sig) {
  RestoreTerminal();
  EndCommandWithTheTool();
  EndWithDefaultAction(sig);
}

// Installs `handler` for `sig` unless the tool was started with the signal ignored.
void Install(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction current {};
  if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  // A signal passed on to an interactive command returns to the wait for it.
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallFatalSignalHandlers() {
  // No handler runs inside another: the first signal decides how the tool ends.
  sigset_t mask;
  sigemptyset(&mask);
  for (int sig : kCrashSignals) sigaddset(&mask, sig);
  for (int sig : kEndingSignals) sigaddset(&mask, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&mask, sig);

  for (int sig : kCrashSignals) Install(sig, OnCrashSignal, mask);
  for (int sig : kEndingSignals) Install(sig, OnEndingSignal, mask);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEndingSignal, mask);
}

void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence) {
  gRestore.armed.store(false);
  gRestore.inFd = inFd;
  gRestore.outFd = outFd;
  gRestore.haveMode = savedMode != nullptr;
  if (savedMode != nullptr) gRestore.mode = *savedMode;
  gRestore.sequenceLength = std::min(sequence.size(), gRestore.sequence.size());
  std::memcpy(gRestore.sequence.data(), sequence.data(), gRestore.sequenceLength);
  gRestore.armed.store(true);
}

void DisarmTerminalRestore() { gRestore.armed.store(false); }

InterruptsIgnored::InterruptsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &previousInterrupt_);
  ::sigaction(SIGQUIT, &ignore, &previousQuit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  ::sigaction(SIGINT, &previousInterrupt_, nullptr);
  ::sigaction(SIGQUIT, &previousQuit_, nullptr);
}

}  // namespace vhtool
