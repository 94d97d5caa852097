#include "exec/command_line.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "pages/background_thread.h"
#include "pages/interactive.h"
#include "pages/menu.h"
#include "pages/pages.h"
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

// The rows of the run page from under the spinner's down to the bar, which show the end of the
// output.
int OutputTopRow(Size size) { return size.height / 2 + 2; }

}  // namespace

void Menu::RunCommand(Option& option) {
  // Here, before any thread of the run starts: the environment is changed by this thread alone.
  SetAnswerVariables(option.Cli, option.Args);
  // An interactive command never comes back here: a fresh instance replaces the process.
  if (option.External) RunInteractive(*this, option);
  if (!option.Run->Execute) option.Run->Execute = OSCmdHandler;
  if (option.PrintOut) option.Run->bufferOut.clear();
  option.Run->bufferErr.clear();
  option.Run->Ended = RunEnd();

  const RunRecord record = RecordOf(option, *this);
  const AuditLog& audit = context->pages->run.Setup().audit;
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
  for (;;) {
    const OutputChannel::Received received = channel.ReceiveFor(kRunEventPeriod, chunk);
    if (received == OutputChannel::Received::kText) {
      collected.Append(chunk);
      outputShown = false;
    }
    // Also once more after the end, so that no key typed during the run is left for the result
    // page.
    if (watching) watching = context->pages->run.Watch(spinner, channel, repaint);
    if (received == OutputChannel::Received::kClosed) break;
    const auto now = std::chrono::steady_clock::now();
    if (!outputShown && watching && now - shownAt >= kLiveOutputPeriod) {
      spinner.Draw(showOutputEnd);
      outputShown = true;
      shownAt = now;
    }
  }
  collected.Finish();
  spinner.Stop();
  handler.join();
  option.Run->Ended.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  const ErrorValue endFailure =
      audit.RunEnded(record, RunOutcomeText(option), option.Run->Ended.seconds);
  if (!auditFailure) auditFailure = endFailure;
  option.Run->bufferErr = PageText(option.Run->bufferErr, p->widths());
  ShowResult(option, auditFailure);
}

}  // namespace vhtool
