#include "app/program_options.h"

#include "config/stack.h"

namespace vhtool {

ProgramRequest ReadProgramRequest(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--version") return ProgramRequest::kVersion;
    if (arg == "--help") return ProgramRequest::kHelp;
  }
  return ProgramRequest::kRun;
}

std::string VersionText() { return std::string("vhtool ") + VHTOOL_VERSION + "\n"; }

std::string UsageText() {
  const ConfigPaths defaults;
  return "usage: vhtool [--help | --version]\n"
         "\n"
         "A full-screen menu of the maintenance commands of a server image.\n"
         "\n"
         "Options:\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "Files (the second place is looked at when the first does not exist):\n"
         "  properties file:  " +
         defaults.propFile + ", else " + kFallbackPropFile +
         "\n"
         "  menu definition:  " +
         defaults.vhtoolFile + ", else " + kFallbackVhtoolFile +
         "\n"
         "\n"
         "See vhtool(1), vhtool.json(5) and vhtool-check(1).\n";
}

}  // namespace vhtool
