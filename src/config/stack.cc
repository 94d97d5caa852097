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

LoadStackResult Failure(std::string message, std::string reason = {}) {
  return {std::nullopt, std::move(message), std::move(reason)};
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
  if (!file.opened || !file.error.empty()) {
    return Failure(notFound, file.missing ? "" : paths.propFile + ": " + file.error);
  }
  std::string syntax;
  const std::optional<IniFile> ini = IniFile::Parse(file.bytes, &syntax, paths.propFile);
  if (!ini) return Failure(notFound, std::move(syntax));

  std::string error;
  const IniSection* general = ini->Section(kSectionName, &error);
  if (!general) return Failure("error parsing ini file " + error);
  std::optional<std::string> key = general->Value(kKeyName, &error);
  if (!key) return Failure("error parsing base stack " + error);
  std::optional<std::string> name = general->Value(kNameKey, &error);
  if (!name) return Failure("error parsing base stack name " + error);
  return {Stack{std::move(*name), std::move(*key)}, "", ""};
}

}  // namespace vhtool
