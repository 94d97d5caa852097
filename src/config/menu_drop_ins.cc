#include "config/menu_drop_ins.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/read_file.h"

namespace vhtool {
namespace {

constexpr std::string_view kDropInSuffix = ".json";

// Only the first kMaxKeptProblems are kept over all the files, as within one.
void AddProblem(DecodeResult& menu, std::string problem) {
  if (!menu.error) menu.error = problem;
  if (menu.problems.size() < kMaxKeptProblems) {
    menu.problems.push_back(std::move(problem));
  } else {
    ++menu.moreProblems;
  }
}

void AddProblems(DecodeResult& menu, DecodeResult& file) {
  for (std::string& problem : file.problems) AddProblem(menu, std::move(problem));
  menu.moreProblems += file.moreProblems;
}

// Merges `additions` into the level `into`, in their order. The additions for one sub-menu are
// gathered first and merged into it once this level is done: that gives what merging them one at
// a time would, while each level's titles are looked up in one index built once, however many
// additions name it.
void MergeLevel(SharedList<Option>& into, std::vector<Option> additions) {
  // Without drop-ins, as on most servers, the menu's titles are not even indexed.
  if (additions.empty()) return;
  // The first entry with SubOptions of each title.
  std::unordered_map<std::string, std::size_t> subMenus;
  for (std::size_t i = 0; i < into.size(); ++i) {
    if (!into[i].SubOptions.empty()) subMenus.try_emplace(into[i].Title, i);
  }
  std::map<std::size_t, std::vector<Option>> intoSubMenus;
  for (Option& entry : additions) {
    if (!entry.SubOptions.empty()) {
      if (const auto found = subMenus.find(entry.Title); found != subMenus.end()) {
        std::vector<Option>& gathered = intoSubMenus[found->second];
        for (Option& inner : entry.SubOptions) gathered.push_back(std::move(inner));
        continue;
      }
      subMenus.try_emplace(entry.Title, into.size());
    }
    into.push_back(std::move(entry));
  }
  for (auto& [index, gathered] : intoSubMenus) {
    MergeLevel(into[index].SubOptions, std::move(gathered));
  }
}

// Whether a directory entry of that name is a drop-in: it ends in ".json" and does not start with
// a dot, which editors' and package tools' temporary and hidden files do.
bool IsDropInName(std::string_view name) {
  return name.size() > kDropInSuffix.size() && name.ends_with(kDropInSuffix) &&
         !name.starts_with('.');
}

}  // namespace

std::string DropInDirectoryOf(std::string_view menuFile) {
  const std::size_t slash = menuFile.rfind('/');
  std::string directory;
  if (slash != std::string_view::npos) directory = menuFile.substr(0, slash + 1);
  directory += kDropInDirectoryName;
  return directory;
}

DropInListing ListDropIns(const std::string& directory) {
  DropInListing listing;
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  if (error) {
    if (error != std::errc::no_such_file_or_directory) {
      listing.error = directory + ": " + error.message();
    }
    return listing;
  }
  std::vector<std::string> names;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    std::string name = entries->path().filename().string();
    if (IsDropInName(name)) names.push_back(std::move(name));
  }
  if (error) listing.error = directory + ": " + error.message();
  // std::string compares its characters as unsigned bytes: the byte order of the names.
  std::sort(names.begin(), names.end());
  listing.files.reserve(names.size());
  for (const std::string& name : names) listing.files.push_back(directory + "/" + name);
  return listing;
}

std::string TooManyRecordsOverallText(std::string_view path) {
  return std::string(path) + ": more than " + std::to_string(kMaxMenuRecords) +
         " entries and arguments with the files read before it";
}

std::vector<DropInFile> MergeDropIns(DecodeResult& menu, std::span<const std::string> files) {
  std::vector<DropInFile> taken;
  taken.reserve(files.size());
  // Every file's entries are merged at once, in file order: the same tree as merging file by
  // file, with each level's index built once.
  std::vector<Option> additions;
  for (const std::string& path : files) {
    DropInFile& file = taken.emplace_back(DropInFile{path, std::nullopt});
    const ReadFileResult read = ReadWholeFile(path);
    if (read.error) {
      file.leftOut = path + ": " + *read.error;
      AddProblem(menu, *file.leftOut);
      continue;
    }
    const std::size_t room = kMaxMenuRecords - std::min(menu.records, kMaxMenuRecords);
    DecodeResult decoded = DecodeMenuDefinition(read.bytes, path, room);
    if (decoded.refusal) {
      file.leftOut = TooManyRecordsOverallText(path);
      AddProblem(menu, *file.leftOut);
      continue;
    }
    AddProblems(menu, decoded);
    menu.records += decoded.records;
    for (Option& entry : decoded.options) additions.push_back(std::move(entry));
  }
  MergeLevel(menu.options, std::move(additions));
  return taken;
}

DecodeResult WithDropIns(DecodeResult menu, std::string_view menuFile) {
  const DropInListing listing = ListDropIns(DropInDirectoryOf(menuFile));
  if (listing.error) AddProblem(menu, *listing.error);
  MergeDropIns(menu, listing.files);
  return menu;
}

}  // namespace vhtool
