#include "app/startup.h"
#include "base/signals.h"
#include "base/terminal_mode.h"
#include "tui/menu_place.h"

// The tool takes no options: only the word it was started through is kept, to restart itself
// after an interactive command.
int main(int argc, char** argv) {
  // Taken out of the environment first, before any command can be started with it.
  const std::optional<struct termios> carriedMode = vhtool::TakeCarriedTerminalMode();
  const std::optional<vhtool::MenuPlace> carriedPlace = vhtool::TakeCarriedMenuPlace();
  vhtool::InstallFatalSignalHandlers();
  return vhtool::RunTool(argc > 0 && argv[0] ? argv[0] : "", carriedMode, carriedPlace);
}
