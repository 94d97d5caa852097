#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vhtool {

// One key=value field of an audit record.
struct AuditField {
  std::string_view key;
  std::string_view value;
  // Whether the value may be shortened to make the record fit; the fields that tell what the
  // record is (its event, the user id, the duration) are short and always whole.
  bool cuttable = true;
};

inline constexpr std::size_t kNoRecordLimit = std::numeric_limits<std::size_t>::max();

// `value` as a record writes it: bare when it is plain text; otherwise (empty, or holding a blank,
// a quote, a backslash, an '=', a control character, C0 or C1, a line or paragraph separator, or a
// byte that is not UTF-8) in double quotes, with '"' and '\' escaped by a backslash and each byte
// of the others as \xHH. Nothing a value holds can break the line or forge a field, for a reader
// that takes the text as UTF-8 or as Latin-1 alike.
std::string RecordValue(std::string_view value);

// The fields as one line, "key=value" joined by blanks, of at most `maxBytes` bytes. A line that
// would be longer has its longest cuttable values cut, each to the same length and at a character,
// ending in "..." inside the quotes, and gains a last field cut=... that names them.
std::string JoinRecordFields(const std::vector<AuditField>& fields,
                             std::size_t maxBytes = kNoRecordLimit);

}  // namespace vhtool
