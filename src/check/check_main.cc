#include <cstdio>
#include <string>
#include <vector>

#include "check/check_run.h"

// vhtool-check [PROPERTIES [MENU]]: reports every problem of the two configuration files.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const vhtool::check::CheckRun run = vhtool::check::RunCheck(args, vhtool::check::ProbeProgram);
  std::fwrite(run.out.data(), 1, run.out.size(), stdout);
  std::fwrite(run.err.data(), 1, run.err.size(), stderr);
  return run.status;
}
