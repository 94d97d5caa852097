#include "check/check_run.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/menu_check.h"
#include "check/properties_check.h"
#include "check/shown_text.h"
#include "config/menu_definition.h"
#include "config/menu_drop_ins.h"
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
         "              with the drop-ins (*.json) in " +
         kDropInDirectoryName +
         "/ beside it\n"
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

// Room for the findings of a group of files: only the first of them are listed, then one line
// counts the rest.
struct FindingRoom {
  std::size_t left = kMaxKeptProblems;
  std::size_t more = 0;
};

void EndGroup(const FindingRoom& room, CheckRun& run) {
  if (room.more > 0) run.out += MoreProblemsText(room.more) + "\n";
}

// Appends the lines of what `check` finds in `file`, read from `path`; false when it could not be
// read or is refused.
template <typename Check>
bool CheckFile(const std::string& path, const ReadFileResult& file, Check check, CheckRun& run,
               bool& found, FindingRoom& room) {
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
    found = true;
    if (room.left == 0) {
      ++room.more;
      continue;
    }
    --room.left;
    run.out += FormatFinding(path, finding) + "\n";
  }
  room.more += checked.moreFindings;
  return true;
}

// Checks each drop-in beside the menu definition at `menuPath`, whose bytes are `menuBytes`, as a
// menu definition of its own. A drop-in that vhtool leaves out (it cannot be read, or the files
// before it leave no room for its entries and arguments) is told as a file that cannot be read;
// vhtool's own reading of all the files says which those are. False when one is left out or the
// directory cannot be read.
bool CheckDropIns(const std::string& menuPath, std::string_view menuBytes,
                  const ProgramProbe& probeProgram, CheckRun& run, bool& found, FindingRoom& room) {
  const DropInListing listing = ListDropIns(DropInDirectoryOf(menuPath));
  bool allRead = true;
  if (listing.error) {
    run.err += "vhtool-check: " + ShownText(*listing.error) + "\n";
    allRead = false;
  }
  if (listing.files.empty()) return allRead;
  std::vector<DropInFile> taken;
  {
    DecodeResult menu = DecodeMenuDefinition(menuBytes, menuPath);
    taken = MergeDropIns(menu, listing.files);
  }
  for (const DropInFile& file : taken) {
    if (file.leftOut) {
      run.err += "vhtool-check: " + ShownText(*file.leftOut) + "\n";
      allRead = false;
      continue;
    }
    allRead &= CheckFile(
        file.path, ReadWholeFile(file.path),
        [&](std::string_view bytes) { return CheckMenuFile(bytes, file.path, probeProgram); }, run,
        found, room);
  }
  return allRead;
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
  // Every finding of the properties file is listed.
  FindingRoom propertiesRoom{.left = std::numeric_limits<std::size_t>::max()};
  const bool propertiesRead = CheckFile(
      paths.propFile, ReadWholeFile(paths.propFile),
      [](std::string_view bytes) {
        MenuCheck checked;
        checked.findings = CheckProperties(bytes);
        return checked;
      },
      run, found, propertiesRoom);
  // The menu definition and its drop-ins make one menu: their findings share one room.
  FindingRoom menuRoom;
  const ReadFileResult menuFile = ReadWholeFile(paths.vhtoolFile);
  bool menuRead = CheckFile(
      paths.vhtoolFile, menuFile,
      [&](std::string_view bytes) { return CheckMenuFile(bytes, paths.vhtoolFile, probeProgram); },
      run, found, menuRoom);
  // Without the menu definition vhtool does not start, and reads no drop-in.
  if (menuRead) {
    menuRead = CheckDropIns(paths.vhtoolFile, menuFile.bytes, probeProgram, run, found, menuRoom);
  }
  EndGroup(menuRoom, run);
  if (!propertiesRead || !menuRead) {
    run.status = kCannotRead;
  } else if (found) {
    run.status = kProblemsFound;
  }
  return run;
}

}  // namespace vhtool::check
