#include "pages/audit_fields.h"

#include <cstdio>

#include "base/utf8.h"

namespace vhtool {
namespace {

// One character of a value, or one byte of it that begins no character.
struct ValueUnit {
  std::size_t length = 1;
  // Written as \xHH for each of its bytes.
  bool hexEscaped = false;
  // Written with a backslash before it.
  bool backslashed = false;
  // Needs no quotes around the value.
  bool bare = true;
};

bool IsLineOrParagraphSeparator(char32_t c) { return c == U'\u2028' || c == U'\u2029'; }

ValueUnit UnitAt(std::string_view value, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(value[pos]);
  ValueUnit unit;
  if (byte < 0x80) {
    unit.hexEscaped = byte < ' ' || byte == 0x7f;
    unit.backslashed = byte == '"' || byte == '\\';
    unit.bare = byte > ' ' && byte != 0x7f && !unit.backslashed && byte != '=';
    return unit;
  }
  const char32_t c = DecodeUtf8At(value, pos, unit.length);
  const bool strayByte = c == kReplacementChar && unit.length == 1;
  // C1 controls and the separators end a line for some readers; a stray byte 0x85 is NEL for one
  // that reads Latin-1.
  unit.hexEscaped = strayByte || (c >= 0x80 && c <= 0x9f) || IsLineOrParagraphSeparator(c);
  unit.bare = !unit.hexEscaped;
  return unit;
}

std::size_t WrittenLength(const ValueUnit& unit) {
  if (unit.hexEscaped) return 4 * unit.length;
  return unit.backslashed ? 2 : unit.length;
}

void AppendUnit(std::string& out, std::string_view value, std::size_t pos, const ValueUnit& unit) {
  if (unit.hexEscaped) {
    for (std::size_t i = 0; i < unit.length; ++i) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(value[pos + i]));
      out += escaped;
    }
    return;
  }
  if (unit.backslashed) out += '\\';
  out.append(value.substr(pos, unit.length));
}

bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (std::size_t pos = 0; pos < value.size();) {
    const ValueUnit unit = UnitAt(value, pos);
    if (!unit.bare) return true;
    pos += unit.length;
  }
  return false;
}

constexpr std::string_view kCutMark = "...";
constexpr std::string_view kCutKey = "cut";
// A cut value at its shortest: the quotes around the mark alone.
constexpr std::size_t kShortestCut = kCutMark.size() + 2;

// `value` quoted, cut at a character so that it takes at most `length` bytes with its mark.
std::string CutValue(std::string_view value, std::size_t length) {
  const std::size_t room = length > kShortestCut ? length - kShortestCut : 0;
  std::string out = "\"";
  for (std::size_t pos = 0; pos < value.size();) {
    const ValueUnit unit = UnitAt(value, pos);
    if (out.size() - 1 + WrittenLength(unit) > room) break;
    AppendUnit(out, value, pos, unit);
    pos += unit.length;
  }
  out += kCutMark;
  out += '"';
  return out;
}

std::string Joined(const std::vector<AuditField>& fields, const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!line.empty()) line += ' ';
    line += fields[i].key;
    line += '=';
    line += values[i];
  }
  return line;
}

}  // namespace

std::string RecordValue(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (std::size_t pos = 0; pos < value.size();) {
    const ValueUnit unit = UnitAt(value, pos);
    AppendUnit(out, value, pos, unit);
    pos += unit.length;
  }
  out += '"';
  return out;
}

std::string JoinRecordFields(const std::vector<AuditField>& fields, std::size_t maxBytes) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  std::size_t fixed = 0;  // the keys, their '=' and the blanks between the fields
  std::size_t whole = 0;
  std::size_t longest = 0;
  std::string cuttableKeys;
  for (const AuditField& field : fields) {
    values.push_back(RecordValue(field.value));
    fixed += field.key.size() + 2;
    whole += values.back().size();
    if (!field.cuttable) continue;
    longest = std::max(longest, values.back().size());
    if (!cuttableKeys.empty()) cuttableKeys += ' ';
    cuttableKeys += field.key;
  }
  if (fixed > 0) --fixed;
  if (fixed + whole <= maxBytes) return Joined(fields, values);

  // Room for the field that names the cut ones, as long as it can be: then the length each value
  // may keep only grows with the room left, and the largest that fits is found by halving.
  const std::size_t reserved = 1 + kCutKey.size() + 1 + RecordValue(cuttableKeys).size();
  const auto lineLength = [&](std::size_t cap) {
    std::size_t length = fixed + reserved;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const bool cut = fields[i].cuttable && values[i].size() > cap;
      length += cut ? cap : values[i].size();
    }
    return length;
  };
  std::size_t fits = kShortestCut;  // taken even when nothing fits: the send then says why
  std::size_t tooLong = std::max(longest, kShortestCut);
  while (tooLong - fits > 1) {
    const std::size_t cap = fits + (tooLong - fits) / 2;
    (lineLength(cap) <= maxBytes ? fits : tooLong) = cap;
  }
  std::string cutKeys;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].cuttable || values[i].size() <= fits) continue;
    values[i] = CutValue(fields[i].value, fits);
    if (!cutKeys.empty()) cutKeys += ' ';
    cutKeys += fields[i].key;
  }
  std::string line = Joined(fields, values);
  if (cutKeys.empty()) return line;
  line += ' ';
  line += kCutKey;
  line += '=';
  line += RecordValue(cutKeys);
  return line;
}

}  // namespace vhtool
