#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vhtool {

// What the words after the program name ask for. The tool has two options, each of which prints a
// text and ends it before the screen is taken; every other word is ignored.
enum class ProgramRequest { kRun, kVersion, kHelp };

// The first of --version and --help among `args` decides; neither there means kRun.
ProgramRequest ReadProgramRequest(std::span<const std::string_view> args);

// "vhtool VERSION\n", the version being the package's.
std::string VersionText();
// The usage: the options, the files read and the man pages.
std::string UsageText();

}  // namespace vhtool
