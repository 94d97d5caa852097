#include "check/check_run.h"

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/menu_check.h"
#include "check/properties_check.h"
#include "check/shown_text.h"
#include "config/menu_definition.h"
#include "config/read_file.h"
#include "config/stack.h"

namespace vhtool::check {
namespace {

constexpr std::string_view kUsage = "usage: vhtool-check [PROPERTIES [MENU]]\n";

// What --help prints: the usage line, then the arguments, the options and the exit statuses.
std::string HelpText() {
  const ConfigPaths defaults;
  return std::string(kUsage) +
         "\n"
         "Reports every problem of vhtool's properties file and menu definition, one per line.\n"
         "\n"
         "Arguments:\n"
         "  PROPERTIES  the properties file; by default " +
         defaults.propFile + ", else " + kFallbackPropFile +
         "\n"
         "  MENU        the menu definition; by default " +
         defaults.vhtoolFile + ", else " + kFallbackVhtoolFile +
         "\n"
         "\n"
         "Options:\n"
         "  -h, --help  print this text and exit\n"
         "  --version   print the version and exit\n"
         "\n"
         "Exit status: 0 nothing found, 1 problems found, 2 a file could not be read or was\n"
         "refused (or the arguments were wrong).\n"
         "\n"
         "See vhtool-check(1), vhtool(1) and vhtool.json(5).\n";
}

// Reads `path` and appends the lines of what `check` finds in it; false when it cannot be read or
// is refused.
template <typename Check>
bool CheckFile(const std::string& path, Check check, CheckRun& run, bool& found) {
  const ReadFileResult file = ReadWholeFile(path);
  if (file.error) {
    run.err += "vhtool-check: " + ShownText(path + ": " + *file.error) + "\n";
    return false;
  }
  const MenuCheck checked = check(file.bytes);
  if (checked.refusal) {
    run.err += "vhtool-check: " + ShownText(*checked.refusal) + "\n";
    return false;
  }
  for (const Finding& finding : checked.findings) {
    run.out += FormatFinding(path, finding) + "\n";
    found = true;
  }
  if (checked.moreFindings > 0) run.out += MoreProblemsText(checked.moreFindings) + "\n";
  return true;
}

}  // namespace

CheckRun RunCheck(std::span<const std::string> args, const ProgramProbe& probeProgram) {
  CheckRun run;
  // The first of the options decides, wherever it stands.
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      run.out = HelpText();
      return run;
    }
    if (arg == "--version") {
      run.out = std::string("vhtool-check ") + VHTOOL_VERSION + "\n";
      return run;
    }
  }
  if (args.size() > 2) {
    run.err = kUsage;
    run.status = kCannotRead;
    return run;
  }
  ConfigPaths paths;
  ResolveConfigPaths(paths);
  if (args.size() >= 1) paths.propFile = args[0];
  if (args.size() >= 2) paths.vhtoolFile = args[1];

  bool found = false;
  const bool propertiesRead = CheckFile(
      paths.propFile,
      [](std::string_view bytes) {
        MenuCheck checked;
        checked.findings = CheckProperties(bytes);
        return checked;
      },
      run, found);
  const bool menuRead = CheckFile(
      paths.vhtoolFile,
      [&](std::string_view bytes) { return CheckMenuFile(bytes, paths.vhtoolFile, probeProgram); },
      run, found);
  if (!propertiesRead || !menuRead) {
    run.status = kCannotRead;
  } else if (found) {
    run.status = kProblemsFound;
  }
  return run;
}

}  // namespace vhtool::check
