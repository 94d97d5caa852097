#pragma once

#include <optional>
#include <string>

#include "base/error_value.h"

namespace vhtool {

// What the properties file tells about the server image.
struct Stack {
  std::string Name;
  std::string Key;
  // Whether every run is recorded in the system log (`audit = syslog`).
  bool auditToSystemLog = false;
};

// The relative fallbacks of the two configuration files, looked at when the default path does not
// exist.
inline constexpr char kFallbackPropFile[] = "./properties.ini";
inline constexpr char kFallbackVhtoolFile[] = "./vhtool/vhtool.json";

// Where the two configuration files are looked for; LoadStack switches each to its relative
// fallback when the default path does not exist.
struct ConfigPaths {
  std::string propFile = "/opt/vorlund/properties.ini";
  std::string vhtoolFile = "/opt/vorlund/vhtool/vhtool.json";
  // The path each file was first looked for at, once the fallback has replaced it; empty while
  // the path is the one first asked for.
  std::string propFileNotFoundAt;
  std::string vhtoolFileNotFoundAt;
};

// Switches each path of `paths` to its relative fallback when the path does not exist.
void ResolveConfigPaths(ConfigPaths& paths);

// For a file that is missing at `path`: "not found at DEFAULT nor at FALLBACK" when `path` is the
// fallback that replaced `notFoundAt`, so that the user learns both places; none otherwise.
ErrorValue NotFoundInEitherPlace(const std::string& path, const std::string& notFoundAt);

struct LoadStackResult {
  std::optional<Stack> stack;
  // Set when `stack` is empty: the line (without line feed) to print, and, when it is not enough,
  // a second line after a line feed that tells what is wrong with the file, and where.
  ErrorValue error;
};

// Resolves both paths in `paths`, then reads the properties file named by paths.propFile.
[[nodiscard]] LoadStackResult LoadStack(ConfigPaths& paths);

}  // namespace vhtool
