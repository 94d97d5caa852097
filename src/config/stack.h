#pragma once

#include <optional>
#include <string>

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

// On failure `stack` is empty and `message` holds the line (without line feed) to print; `reason`,
// when not empty, is a second line that tells what is wrong with the file, and where.
struct LoadStackResult {
  std::optional<Stack> stack;
  std::string message;
  std::string reason;
};

// Resolves both paths in `paths`, then reads the properties file named by paths.propFile.
[[nodiscard]] LoadStackResult LoadStack(ConfigPaths& paths);

}  // namespace vhtool
