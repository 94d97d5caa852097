#include "check/properties_check.h"

#include <optional>
#include <string>

#include "check/suggestion.h"
#include "config/ini.h"
#include "config/stack.h"

namespace vhtool::check {
namespace {

constexpr std::string_view kRequiredKeys[] = {kStackNameKey, kStackKeyKey};
constexpr std::string_view kKnownKeys[] = {kStackNameKey, kStackKeyKey, kAuditKey};

// The line of the first header that opens `section`, read as the INI reader reads headers (the
// name runs to the last ']' of the line); 1 when there is none.
int HeaderLine(std::string_view bytes, std::string_view section) {
  int number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    const std::size_t start = line.find_first_not_of(" \t\r\v\f");
    if (start == std::string_view::npos || line[start] != '[') continue;
    line.remove_prefix(start);
    const std::size_t close = line.rfind(']');
    // For "[General] x]" the name compared is "General] x", so that line is no match.
    if (close != std::string_view::npos && line.substr(1, close - 1) == section) return number;
  }
  return 1;
}

bool IsKnownKey(std::string_view key) {
  for (const std::string_view known : kKnownKeys) {
    if (key == known) return true;
  }
  return false;
}

}  // namespace

std::vector<Finding> CheckProperties(std::string_view bytes) {
  const IniParseResult ini = IniFile::Parse(bytes);
  if (ini.error)
    return {{{ini.fault.line, 1}, Severity::kError, "syntax error: " + ini.fault.reason}};

  const IniSection* general = ini.file->Section(kPropertiesSection).section;
  if (!general) {
    return {{{1, 1}, Severity::kError, "section " + Quoted(kPropertiesSection) + " is missing"}};
  }
  std::vector<Finding> findings;
  const TextPosition header{HeaderLine(bytes, kPropertiesSection), 1};
  for (const std::string_view key : kRequiredKeys) {
    if (general->Value(key).error) {
      findings.push_back(
          {header, Severity::kError,
           "key " + Quoted(key) + " is missing from section " + Quoted(kPropertiesSection)});
    }
  }
  if (const IniValueResult audit = general->Value(kAuditKey);
      !audit.error && !IsAuditValue(audit.value)) {
    findings.push_back({{audit.line, 1},
                        Severity::kError,
                        "key " + Quoted(kAuditKey) + " has value " + Quoted(audit.value) +
                            "; vhtool takes only " + Quoted(kAuditToSystemLog) +
                            ", or no such key to record nothing"});
  }
  // Other programs may keep keys of their own here, so only a near miss of a key vhtool reads is
  // told: with it, that key is taken as not given.
  for (const std::string_view key : general->Keys()) {
    if (IsKnownKey(key)) continue;
    const std::string_view suggestion = SuggestName(key, kKnownKeys);
    if (suggestion.empty()) continue;
    findings.push_back({{general->Value(key).line, 1},
                        Severity::kWarning,
                        "key " + Quoted(key) + " is not read by vhtool; did you mean " +
                            Quoted(suggestion) + "?"});
  }
  SortByPosition(findings);
  return findings;
}

}  // namespace vhtool::check
