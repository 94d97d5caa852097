#include "app/program_options.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "config/menu_drop_ins.h"

namespace vhtool {

namespace {

constexpr std::string_view kMenuOption = "--menu";
constexpr std::string_view kPropertiesOption = "--properties";

// The word as given when the working directory cannot be had: the start then reads it the same.
std::string Absolute(std::string_view path) {
  std::error_code failed;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), failed);
  return failed ? std::string(path) : absolute.string();
}

// The file `args[i]` names for `option`, and how many words it takes.
struct OptionValue {
  std::optional<std::string_view> file;
  std::size_t words = 1;
};

OptionValue ValueOf(std::span<const std::string_view> args, std::size_t i,
                    std::string_view option) {
  const std::string_view arg = args[i];
  if (arg == option) {
    if (i + 1 < args.size()) return {args[i + 1], 2};
    return {};
  }
  if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
    return {arg.substr(option.size() + 1), 1};
  }
  return {};
}

void Name(std::string& path, bool& named, std::optional<std::string_view> file) {
  if (!file || file->empty()) return;
  path = Absolute(*file);
  named = true;
}

}  // namespace

ProgramRequest ReadProgramRequest(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--version") return ProgramRequest::kVersion;
    if (arg == "--help") return ProgramRequest::kHelp;
  }
  return ProgramRequest::kRun;
}

ConfigPaths ReadConfigPaths(std::span<const std::string_view> args) {
  ConfigPaths paths;
  for (std::size_t i = 0; i < args.size();) {
    if (const OptionValue menu = ValueOf(args, i, kMenuOption); menu.file) {
      Name(paths.vhtoolFile, paths.vhtoolFileNamed, menu.file);
      i += menu.words;
    } else if (const OptionValue props = ValueOf(args, i, kPropertiesOption); props.file) {
      Name(paths.propFile, paths.propFileNamed, props.file);
      i += props.words;
    } else {
      ++i;
    }
  }
  return paths;
}

std::vector<std::string> NamedFileArguments(const ConfigPaths& paths) {
  std::vector<std::string> words;
  if (paths.vhtoolFileNamed)
    words.insert(words.end(), {std::string(kMenuOption), paths.vhtoolFile});
  if (paths.propFileNamed) {
    words.insert(words.end(), {std::string(kPropertiesOption), paths.propFile});
  }
  return words;
}

std::string VersionText() { return std::string("vhtool ") + VHTOOL_VERSION + "\n"; }

std::string UsageText() {
  const ConfigPaths defaults;
  return "usage: vhtool [--help | --version] [--menu FILE] [--properties FILE]\n"
         "\n"
         "A full-screen menu of the maintenance commands of a server image.\n"
         "\n"
         "Options:\n"
         "  --help             print this text and exit\n"
         "  --version          print the version and exit\n"
         "  --menu FILE        read the menu definition from FILE alone\n"
         "  --properties FILE  read the properties file from FILE alone\n"
         "\n"
         "Files, unless named (the second place is looked at when the first does not exist):\n"
         "  properties file:  " +
         defaults.propFile + ", else " + kFallbackPropFile +
         "\n"
         "  menu definition:  " +
         defaults.vhtoolFile + ", else " + kFallbackVhtoolFile +
         "\n"
         "  drop-ins:         every *.json in " +
         kDropInDirectoryName +
         "/ beside the menu definition\n"
         "\n"
         "See vhtool(1), vhtool.json(5) and vhtool-check(1).\n";
}

}  // namespace vhtool
