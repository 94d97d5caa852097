#include "base/signals.h"
#include "exec/command_line.h"
#include "exec/error_text.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "pages/background_thread.h"
#include "pages/exclusive_run.h"
#include "pages/interactive.h"
#include "pages/menu.h"
#include "pages/option_activation.h"
#include "pages/pages.h"
#include "pages/private_memory.h"
#include "pages/shown_command.h"
#include "widgets/collected_output.h"
#include "widgets/live_output.h"
#include "widgets/progress_bar.h"
#include "widgets/run_end_text.h"

namespace vhtool {
namespace {

// How long the run waits for output before it looks at the terminal again.
constexpr std::chrono::milliseconds kRunEventPeriod{50};
// How often the end of the output is shown again while more of it comes: often enough to follow,
// seldom enough that a command printing as fast as it can is not slowed down by it (at ten times a
// second, a gigabyte of output took a tenth longer to capture).
constexpr std::chrono::milliseconds kLiveOutputPeriod{250};
// How often the terminal is looked at while output floods in: each look costs system calls, too
// many for every chunk of a command printing as fast as it can, and a key waits no longer than
// this for its answer.
constexpr std::chrono::milliseconds kWatchPeriod{10};

// The rows of the run page from under the spinner's down to the bar, which show the end of the
// output.
int OutputTopRow(Size size) { return size.height / 2 + 2; }

}  // namespace

void Menu::RunCommand(Option& option) {
  // Also for secrets that the menu definition gives, which no prompt asked for.
  for (const Argument& argument : option.Args) {
    if (argument.Secret) KeepMemoryPrivate();
  }
  // Here, before any thread of the run starts: the environment is changed by this thread alone.
  SetAnswerVariables(OwnCommandWords(option), option.Args);
  // Held until the run is over; a run that finds its name held ends here, with its result page.
  std::optional<ExclusiveHold> hold = HoldForRun(*this, option);
  if (!hold) return;
  // An interactive command never comes back here: a fresh instance replaces the process.
  if (option.External) RunInteractive(*this, option, *hold);
  if (!option.Run->Execute) option.Run->Execute = OSCmdHandler;
  if (option.PrintOut) option.Run->bufferOut.clear();
  option.Run->bufferErr.clear();
  option.Run->Ended = RunEnd();

  const RunRecord record = RecordOf(option, *this);
  const AuditLog& audit = context->pages->run.Setup().audit;
  // Declared before everything of the run, so that it goes last: a signal that ends the tool
  // during the run does so only once the run's threads are joined and its end is recorded.
  const RunUnderWay underWay;
  // A record that cannot be written stops nothing: the page says so once the run is over.
  ErrorValue auditFailure = audit.RunStarted(record);
  const auto startedAt = std::chrono::steady_clock::now();
  OutputChannel channel;
  std::jthread handler = StartThread([&option, &channel] { option.Run->Execute(option, channel); });
  ProgressBar spinner(*p);
  std::jthread spinning = StartThread([&spinner] { spinner.Start(); });

  CollectedOutput collected(option.Run->bufferOut, p->widths());
  // The end of the output so far, between the spinner and the bar, for a command whose output
  // the result page shows.
  const auto showOutputEnd = [&] {
    if (!option.PrintOut) return;
    const Size size = p->screen().GetSize();
    const int top = OutputTopRow(size);
    const int end = size.height - 1;
    bool whole = false;
    const std::string_view recent = collected.Recent(OutputEndBytes(end - top, size.width), whole);
    DrawOutputEnd(*p, recent, whole, top, end);
  };
  const std::function<void()> repaint = [&] {
    p->Repaint();
    showOutputEnd();
  };
  std::string chunk;
  bool watching = true;
  bool outputShown = true;
  auto shownAt = std::chrono::steady_clock::now();
  auto watchedAt = std::chrono::steady_clock::time_point();
  for (;;) {
    const OutputChannel::Received received = channel.ReceiveFor(kRunEventPeriod, chunk);
    if (received == OutputChannel::Received::kText) {
      collected.Append(chunk);
      outputShown = false;
    }
    const auto now = std::chrono::steady_clock::now();
    // Also once more after the end, so that no key typed during the run is left for the result
    // page.
    if (watching &&
        (received != OutputChannel::Received::kText || now - watchedAt >= kWatchPeriod)) {
      watching = context->pages->run.Watch(spinner, channel, repaint);
      watchedAt = now;
    }
    if (received == OutputChannel::Received::kClosed) break;
    if (!outputShown && watching && now - shownAt >= kLiveOutputPeriod) {
      spinner.Draw(showOutputEnd);
      outputShown = true;
      shownAt = now;
    }
  }
  collected.Finish();
  spinner.Stop();
  handler.join();
  // The command has ended: another run may take the name while this one's page is read.
  hold->Release();
  option.Run->Ended.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  // The command was stopped because the tool ends: the record says why, and no page follows (nor
  // any word of a record that could not be written: the tool is ending).
  if (const int ending = OwedFatalSignal()) {
    (void)audit.RunEnded(record, DescribeSignalEnd(ending), option.Run->Ended.seconds);
    return;
  }
  const ErrorValue endFailure =
      audit.RunEnded(record, RunOutcomeText(option), option.Run->Ended.seconds);
  if (!auditFailure) auditFailure = endFailure;
  option.Run->bufferErr = PageText(option.Run->bufferErr, p->widths());
  // A toggle's command that succeeded has nothing to show but the mark it flipped.
  if (option.Run->togglesTo && !option.Run->Error && !auditFailure) {
    if (Option* toggle = CurrentOption()) SetSelected(*toggle, *option.Run->togglesTo);
    BackToMenu(*this);
    return;
  }
  ShowResult(option, auditFailure);
}

}  // namespace vhtool
