/*
 * Parses a properties file, then asks the result for one section and its required keys. A syntax
 * error or a missing section ends the check with a single finding, since nothing further can be
 * looked up. The parsed form keeps no line numbers for headers, so the raw bytes are scanned again
 * to place the missing-key findings.
 */
#include "check/properties_check.h"

#include <optional>
#include <string>

#include "config/ini.h"

namespace vhtool::check {
namespace {

constexpr std::string_view kSectionName = "General";
constexpr std::string_view kRequiredKeys[] = {"base_stack_name", "base_stack_key"};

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

}  // namespace

std::vector<Finding> CheckProperties(std::string_view bytes) {
  const IniParseResult ini = IniFile::Parse(bytes);
  if (ini.error)
    return {{{ini.fault.line, 1}, Severity::kError, "syntax error: " + ini.fault.reason}};

  // Points into `ini`, which must outlive it.
  const IniSection* general = ini.file->Section(kSectionName).section;
  if (!general) {
    return {{{1, 1}, Severity::kError, "section \"" + std::string(kSectionName) + "\" is missing"}};
  }
  std::vector<Finding> findings;
  const TextPosition header{HeaderLine(bytes, kSectionName), 1};
  for (const std::string_view key : kRequiredKeys) {
    // A key with an empty value counts as present: only an absent key gives an error.
    if (general->Value(key).error) {
      findings.push_back({header, Severity::kError,
                          "key \"" + std::string(key) + "\" is missing from section \"" +
                              std::string(kSectionName) + "\""});
    }
  }
  return findings;
}

}  // namespace vhtool::check
