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

LoadStackResult Failure(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

void ResolveConfigPaths(ConfigPaths& paths) {
  UseFallbackIfMissing(paths.propFile, kFallbackPropFile);
  UseFallbackIfMissing(paths.vhtoolFile, kFallbackVhtoolFile);
}

LoadStackResult LoadStack(ConfigPaths& paths) {
  ResolveConfigPaths(paths);

  const ReadFileResult file = ReadWholeFile(paths.propFile);
  // The reader's own description of a syntax fault is not shown: the file counts as not found.
  const std::optional<IniFile> ini = file.opened && file.error.empty()
                                         ? IniFile::Parse(file.bytes, nullptr)
                                         : std::optional<IniFile>();
  if (!ini) return Failure("could not find properties file " + paths.propFile);

  std::string error;
  const IniSection* general = ini->Section(kSectionName, &error);
  if (!general) return Failure("error parsing ini file " + error);
  std::optional<std::string> key = general->Value(kKeyName, &error);
  if (!key) return Failure("error parsing base stack " + error);
  std::optional<std::string> name = general->Value(kNameKey, &error);
  if (!name) return Failure("error parsing base stack name " + error);
  return {Stack{std::move(*name), std::move(*key)}, ""};
}

}  // namespace vhtool
