#include "app/startup.h"
#include "base/signals.h"

// The tool takes no options: only the word it was started through is kept, to restart itself
// after an interactive command.
int main(int argc, char** argv) {
  vhtool::InstallFatalSignalHandlers();
  return vhtool::RunTool(argc > 0 && argv[0] ? argv[0] : "");
}
