// Arbitrary bytes as a properties file: the parser must neither crash nor break its promises, and
// every section and key that the input could name is looked up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/byte_order_mark.h"
#include "config/ini.h"

namespace vhtool {
namespace {

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
// Lookups per parse; enough for the names of a small file, and a large input stays fast.
constexpr std::size_t kMaxNames = 64;

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kWhiteSpace) - start + 1);
}

// The names that the input may define: what a header line holds between its brackets, and what
// any line holds before its first '=' or ':', each with and without quotes and blanks. The
// names that the tool itself reads are always among them.
std::vector<std::string> CandidateNames(std::string_view bytes) {
  std::vector<std::string> names = {"", "General", "base_stack_name", "base_stack_key"};
  const auto add = [&](std::string_view name) {
    if (names.size() < kMaxNames) names.emplace_back(name);
  };
  while (!bytes.empty() && names.size() < kMaxNames) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = Trim(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (line.starts_with('[')) {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos && close > 0) add(line.substr(1, close - 1));
      continue;
    }
    const std::string_view key = line.substr(0, line.find_first_of("=:"));
    add(key);
    add(Trim(key));
    const std::string_view unquoted = Trim(key).substr(Trim(key).empty() ? 0 : 1);
    add(unquoted.substr(0, unquoted.find_first_of("\"`")));
  }
  return names;
}

// Everything the lookups of `names` say about a parse, so that two parses can be compared.
std::vector<std::optional<std::string>> Lookups(const IniFile& file,
                                                const std::vector<std::string>& names) {
  std::vector<std::optional<std::string>> seen;
  for (const std::string& sectionName : names) {
    const IniSectionResult found = file.Section(sectionName);
    Check((found.section == nullptr) == found.error.has_value());
    if (found.section == nullptr) {
      Check(*found.error == "section '" + sectionName + "' does not exist");
      seen.emplace_back(std::nullopt);
      continue;
    }
    seen.emplace_back(sectionName);
    for (const std::string& key : names) {
      IniValueResult value = found.section->Value(key);
      if (value.error) {
        Check(*value.error == "error when getting key of section '" + sectionName + "': key '" +
                                  key + "' not exists");
        Check(value.value.empty());
        seen.emplace_back(std::nullopt);
      } else {
        seen.emplace_back(std::move(value.value));
      }
    }
  }
  return seen;
}

struct Outcome {
  bool parsed;
  std::string error;
  std::vector<std::optional<std::string>> lookups;
  bool operator==(const Outcome&) const = default;
};

Outcome ParseAndLookUp(std::string_view bytes, const std::vector<std::string>& names) {
  const IniParseResult parsed = IniFile::Parse(bytes);
  Check(parsed.file.has_value() != parsed.error.has_value());
  if (parsed.error) {
    // The text form and the fault apart say the same.
    Check(*parsed.error ==
          "line " + std::to_string(parsed.fault.line) + ": " + parsed.fault.reason);
    return {false, *parsed.error, {}};
  }
  return {true, "", Lookups(*parsed.file, names)};
}

// What a plain `key = value` line gives for `value` when nothing in it starts a quoted,
// continued or commented value: the value without its surrounding white space and without one pair
// of enclosing quotes whose character appears nowhere else in it.
std::string PlainValue(std::string_view value) {
  value = Trim(value);
  for (const char quote : {'\'', '"'}) {
    if (value.size() >= 2 && value.front() == quote && value.back() == quote &&
        value.find(quote, 1) == value.size() - 1) {
      return std::string(value.substr(1, value.size() - 2));
    }
  }
  return std::string(value);
}

// Splits the input into a section name, a key name and a value, writes them as a file and reads
// them back. Bytes that would give a line another meaning are dropped from each part.
void CheckRoundTrip(std::string_view bytes) {
  std::string parts[3];
  std::size_t part = 0;
  for (const char c : bytes) {
    if (c == '\0') {
      if (++part == 3) break;
      continue;
    }
    if (c == '\n') continue;
    if (part == 1 && std::string_view("=:\"`#;[").find(c) != std::string_view::npos) continue;
    if (part == 2 && (c == '#' || c == ';')) continue;
    parts[part].push_back(c);
  }
  const std::string& section = parts[0];
  const std::string_view key = Trim(parts[1]);
  std::string_view value = parts[2];
  if (section.empty() || key.empty() || Trim(value).ends_with('\\') ||
      Trim(value).starts_with("\"\"\"") || Trim(value).starts_with('`')) {
    return;
  }
  const std::string file = "[" + section + "]\n" + parts[1] + "=" + std::string(value) + "\n";
  const IniParseResult parsed = IniFile::Parse(file);
  Check(parsed.file.has_value());
  const IniSection* found = parsed.file->Section(section).section;
  Check(found != nullptr);
  const IniValueResult read = found->Value(key);
  Check(!read.error && read.value == PlainValue(value));
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = CandidateNames(bytes);
  const Outcome outcome = ParseAndLookUp(bytes, names);

  // A byte-order mark in front is skipped.
  if (!bytes.starts_with(kByteOrderMark)) {
    Check(ParseAndLookUp(std::string(kByteOrderMark) + std::string(bytes), names) == outcome);
  }
  // CRLF line endings read exactly like LF ones. Only when the input holds no carriage return of
  // its own: one more before a line feed would be a different file.
  if (bytes.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    Check(ParseAndLookUp(crlf, names) == outcome);
  }
  CheckRoundTrip(bytes);
  return 0;
}
