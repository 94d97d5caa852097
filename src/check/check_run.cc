/*
 * Runs one whole check and returns its output, error text and exit status instead of printing
 * them. RunCheck settles the two paths, then sends each file through CheckFile, which reads it,
 * applies the given checker and appends the formatted findings to the shared CheckRun.
 */
#include "check/check_run.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/menu_check.h"
#include "check/properties_check.h"
#include "config/read_file.h"
#include "config/stack.h"

namespace vhtool::check {
namespace {

constexpr std::string_view kUsage = "usage: vhtool-check [PROPERTIES [MENU]]\n";

// Reads `path` and appends the lines of what `check` finds in it; false when it cannot be read.
template <typename Check>
bool CheckFile(const std::string& path, Check check, CheckRun& run, bool& found) {
  const ReadFileResult file = ReadWholeFile(path);
  if (file.error) {
    run.err += "vhtool-check: " + path + ": " + *file.error + "\n";
    return false;
  }
  for (const Finding& finding : check(file.bytes)) {
    run.out += FormatFinding(path, finding) + "\n";
    found = true;
  }
  return true;
}

}  // namespace

CheckRun RunCheck(std::span<const std::string> args, const ProgramProbe& probeProgram) {
  CheckRun run;
  // Help is looked for first, so it wins over too many arguments and leaves the status at 0.
  if (std::any_of(args.begin(), args.end(),
                  [](const std::string& arg) { return arg == "-h" || arg == "--help"; })) {
    run.out = kUsage;
    return run;
  }
  if (args.size() > 2) {
    run.err = kUsage;
    run.status = kCannotRead;
    return run;
  }
  ConfigPaths paths;
  ResolveConfigPaths(paths);
  // The resolved paths are the defaults; an argument replaces its own path only.
  if (args.size() >= 1) paths.propFile = args[0];
  if (args.size() >= 2) paths.vhtoolFile = args[1];

  bool found = false;
  const bool propertiesRead = CheckFile(paths.propFile, CheckProperties, run, found);
  const bool menuRead = CheckFile(
      paths.vhtoolFile,
      [&](std::string_view bytes) { return CheckMenuDefinition(bytes, probeProgram); }, run, found);
  // An unreadable file outranks findings: the status is 2 even if the other file had problems.
  if (!propertiesRead || !menuRead) {
    run.status = kCannotRead;
  } else if (found) {
    run.status = kProblemsFound;
  }
  return run;
}

}  // namespace vhtool::check
