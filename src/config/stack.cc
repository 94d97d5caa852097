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

// Only a path that does not exist gives way to the fallback; a path that exists but cannot be
// read, or lies behind a denied directory, is kept so that the failure names it.
void UseFallbackIfMissing(std::string& path, std::string& notFoundAt, const char* fallback) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 && errno == ENOENT) {
    notFoundAt = std::move(path);
    path = fallback;
  }
}

LoadStackResult Failure(std::string line, const ErrorValue& reason = std::nullopt) {
  return {std::nullopt, reason ? line + "\n" + *reason : std::move(line)};
}

}  // namespace

void ResolveConfigPaths(ConfigPaths& paths) {
  if (!paths.propFileNamed) {
    UseFallbackIfMissing(paths.propFile, paths.propFileNotFoundAt, kFallbackPropFile);
  }
  if (!paths.vhtoolFileNamed) {
    UseFallbackIfMissing(paths.vhtoolFile, paths.vhtoolFileNotFoundAt, kFallbackVhtoolFile);
  }
}

ErrorValue NotFoundInEitherPlace(const std::string& path, const std::string& notFoundAt) {
  if (notFoundAt.empty()) return std::nullopt;
  return "not found at " + notFoundAt + " nor at " + path;
}

LoadStackResult LoadStack(ConfigPaths& paths) {
  ResolveConfigPaths(paths);

  const ReadFileResult file = ReadWholeFile(paths.propFile);
  const std::string notFound = "could not find properties file " + paths.propFile;
  // A path that names nothing is told by the places looked at; every other failure says why.
  if (file.error) {
    return Failure(notFound, file.missing
                                 ? NotFoundInEitherPlace(paths.propFile, paths.propFileNotFoundAt)
                                 : ErrorValue(paths.propFile + ": " + *file.error));
  }
  IniParseResult ini = IniFile::Parse(file.bytes, paths.propFile);
  if (ini.error) return Failure(notFound, ini.error);

  const IniSectionResult general = ini.file->Section(kPropertiesSection);
  if (general.error) return Failure("error parsing ini file " + *general.error);
  IniValueResult key = general.section->Value(kStackKeyKey);
  if (key.error) return Failure("error parsing base stack " + *key.error);
  IniValueResult name = general.section->Value(kStackNameKey);
  if (name.error) return Failure("error parsing base stack name " + *name.error);
  Stack stack;
  stack.Name = std::move(name.value);
  stack.Key = std::move(key.value);
  // Optional: without it nothing is recorded anywhere.
  if (const IniValueResult audit = general.section->Value(kAuditKey); !audit.error) {
    if (!IsAuditValue(audit.value)) {
      // Worded as the reader's own faults are, which the lines above pass on.
      return Failure(std::string("error parsing audit error when getting key of section '") +
                     kPropertiesSection + "': key '" + kAuditKey + "' has value '" + audit.value +
                     "', not '" + kAuditToSystemLog + "'");
    }
    stack.auditToSystemLog = true;
  }
  return {std::move(stack), std::nullopt};
}

}  // namespace vhtool
