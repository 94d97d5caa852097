#include "exec/background_thread.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "tui/collected_output.h"
#include "tui/menu.h"
#include "tui/progress_bar.h"

namespace vhtool {
namespace {

// How long the run waits for output before it looks at the terminal again.
constexpr std::chrono::milliseconds kRunEventPeriod{50};

}  // namespace

bool Menu::watchTerminal(ProgressBar& spinner) {
  for (;;) {
    const Event event = p->screen().PollEvent(std::chrono::milliseconds(0));
    switch (event.kind) {
      case EventKind::kNone:
        return true;
      case EventKind::kClosed:
        // The run goes on to its end; the loop after it finds the terminal gone again.
        return false;
      case EventKind::kResize:
        spinner.Relayout([this] { p->Repaint(); });
        break;
      case EventKind::kKey:
        if (event.key == KeyCode::kCtrlL) {
          spinner.Relayout([this] { p->Repaint(); });
        } else {
          // Typed ahead: it belongs to the page that follows.
          context->typedAhead.push_back(event);
        }
        break;
    }
  }
}

void Menu::RunCommand(Option& option) {
  if (option.External) {
    runInteractive(option);
    return;
  }
  if (!option.Execute) option.Execute = OSCmdHandler;
  if (option.PrintOut) option.bufferOut.clear();

  OutputChannel channel;
  std::jthread handler = StartThread([&option, &channel] { option.Execute(option, channel); });
  ProgressBar spinner(*p);
  std::jthread spinning = StartThread([&spinner] { spinner.Start(); });

  CollectedOutput collected(option.bufferOut, p->widths());
  std::string chunk;
  bool watching = true;
  for (;;) {
    const OutputChannel::Received received = channel.ReceiveFor(kRunEventPeriod, chunk);
    if (received == OutputChannel::Received::kClosed) break;
    if (received == OutputChannel::Received::kText) collected.Append(chunk);
    if (watching) watching = watchTerminal(spinner);
  }
  collected.Finish();
  spinner.Stop();
  handler.join();
  ShowResult(option, collected.dropped());
}

}  // namespace vhtool
