#include "exec/background_thread.h"
#include "exec/os_cmd_handler.h"
#include "exec/output_channel.h"
#include "tui/collected_output.h"
#include "tui/menu.h"
#include "tui/progress_bar.h"

namespace vhtool {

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
  while (std::optional<std::string> chunk = channel.Receive()) collected.Append(*chunk);
  collected.Finish();
  spinner.Stop();
  handler.join();
  ShowResult(option, collected.dropped());
}

}  // namespace vhtool
