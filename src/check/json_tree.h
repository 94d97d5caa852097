#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_value.h"

namespace vhtool::check {

// Where a token begins: 1-based line, and 1-based column counted in characters (an invalid UTF-8
// byte counts as one), the way the decoder counts them.
struct TextPosition {
  int line = 1;
  int column = 1;
};

struct JsonMember;

// One JSON value with the position of its first character. Only the members of its own kind are
// filled: `flag` for a boolean, `text` for a string (decoded), `items` for an array, `members`
// for an object, in file order and with repeated keys kept.
struct JsonNode {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  TextPosition at;
  std::size_t offset = 0;  // the byte of the text where `at` is
  bool flag = false;
  std::string text;
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;
};

struct JsonMember {
  std::string key;
  TextPosition at;  // of the key's opening quote
  JsonNode value;
};

// How deep arrays and objects are kept: deep enough for the deepest menu the decoder accepts (two
// levels per SubOptions level), shallow enough that the recursive reader cannot exhaust the stack.
// vhtool loads any nesting, so deeper values are not an error: their syntax is still checked,
// without recursion, but they are kept empty, with a note. Only values that vhtool skips unread
// (under ignored or unknown keys, or of the wrong kind) can be that deep.
inline constexpr std::size_t kMaxJsonNesting = 512;

// A note about the text that does not stop the reading (an invalid UTF-8 byte in a string, a lone
// surrogate escape, a number out of range, text after the value, nesting too deep to keep).
struct JsonNote {
  TextPosition at;
  std::string text;
};

// The most memory the values kept may take at once, their lists' room included. A file that needs
// more is not checked: a few megabytes of "[0,0,...]" would otherwise take gigabytes. When the
// elements of the top-level array are handed on one by one, the bound holds for each of them.
inline constexpr std::size_t kMaxJsonTreeBytes = 192 * 1024 * 1024;

// How many notes are kept; the rest are only counted. They come in file order.
inline constexpr std::size_t kMaxKeptNotes = 100;

struct JsonParseResult {
  std::optional<JsonNode> value;  // nothing after a syntax error or when `tooLarge`
  TextPosition errorAt;
  ErrorValue error;             // the syntax error, if there was one, or why the text was too large
  bool tooLarge = false;        // keeping the values would take more than kMaxJsonTreeBytes
  bool stopped = false;         // the element sink ended the reading: no value, no error
  std::vector<JsonNote> notes;  // the first kMaxKeptNotes
  std::size_t moreNotes = 0;
};

// Says whether the value of an object member with this key is kept. One that is not is read and
// checked all the same, and kept with its kind and position, but a string without its text and an
// array or object without what it holds.
using JsonKeyFilter = std::function<bool(std::string_view key)>;

// Takes an element of the top-level array as soon as it has been read, with its index, and says
// whether to read on. The element is dropped when the call returns, and the array's node keeps
// none of them, so that what is held at once is one element however many there are. Elements come
// in file order; one that a syntax error cuts short is not handed on.
using JsonElementSink = std::function<bool(const JsonNode& element, std::size_t index)>;

// Reads the first JSON value of `text` strictly (RFC 8259: no comments, no trailing commas,
// escapes checked; a surrogate escape without its partner, which the grammar allows, is read as
// U+FFFD with a note, as the decoder reads it). Whatever follows the value is not read, but a note
// says where it begins. With `takeElement`, a top-level array's elements go to it instead of into
// the array.
JsonParseResult ParseJson(std::string_view text, const JsonKeyFilter& keep = nullptr,
                          const JsonElementSink& takeElement = nullptr);

// Where the character at byte `index` of the decoded text of the string `node` is written in
// `text`, the text that `node` was read from: escapes and invalid bytes make the two differ. An
// index at or past the end gives the closing quote.
TextPosition PositionInString(std::string_view text, const JsonNode& node, std::size_t index);

// "a string", "an array", ... as the decoder names the kinds in its problem texts.
std::string_view DescribeKind(JsonNode::Kind kind);

}  // namespace vhtool::check
