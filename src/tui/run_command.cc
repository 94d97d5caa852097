#include "base/background_thread.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "tui/collected_output.h"
#include "tui/menu.h"
#include "tui/progress_bar.h"

namespace vhtool {
namespace {

// How long the run waits for output before it looks at the terminal again.
constexpr std::chrono::milliseconds kRunEventPeriod{50};

// Serves the terminal while a captured command runs: a resize or Ctrl-L lays the option page and
// the spinner out again, Escape or Ctrl-C asks `channel` to stop the command, and every other key
// is dropped. False once the terminal is gone.
bool WatchTerminal(Printing& p, ProgressBar& spinner, OutputChannel& channel) {
  for (;;) {
    const Event event = p.screen().PollEvent(std::chrono::milliseconds(0));
    switch (event.kind) {
      case EventKind::kNone:
        return true;
      case EventKind::kClosed:
        // The run goes on to its end; the loop after it finds the terminal gone again.
        return false;
      case EventKind::kResize:
        spinner.Relayout([&p] { p.Repaint(); });
        break;
      case EventKind::kKey:
        switch (event.key) {
          case KeyCode::kCtrlL:
            spinner.Relayout([&p] { p.Repaint(); });
            break;
          case KeyCode::kEscape:
          case KeyCode::kCtrlC:
            // The handler stops the command; its output so far and the signal that ended it
            // come as from any run.
            channel.Cancel();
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

void Menu::RunCommand(Option& option) {
  // An interactive command never comes back here: a fresh instance replaces the process.
  if (option.External) runInteractive(option);
  if (!option.Execute) option.Execute = OSCmdHandler;
  if (option.PrintOut) option.bufferOut.clear();
  option.bufferErr.clear();

  OutputChannel channel;
  std::jthread handler = StartThread([&option, &channel] { option.Execute(option, channel); });
  ProgressBar spinner(*p);
  std::jthread spinning = StartThread([&spinner] { spinner.Start(); });

  CollectedOutput collected(option.bufferOut, p->widths());
  std::string chunk;
  bool watching = true;
  for (;;) {
    const OutputChannel::Received received = channel.ReceiveFor(kRunEventPeriod, chunk);
    if (received == OutputChannel::Received::kText) collected.Append(chunk);
    // Also once more after the end, so that no key typed during the run is left for the result
    // page.
    if (watching) watching = WatchTerminal(*p, spinner, channel);
    if (received == OutputChannel::Received::kClosed) break;
  }
  collected.Finish();
  spinner.Stop();
  handler.join();
  option.bufferErr = PageText(option.bufferErr, p->widths());
  ShowResult(option, collected.dropped());
}

}  // namespace vhtool
