#include "pages/interactive.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "base/signals.h"
#include "exec/command_display.h"
#include "exec/error_text.h"
#include "exec/foreground_job.h"
#include "exec/process.h"
#include "pages/menu.h"
#include "pages/menu_place.h"
#include "pages/pages.h"
#include "pages/restart_hand_over.h"
#include "pages/restart_record.h"
#include "pages/shown_command.h"
#include "terminal/terminal_mode.h"
#include "widgets/plain_text.h"
#include "widgets/run_end_text.h"

namespace vhtool {
namespace {

// The command as the menu definition gives it: its Cli, or its Argv written as a shell would
// read the words back.
std::string WrittenCommand(const Option& option) {
  if (option.Argv.empty()) return option.Cli;
  std::string written;
  for (const std::string& word : option.Argv) {
    if (!written.empty()) written += ' ';
    written += ShellQuoted(word);
  }
  return written;
}

constexpr const char* kSeparator =
    "\n----------------------------------------------------------------------------\n";

// Returns at the first line feed, the first character that is not white space, or the end of
// input; the rest of that line stays unread.
void WaitForEnter(int fd) {
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return;
  }
}

}  // namespace

void RunInteractive(Menu& menu, Option& option, ExclusiveHold& hold) {
  Printing& p = *menu.p;
  const Widths widths = p.widths();
  const RunRecord record = RecordOf(option, menu);
  const RunSetup& setup = menu.context->pages->run.Setup();
  // What the instance that follows gives back when the tool ends: the modes from before the
  // tool's first start, not whatever the command leaves.
  const std::optional<struct termios> firstMode = p.screen().ModeToGiveBack();
  ErrorValue outcome;
  ErrorValue auditFailure;
  struct termios beforeCommand {};
  bool haveMode = false;
  {
    // Goes last: a signal that ends the tool during the run does so once its end is recorded.
    const RunUnderWay underWay;
    {
      // From the moment the screen goes until the command has ended, the interrupt and quit keys
      // are the command's: a key pressed before it has started must not end the tool. They are the
      // tool's again before the restart, which would keep them ignored.
      InterruptsIgnored interrupts;
      // The page must not stay around the command's output on a terminal without an alternate
      // screen; what start-up had to report is written after the clearing, so that it stays.
      const std::string clear = p.screen().ClearSequence();
      p.screen().Fini();
      std::fputs(clear.c_str(), stdout);
      menu.Quit();
      std::fputs(kSeparator, stdout);
      // The command line comes from the menu definition: written as a page would show it, so that
      // no escape sequence in it reaches the terminal.
      std::printf("%s\n\n",
                  PlainTerminalText("Executing " + WrittenCommand(option) + "...", widths).c_str());
      std::fflush(stdout);
      haveMode = ::tcgetattr(STDIN_FILENO, &beforeCommand) == 0;
      // A signal that ends the tool during the command gives these modes back too, once the
      // command has ended and the terminal is the tool's again.
      if (haveMode) ArmTerminalRestore(STDIN_FILENO, STDOUT_FILENO, &beforeCommand, {});
      // Told after the command, with its outcome: the terminal is the command's until then.
      auditFailure = setup.audit.RunStarted(record);
      const auto startedAt = std::chrono::steady_clock::now();
      outcome = RunAttached(OwnCommandWords(option), option.Args, &option.Run->Ended,
                            option.SuccessCodes);
      option.Run->Ended.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
      // The run is over: the name is free while the user reads the output, and the restart's
      // exec would close it anyway.
      hold.Release();
      // Kept for the record only when the command never started: then it says why.
      option.Run->Error = option.Run->Ended.status.empty() ? outcome : std::nullopt;
      DisarmTerminalRestore();
    }
    // A command that leaves the terminal raw or without echo would leave Enter unable to end the
    // wait below, and the user typing blind.
    if (haveMode) SetTerminalMode(STDIN_FILENO, beforeCommand);
    const int ending = OwedFatalSignal();
    const ErrorValue endFailure = setup.audit.RunEnded(
        record, ending != 0 ? DescribeSignalEnd(ending) : RunOutcomeText(option),
        option.Run->Ended.seconds);
    if (!auditFailure) auditFailure = endFailure;
  }
  // The command was ended because the terminal went: nobody is left to press Enter, nor to use a
  // fresh instance. A tool started with the hang-up ignored ends as at the end of its input.
  if (TerminalHungUp(STDIN_FILENO)) {
    std::fflush(nullptr);
    ::raise(SIGHUP);
    ::_exit(0);
  }

  std::fputs(kSeparator, stdout);
  if (outcome) std::printf("%s\n", PlainTerminalText("error: " + *outcome, widths).c_str());
  if (auditFailure) {
    std::printf("%s\n", PlainTerminalText(AuditFailureLine(*auditFailure), widths).c_str());
  }
  std::fputs("\nPress the Enter Key to return to the menu\n", stdout);
  std::fflush(stdout);
  WaitForEnter(STDIN_FILENO);

  RestartRecord carried;
  if (firstMode) {
    carried.terminalModes = firstMode;
  } else if (haveMode) {
    carried.terminalModes = beforeCommand;
  }
  carried.place = PlaceOf(menu);
  // Written only now, after the command has ended and right before the exec, so that it reaches
  // the fresh instance alone.
  WriteRestartRecordForNextInstance(carried);
  // A fresh instance in this same process, so that runs never pile up instances.
  const ErrorValue failure = ReplaceProcess(setup.programPath, setup.restartArguments);
  std::fprintf(stderr, "error: restart: %s\n", failure.value_or("").c_str());
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace vhtool
