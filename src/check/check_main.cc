#include <cstdio>
#include <string>
#include <vector>

#include "check/check_run.h"

// vhtool-check [PROPERTIES [MENU]]: reports every problem of the two configuration files.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const vhtool::check::CheckRun run = vhtool::check::RunCheck(args, vhtool::check::ProbeProgram);
  std::fputs(run.out.c_str(), stdout);
  std::fputs(run.err.c_str(), stderr);
  return run.status;
}
