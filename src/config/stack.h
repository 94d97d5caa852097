#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error_value.h"

namespace vhtool {

// What the properties file tells about the server image.
struct Stack {
  std::string Name;
  std::string Key;
  // Whether every run is recorded in the system log (`audit = syslog`).
  bool auditToSystemLog = false;
};

// The keys vhtool reads from the properties file, all in one section; it ignores every other key
// and section. The stack's key and name must be given; audit may be left out.
inline constexpr char kPropertiesSection[] = "General";
inline constexpr char kStackKeyKey[] = "base_stack_key";
inline constexpr char kStackNameKey[] = "base_stack_name";
inline constexpr char kAuditKey[] = "audit";
// The one value of kAuditKey there is: every run recorded in the system log.
inline constexpr char kAuditToSystemLog[] = "syslog";

// Whether vhtool starts with `value` given for kAuditKey; it refuses any other ("Syslog", "").
inline bool IsAuditValue(std::string_view value) { return value == kAuditToSystemLog; }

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
  // Set for a path the user named: it has no fallback, as the user asked for that file alone.
  bool propFileNamed = false;
  bool vhtoolFileNamed = false;
};

// Switches each path of `paths` that was not named to its relative fallback when the path does not
// exist.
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
