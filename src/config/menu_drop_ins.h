#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_value.h"
#include "config/menu_definition.h"

namespace vhtool {

// The directory beside the menu definition whose files add entries to it, so that a package can
// bring its own entries without editing another package's file.
inline constexpr char kDropInDirectoryName[] = "vhtool.json.d";

// The drop-in directory beside `menuFile`: "vhtool.json.d" in the directory that holds it,
// whatever the file's own name.
std::string DropInDirectoryOf(std::string_view menuFile);

struct DropInListing {
  // The paths of the drop-ins, "DIRECTORY/NAME", in the byte order of their names.
  std::vector<std::string> files;
  // Set when the directory exists but cannot be read: "DIRECTORY: reason". A directory that does
  // not exist is none.
  ErrorValue error;
};

DropInListing ListDropIns(const std::string& directory);

// How one drop-in was taken.
struct DropInFile {
  std::string path;
  // Set when the file adds nothing as it could not be read or holds more entries and arguments
  // than are left over all the files: "PATH: reason".
  ErrorValue leftOut;
};

// "PATH: more than 500000 entries and arguments with the files read before it".
std::string TooManyRecordsOverallText(std::string_view path);

// Reads the drop-ins `files`, in their order, and merges them into `menu`, the main file as
// decoded. Each is decoded as the main file is, with the room for entries and arguments that the
// files before it have left; one that is not well-formed, cannot be read or does not fit adds
// nothing, and the others still do. A top-level entry with SubOptions whose Title is that of an
// entry with SubOptions already in the list adds its SubOptions to that entry's, by the same rule
// one level down; every other entry is appended. Each file's problems, and the reason a file was
// left out, join menu.problems in file order; menu.error stays the first of all.
std::vector<DropInFile> MergeDropIns(DecodeResult& menu, std::span<const std::string> files);

// The drop-ins beside `menuFile` merged into `menu` as MergeDropIns does; a directory that cannot
// be read is one more problem.
DecodeResult WithDropIns(DecodeResult menu, std::string_view menuFile);

}  // namespace vhtool
