#include <signal.h>

#include "base/background_thread.h"
#include "base/signals.h"
#include "base/utf8.h"
#include "exec/command_line.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "tui/collected_output.h"
#include "tui/live_output.h"
#include "tui/menu.h"
#include "tui/progress_bar.h"
#include "tui/run_end_text.h"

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

constexpr std::string_view kRunBar = "Press ESC to stop the command";
constexpr std::string_view kStoppingBar = "Stopping: press ESC again to kill it now";
constexpr std::string_view kStoppingText = "Stopping\u2026";

// The rows of the run page under the spinner: the row that says a stop is under way, and those
// down to the bar that show the end of the output.
int StoppingRow(Size size) { return size.height / 2 + 1; }
int OutputTopRow(Size size) { return size.height / 2 + 2; }

// Centred as the spinner's text is, by the columns it takes.
void DrawStopping(Printing& p) {
  const Size size = p.screen().GetSize();
  int columns = 0;
  for (char32_t c : DecodeUtf8(kStoppingText)) columns += p.widths().Of(c);
  p.putc(p.style().Default, size.width / 2 - columns / 2 + 1, StoppingRow(size), kStoppingText);
}

// Serves the terminal while a captured command runs: a resize or Ctrl-L lays the page out again,
// the first Escape or Ctrl-C asks `channel` to stop the command and the next one to kill it, and
// every other key is dropped. A terminal that is gone ends the command as a hang-up would; false
// then.
bool WatchTerminal(Menu& menu, ProgressBar& spinner, OutputChannel& channel,
                   const std::function<void()>& repaint) {
  Printing& p = *menu.p;
  for (;;) {
    const Event event = p.screen().PollEvent(std::chrono::milliseconds(0));
    switch (event.kind) {
      case EventKind::kNone:
        return true;
      case EventKind::kClosed:
        // Nobody is left to see the result: the command's group gets the hang-up, and the stop
        // follows for a command that ignores it (as it may, when the tool was started so). The
        // loop after the run finds the terminal gone and ends the tool.
        (void)PassFatalSignalToCommand(SIGHUP);
        channel.Cancel();
        return false;
      case EventKind::kResize:
        spinner.Relayout(repaint);
        break;
      case EventKind::kKey:
        switch (event.key) {
          case KeyCode::kCtrlL:
            spinner.Relayout(repaint);
            break;
          case KeyCode::kEscape:
          case KeyCode::kCtrlC:
            // The handler stops the command; its output so far and the signal that ended it
            // come as from any run.
            if (menu.context->runStopping) {
              channel.Kill();
              break;
            }
            channel.Cancel();
            menu.context->runStopping = true;
            spinner.Draw([&p] {
              DrawStopping(p);
              p.BottomBar(kStoppingBar);
            });
            break;
          default:
            // Dropped: a key typed blind must not act on the result page before it is seen.
            break;
        }
        break;
    }
  }
}

}  // namespace

RunRecord Menu::RecordOf(const Option& option) const {
  return RunRecord{vhtool::BreadCrum(option, *this), shownCommand(option)};
}

void Menu::drawRunPage(std::string_view title, std::string_view description, bool interactive) {
  p->Clear();
  printPageHeader(title, description);
  if (interactive) {
    p->BottomBar(BackText);
    return;
  }
  if (context->runStopping) DrawStopping(*p);
  p->BottomBar(context->runStopping ? kStoppingBar : kRunBar);
}

void Menu::RunCommand(Option& option) {
  // Here, before any thread of the run starts: the environment is changed by this thread alone.
  SetAnswerVariables(option.Cli, option.Args);
  // An interactive command never comes back here: a fresh instance replaces the process.
  if (option.External) runInteractive(option);
  if (!option.Run->Execute) option.Run->Execute = OSCmdHandler;
  if (option.PrintOut) option.Run->bufferOut.clear();
  option.Run->bufferErr.clear();
  option.Run->Ended = RunEnd();

  const RunRecord record = RecordOf(option);
  context->audit.RunStarted(record);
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
      watching = WatchTerminal(*this, spinner, channel, repaint);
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
  option.Run->Ended.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  context->audit.RunEnded(record, RunOutcomeText(option), option.Run->Ended.seconds);
  option.Run->bufferErr = PageText(option.Run->bufferErr, p->widths());
  ShowResult(option);
}

}  // namespace vhtool
