#include "config/ini.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "config/byte_order_mark.h"

namespace vhtool {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kTripleQuote = "\"\"\"";
constexpr std::string_view kBackquote = "`";
constexpr std::string_view kKeyDelimiters = "=:";
constexpr std::string_view kInlineCommentStarts = "#;";

std::string_view TrimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(kWhiteSpace);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Hands out the file line by line. A carriage return before the line feed belongs to the line
// ending, so that files written with CRLF endings read exactly like those with LF endings, also
// inside values that run over several lines.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}

  bool Next(std::string_view* line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    std::string_view text = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++number_;
    *line = text;
    return true;
  }

  int Number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

struct KeyLine {
  std::string name;
  std::string_view rest;  // everything after the delimiter
};

// "SOURCE:LINE: what" as compilers write it, or "line LINE: what" when the source has no name.
IniParseResult Fault(std::string_view source, int line, std::string what) {
  const std::string where = source.empty() ? "line " + std::to_string(line)
                                           : std::string(source) + ":" + std::to_string(line);
  IniParseResult result;
  result.error = where + ": " + what;
  result.fault = {line, std::move(what)};
  return result;
}

// `line` starts with its first non-blank character.
std::optional<KeyLine> ParseKeyLine(std::string_view line, std::string* fault) {
  std::string_view quote;
  if (line.starts_with(kTripleQuote)) {
    quote = kTripleQuote;
  } else if (line.front() == '"') {
    quote = kTripleQuote.substr(0, 1);
  } else if (line.front() == '`') {
    quote = kBackquote;
  }

  std::string_view name;
  std::string_view after_name = line;
  if (!quote.empty()) {
    const std::size_t close = line.find(quote, quote.size());
    if (close == std::string_view::npos) {
      *fault = "key name quote is not closed";
      return std::nullopt;
    }
    name = line.substr(quote.size(), close - quote.size());
    after_name = line.substr(close + quote.size());
  }
  const std::size_t delimiter = after_name.find_first_of(kKeyDelimiters);
  if (delimiter == std::string_view::npos) {
    *fault = R"(key line without "=" or ":")";
    return std::nullopt;
  }
  // Anything between a closing key quote and the delimiter is dropped.
  if (quote.empty()) name = after_name.substr(0, delimiter);
  name = Trim(name);
  if (name.empty()) {
    *fault = "empty key name";
    return std::nullopt;
  }
  return KeyLine{std::string(name), after_name.substr(delimiter + 1)};
}

// A value opened by `quote` runs to the last `quote` of the line on which it closes; everything
// in between, line breaks included, is kept as it is.
std::optional<std::string> ReadQuotedValue(std::string_view body, std::string_view quote,
                                           LineReader& lines) {
  std::string value;
  std::string_view line = body;
  for (;;) {
    const std::size_t close = line.rfind(quote);
    if (close != std::string_view::npos) {
      value.append(line.substr(0, close));
      return value;
    }
    value.append(line);
    value.push_back('\n');
    if (!lines.Next(&line)) return std::nullopt;
  }
}

// `value` is trimmed and ends with a backslash. Each following line is trimmed and appended in
// place of the backslash, for as long as the joined text ends with one; an empty line or the end
// of the file stops it.
std::string ReadContinuedValue(std::string_view value, LineReader& lines) {
  std::string joined(value.substr(0, value.size() - 1));
  std::string_view line;
  while (lines.Next(&line)) {
    const std::string_view next = Trim(line);
    if (next.empty()) break;
    joined.append(next);
    if (joined.back() != '\\') break;
    joined.pop_back();
  }
  return joined;
}

bool IsEnclosedIn(std::string_view value, char quote) {
  return value.size() >= 2 && value.front() == quote && value.back() == quote &&
         value.find(quote, 1) == value.size() - 1;
}

std::string PlainValue(std::string_view value) {
  // Quotes do not protect a comment character: the value is cut at the first one regardless.
  value = Trim(value.substr(0, value.find_first_of(kInlineCommentStarts)));
  if (IsEnclosedIn(value, '\'') || IsEnclosedIn(value, '"')) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// `rest` is what follows the key's delimiter; later lines are taken from `lines` when the value
// continues there. Returns nothing when a quoted value is still open at the end of the file.
std::optional<std::string> ReadValue(std::string_view rest, LineReader& lines) {
  const std::string_view value = Trim(rest);
  if (value.empty()) return std::string();
  if (value.starts_with(kTripleQuote)) {
    return ReadQuotedValue(TrimLeft(rest).substr(kTripleQuote.size()), kTripleQuote, lines);
  }
  if (value.starts_with(kBackquote)) {
    return ReadQuotedValue(TrimLeft(rest).substr(kBackquote.size()), kBackquote, lines);
  }
  if (value.back() == '\\') return ReadContinuedValue(value, lines);
  return PlainValue(value);
}

}  // namespace

IniValueResult IniSection::Value(std::string_view key) const {
  const auto found = keys_.find(key);
  if (found != keys_.end()) return {found->second.value, found->second.line, std::nullopt};
  return {{},
          0,
          "error when getting key of section '" + name_ + "': key '" + std::string(key) +
              "' not exists"};
}

std::vector<std::string_view> IniSection::Keys() const {
  std::vector<std::string_view> names;
  names.reserve(keys_.size());
  for (const auto& [name, assignment] : keys_) names.push_back(name);
  return names;
}

IniSection& IniFile::SectionForWriting(std::string_view name) {
  auto found = sections_.find(name);
  if (found == sections_.end()) {
    found = sections_.emplace(std::string(name), IniSection(std::string(name))).first;
  }
  return found->second;
}

IniSectionResult IniFile::Section(std::string_view name) const {
  const auto found = sections_.find(name);
  if (found != sections_.end()) return {&found->second, std::nullopt};
  return {nullptr, "section '" + std::string(name) + "' does not exist"};
}

IniParseResult IniFile::Parse(std::string_view bytes, std::string_view source) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());

  IniFile file;
  IniSection* section = &file.SectionForWriting("");
  LineReader lines(bytes);
  std::string_view raw;
  while (lines.Next(&raw)) {
    const std::string_view line = TrimLeft(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;

    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string_view::npos) {
        return Fault(source, lines.Number(), R"(section header without "]")");
      }
      if (close == 1) {
        return Fault(source, lines.Number(), "empty section name");
      }
      section = &file.SectionForWriting(line.substr(1, close - 1));
      continue;
    }

    const int key_line_number = lines.Number();
    std::string fault;
    std::optional<KeyLine> key = ParseKeyLine(line, &fault);
    if (!key) {
      return Fault(source, key_line_number, std::move(fault));
    }
    std::optional<std::string> value = ReadValue(key->rest, lines);
    if (!value) {
      return Fault(source, key_line_number,
                   "quoted value of key \"" + key->name + "\" is not closed");
    }
    section->Set(std::move(key->name), std::move(*value), key_line_number);
  }
  IniParseResult result;
  result.file = std::move(file);
  return result;
}

}  // namespace vhtool
