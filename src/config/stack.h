#pragma once

#include <optional>
#include <string>

#include "base/error_value.h"

namespace vhtool {

// What the properties file tells about the server image.
struct Stack {
  std::string Name;
  std::string Key;
};

// Where the two configuration files are looked for; LoadStack switches each to its relative
// fallback when the default path does not exist.
struct ConfigPaths {
  std::string propFile = "/opt/vorlund/properties.ini";
  std::string vhtoolFile = "/opt/vorlund/vhtool/vhtool.json";
};

// Switches each path of `paths` to its relative fallback when the path does not exist.
void ResolveConfigPaths(ConfigPaths& paths);

struct LoadStackResult {
  std::optional<Stack> stack;
  // Set when `stack` is empty: the line (without line feed) to print, and, when it is not enough,
  // a second line after a line feed that tells what is wrong with the file, and where.
  ErrorValue error;
};

// Resolves both paths in `paths`, then reads the properties file named by paths.propFile.
[[nodiscard]] LoadStackResult LoadStack(ConfigPaths& paths);

}  // namespace vhtool
