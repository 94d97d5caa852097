#include "base/signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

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

// A command expects the terminal's signals and SIGPIPE to act as they do by default, whatever the
// tool did with them: it ignores SIGINT and SIGQUIT itself while it waits, and the screen library
// ignores SIGTSTP for a moment around each update, on another thread than the one starting the
// command.
constexpr std::array kCommandDefaultSignals = {SIGPIPE,  SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                               SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU};

// The signals that were ignored when the tool started (under nohup, or after trap "" HUP): written
// once, before any handler is installed and before any other thread runs, and only read after.
// Every command keeps them ignored, as system(3) and every shell do.
sigset_t gIgnoredAtStart;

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

// Notes every signal that is ignored now, as the tool was started.
void RecordIgnoredSignals() {
  sigemptyset(&gIgnoredAtStart);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction current {};
    // The C library's own signals between the standard and the real-time ones are refused.
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      sigaddset(&gIgnoredAtStart, sig);
    }
  }
}

}  // namespace

void InstallFatalSignalHandlers() {
  RecordIgnoredSignals();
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

sigset_t CommandDefaultSignals() {
  sigset_t defaulted;
  sigemptyset(&defaulted);
  for (int sig : kCommandDefaultSignals) {
    if (sigismember(&gIgnoredAtStart, sig) != 1) sigaddset(&defaulted, sig);
  }
  return defaulted;
}

}  // namespace vhtool
