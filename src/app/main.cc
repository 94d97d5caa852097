#include <cstdio>
#include <string_view>
#include <vector>

#include "app/program_options.h"
#include "app/startup.h"
#include "base/signals.h"
#include "pages/restart_hand_over.h"

// Besides --version and --help, which end the tool before anything else happens, the tool keeps
// the files it was told to read and the word it was started through, to restart itself after an
// interactive command.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  switch (vhtool::ReadProgramRequest(args)) {
    case vhtool::ProgramRequest::kVersion:
      std::fputs(vhtool::VersionText().c_str(), stdout);
      return 0;
    case vhtool::ProgramRequest::kHelp:
      std::fputs(vhtool::UsageText().c_str(), stdout);
      return 0;
    case vhtool::ProgramRequest::kRun:
      break;
  }
  // Taken first, and its descriptor closed, before any command can be started with it.
  const vhtool::RestartRecord carried = vhtool::TakeRestartRecord();
  vhtool::InstallFatalSignalHandlers();
  return vhtool::RunTool(argc > 0 && argv[0] ? argv[0] : "", vhtool::ReadConfigPaths(args),
                         carried);
}
