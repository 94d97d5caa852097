#include "config/stack.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "config/ini.h"
#include "config/read_file.h"

namespace vhtool {

namespace {

constexpr char kFallbackPropFile[] = "./properties.ini";
constexpr char kFallbackVhtoolFile[] = "./vhtool/vhtool.json";
constexpr char kSectionName[] = "General";
constexpr char kKeyName[] = "base_stack_key";
constexpr char kNameKey[] = "base_stack_name";

// Only a path that does not exist gives way to the fallback; a path that exists but cannot be
// read, or lies behind a denied directory, is kept so that the failure names it.
void UseFallbackIfMissing(std::string& path, const char* fallback) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 && errno == ENOENT) path = fallback;
}

LoadStackResult Failure(std::string line, const ErrorValue& reason = std::nullopt) {
  return {std::nullopt, reason ? line + "\n" + *reason : std::move(line)};
}

}  // namespace

void ResolveConfigPaths(ConfigPaths& paths) {
  UseFallbackIfMissing(paths.propFile, kFallbackPropFile);
  UseFallbackIfMissing(paths.vhtoolFile, kFallbackVhtoolFile);
}

LoadStackResult LoadStack(ConfigPaths& paths) {
  ResolveConfigPaths(paths);

  const ReadFileResult file = ReadWholeFile(paths.propFile);
  const std::string notFound = "could not find properties file " + paths.propFile;
  // A path that names nothing needs no more words than the line itself; every other failure
  // says why.
  if (file.error) {
    return Failure(notFound,
                   file.missing ? std::nullopt : ErrorValue(paths.propFile + ": " + *file.error));
  }
  IniParseResult ini = IniFile::Parse(file.bytes, paths.propFile);
  if (ini.error) return Failure(notFound, ini.error);

  const IniSectionResult general = ini.file->Section(kSectionName);
  if (general.error) return Failure("error parsing ini file " + *general.error);
  IniValueResult key = general.section->Value(kKeyName);
  if (key.error) return Failure("error parsing base stack " + *key.error);
  IniValueResult name = general.section->Value(kNameKey);
  if (name.error) return Failure("error parsing base stack name " + *name.error);
  return {Stack{std::move(name.value), std::move(key.value)}, std::nullopt};
}

}  // namespace vhtool
