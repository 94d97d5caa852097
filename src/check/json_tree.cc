#include "check/json_tree.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "config/byte_order_mark.h"
#include "config/json_chars.h"
#include "config/json_lenience.h"

namespace vhtool::check {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text, const JsonKeyFilter& keep = nullptr,
                  const JsonElementSink& takeElement = nullptr)
      : text_(text), keep_(keep), takeElement_(takeElement) {}

  // Reads again the string that `node` is, from `text`, until the decoded text reaches `index`.
  static TextPosition PositionInString(std::string_view text, const JsonNode& node,
                                       std::size_t index) {
    Reader reader(text);
    reader.pos_ = node.offset;
    reader.at_ = node.at;
    reader.stopAt_ = index;
    std::string decoded;
    if (node.kind == JsonNode::Kind::kString && reader.Peek() == '"') reader.String(decoded);
    return reader.stoppedAt_.value_or(node.at);
  }

  JsonParseResult Read() {
    JsonParseResult result;
    JsonNode value;
    if (ReadValue(value)) {
      result.value = std::move(value);
    } else if (stopped_) {
      result.stopped = true;
    } else {
      result.errorAt = errorAt_;
      result.error = std::move(error_);
      result.tooLarge = tooLarge_;
    }
    result.notes = std::move(notes_);
    result.moreNotes = moreNotes_;
    return result;
  }

 private:
  bool ReadValue(JsonNode& value) {
    if (text_.starts_with(kByteOrderMark)) return Fail("the file begins with a byte-order mark");
    SkipBlanks();
    if (AtEnd()) return Fail("the file holds no value");
    if (!(takeElement_ && Peek() == '[' ? HandedOnArray(value) : Value(value, 0))) return false;
    SkipBlanks();
    if (!AtEnd()) Note("text after the first value is ignored");
    return true;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // At the end this gives '\0', which begins no token, so the parsing methods can compare without
  // testing for the end first. A real NUL byte in the text looks the same; where the difference
  // matters, AtEnd is asked.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  // Moves past one character (one byte for an invalid one) and keeps the position up to date.
  char32_t Advance() {
    std::size_t length = 1;
    const char32_t c = DecodeUtf8At(text_, pos_, length);
    pos_ += length;
    // Only a line feed begins a new line. A carriage return or a tab counts as one column.
    if (c == U'\n') {
      ++at_.line;
      at_.column = 1;
    } else {
      ++at_.column;
    }
    return c;
  }

  // Records the syntax error, which ends the reading; returns false for the caller to pass on.
  bool Fail(std::string text) { return FailAt(at_, std::move(text)); }
  bool FailAt(TextPosition at, std::string text) {
    errorAt_ = at;
    error_ = std::move(text);
    return false;
  }
  void Note(std::string text) { NoteAt(at_, std::move(text)); }
  void NoteAt(TextPosition at, std::string text) {
    if (notes_.size() >= kMaxKeptNotes) {
      ++moreNotes_;
    } else {
      notes_.push_back({at, std::move(text)});
    }
  }

  // Counts `bytes` more against the budget of kept values; false, with the reading ended, when
  // they do not fit.
  bool Charge(std::size_t bytes) {
    if (bytes > kMaxJsonTreeBytes - heldBytes_) {
      tooLarge_ = true;
      return Fail("its values would take more than " +
                  std::to_string(kMaxJsonTreeBytes / (1024 * 1024)) + " MiB to check");
    }
    heldBytes_ += bytes;
    return true;
  }

  // Makes room for one more element in `list`, counting the room it takes: while a vector grows it
  // holds the old and the new room at once.
  template <typename T>
  bool Grow(std::vector<T>& list) {
    if (list.size() < list.capacity()) return true;
    const std::size_t room = std::max<std::size_t>(4, 2 * list.capacity());
    if (!Charge(room * sizeof(T))) return false;
    const std::size_t before = list.capacity();
    list.reserve(room);
    heldBytes_ -= before * sizeof(T);
    return true;
  }

  // A string's own storage, when it is too long to sit inside the string.
  bool ChargeText(const std::string& text) {
    return text.capacity() <= std::string().capacity() || Charge(text.capacity());
  }

  // What stands at the current position, for error texts.
  std::string Found() const {
    if (AtEnd()) return "the end of the file";
    std::size_t length = 1;
    const char32_t c = DecodeUtf8At(text_, pos_, length);
    if (c == kReplacementChar && length == 1) return "an invalid UTF-8 byte";
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // The two hex digits of the code: 0x1F gives "1F".
      return std::string("the control character U+00") + kHex[c >> 4] + kHex[c & 0xF];
    }
    // Appended piece by piece: g++ 12 at -O3 takes the "'" + std::string(...) form for an
    // overlapping copy (-Wrestrict) and would stop an optimised build.
    std::string quoted;
    quoted.reserve(length + 2);
    quoted += '\'';
    quoted += text_.substr(pos_, length);
    quoted += '\'';
    return quoted;
  }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      Advance();
    }
  }

  bool Value(JsonNode& node, std::size_t depth) {
    node.at = at_;
    node.offset = pos_;
    switch (Peek()) {
      case '{':
        node.kind = JsonNode::Kind::kObject;
        if (depth + 1 > kMaxJsonNesting) return SkipDeep();
        return Object(node, depth + 1);
      case '[':
        node.kind = JsonNode::Kind::kArray;
        if (depth + 1 > kMaxJsonNesting) return SkipDeep();
        return Array(node, depth + 1);
      case '"':
        node.kind = JsonNode::Kind::kString;
        return String(node.text) && ChargeText(node.text);
      case 't':
        node.kind = JsonNode::Kind::kBoolean;
        node.flag = true;
        return Literal("true");
      case 'f':
        node.kind = JsonNode::Kind::kBoolean;
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        if (Peek() == '-' || IsJsonDigit(Peek())) {
          node.kind = JsonNode::Kind::kNumber;
          return Number();
        }
        return Fail("expected a value, found " + Found());
    }
  }

  // Checks the letters of the word but not what follows it. In [nullx] the x is reported by Array
  // as a missing comma.
  bool Literal(std::string_view word) {
    const TextPosition start = at_;
    for (char c : word) {
      if (Peek() != c) return FailAt(start, "invalid literal; expected " + std::string(word));
      Advance();
    }
    return true;
  }

  bool Digits() {
    if (!IsJsonDigit(Peek())) return Fail("expected a digit in a number, found " + Found());
    while (IsJsonDigit(Peek())) Advance();
    return true;
  }

  bool Number() {
    const TextPosition start = at_;
    const std::size_t from = pos_;
    if (!NumberText()) return false;
    if (NumberOutOfRange(text_.substr(from, pos_ - from))) {
      NoteAt(start, "number out of range; vhtool only takes it for a number");
    }
    return true;
  }

  bool NumberText() {
    if (Peek() == '-') Advance();
    if (Peek() == '0') {
      Advance();
      // Caught here so that 01 is named as a bad number, not read as 0 followed by stray text.
      if (IsJsonDigit(Peek())) return Fail("a number may not begin with 0");
    } else if (!Digits()) {
      return false;
    }
    if (Peek() == '.') {
      Advance();
      if (!Digits()) return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (!Digits()) return false;
    }
    return true;
  }

  // Past the opening bracket and the blanks after it.
  void Open() {
    Advance();
    SkipBlanks();
  }

  // A key, its colon and the blanks around it; `key` gets the key's text.
  bool MemberKey(std::string& key) {
    if (Peek() != '"') return Fail("expected a key in double quotes, found " + Found());
    if (!String(key)) return false;
    SkipBlanks();
    if (Peek() != ':') return Fail("expected ':' after a key, found " + Found());
    Advance();
    SkipBlanks();
    return true;
  }

  // An array or object nested too deep to keep, read with a stack of its own instead of recursion
  // (vhtool loads any nesting): its syntax is checked as everywhere else, nothing is kept.
  bool SkipDeep() {
    NoteTooDeep();
    return ReadWithoutKeeping(std::nullopt);
  }

  void NoteTooDeep() {
    Note("arrays and objects nested more than " + std::to_string(kMaxJsonNesting) +
         " levels deep; what they hold is not checked");
  }

  // The value of a member whose key is not kept: its kind and position, nothing of its content.
  // `depth`: the arrays and objects around it.
  bool Unkept(JsonNode& node, std::size_t depth) {
    node.at = at_;
    node.offset = pos_;
    switch (Peek()) {
      case '{':
        node.kind = JsonNode::Kind::kObject;
        return ReadWithoutKeeping(depth);
      case '[':
        node.kind = JsonNode::Kind::kArray;
        return ReadWithoutKeeping(depth);
      case '"': {
        node.kind = JsonNode::Kind::kString;
        std::string scratch;
        return String(scratch);
      }
      default:
        return Value(node, 0);
    }
  }

  // One value read with a stack of its own instead of recursion; its syntax is checked as
  // everywhere else, nothing is kept. With the `depth` around it, nesting beyond kMaxJsonNesting is
  // noted as where values are kept.
  bool ReadWithoutKeeping(std::optional<std::size_t> depth) {
    std::vector<char> closers;
    std::string scratch;
    for (;;) {
      // At the start of a value.
      if (Peek() == '[' || Peek() == '{') {
        closers.push_back(Peek() == '[' ? ']' : '}');
        if (depth && *depth + closers.size() > kMaxJsonNesting) {
          NoteTooDeep();
          depth.reset();
        }
        Open();
        if (Peek() != closers.back()) {
          if (closers.back() == '}' && !MemberKey(scratch)) return false;
          continue;
        }
        Advance();
        closers.pop_back();
      } else {
        JsonNode scalar;
        if (!Value(scalar, 0)) return false;
      }
      // After a value: close what it ends, up to the next element or member.
      for (;;) {
        if (closers.empty()) return true;
        SkipBlanks();
        if (Peek() == closers.back()) {
          Advance();
          closers.pop_back();
          continue;
        }
        if (Peek() != ',') {
          return Fail(closers.back() == ']'
                          ? "expected ',' or ']' after an array element, found " + Found()
                          : "expected ',' or '}' after an object member, found " + Found());
        }
        Advance();
        SkipBlanks();
        if (closers.back() == '}' && !MemberKey(scratch)) return false;
        break;
      }
    }
  }

  // Reads the elements of an array, each with `readElement(index)`, and the commas between them.
  template <typename ReadElement>
  bool Elements(ReadElement readElement) {
    Open();
    if (Peek() == ']') {
      Advance();
      return true;
    }
    for (std::size_t index = 0;; ++index) {
      if (!readElement(index)) return false;
      SkipBlanks();
      if (Peek() == ']') {
        Advance();
        return true;
      }
      if (Peek() != ',')
        return Fail("expected ',' or ']' after an array element, found " + Found());
      Advance();
      SkipBlanks();
    }
  }

  bool Array(JsonNode& node, std::size_t depth) {
    return Elements(
        [&](std::size_t) { return Grow(node.items) && Value(node.items.emplace_back(), depth); });
  }

  // The top-level array whose elements go to takeElement_: each is held only while it is read and
  // taken, and what it held is no longer counted against the budget once it is gone.
  bool HandedOnArray(JsonNode& node) {
    node.kind = JsonNode::Kind::kArray;
    node.at = at_;
    node.offset = pos_;
    return Elements([&](std::size_t index) {
      const std::size_t heldBefore = heldBytes_;
      JsonNode element;
      if (!Value(element, 1)) return false;
      if (!takeElement_(element, index)) {
        stopped_ = true;
        return false;
      }
      heldBytes_ = heldBefore;
      return true;
    });
  }

  bool Object(JsonNode& node, std::size_t depth) {
    Open();
    if (Peek() == '}') {
      Advance();
      return true;
    }
    for (;;) {
      if (!Grow(node.members)) return false;
      JsonMember& member = node.members.emplace_back();
      member.at = at_;
      if (!MemberKey(member.key) || !ChargeText(member.key)) return false;
      if (keep_ && !keep_(member.key) ? !Unkept(member.value, depth)
                                      : !Value(member.value, depth)) {
        return false;
      }
      SkipBlanks();
      if (Peek() == '}') {
        Advance();
        return true;
      }
      if (Peek() != ',')
        return Fail("expected ',' or '}' after an object member, found " + Found());
      Advance();
      SkipBlanks();
    }
  }

  // Four hex digits after "\u"; `escapeAt` is where the escape's backslash stood.
  bool HexQuad(char32_t& value, TextPosition escapeAt) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigitValue(Peek());
      if (digit < 0) return FailAt(escapeAt, "\\u must be followed by four hexadecimal digits");
      // For 00e9 the value runs 0, 0, 14 and then 14 * 16 + 9 = 233.
      value = value * 16 + static_cast<char32_t>(digit);
      Advance();
    }
    return true;
  }

  // The escape's backslash has been read.
  bool Escape(std::string& out, TextPosition escapeAt) {
    if (AtEnd()) return Fail("the string is not closed");
    const char c = Peek();
    Advance();
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out.push_back(c);
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u':
        break;
      default:
        return FailAt(escapeAt, "invalid escape \\" + std::string(1, c));
    }
    char32_t code = 0;
    if (!HexQuad(code, escapeAt)) return false;
    if (IsHighSurrogate(static_cast<int>(code))) {
      if (const char32_t low = LowSurrogateEscape(); low != 0) {
        for (int i = 0; i < 6; ++i) Advance();
        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        return true;
      }
    }
    // The grammar allows a surrogate without its partner; the decoder reads it as U+FFFD and the
    // escape after it, if any, as what it is.
    if (IsHighSurrogate(static_cast<int>(code)) || IsLowSurrogate(static_cast<int>(code))) {
      NoteAt(escapeAt, "lone surrogate escape; vhtool shows it as U+FFFD");
      code = kReplacementChar;
    }
    AppendUtf8(out, code);
    return true;
  }

  // The low surrogate of a "\\uDC00".."\\uDFFF" escape at the current position, or 0.
  char32_t LowSurrogateEscape() const {
    const int unit = EscapedUnit(text_, pos_);
    return IsLowSurrogate(unit) ? static_cast<char32_t>(unit) : 0;
  }

  bool String(std::string& out) {
    const TextPosition start = at_;
    Advance();  // the opening quote
    for (;;) {
      if (out.size() >= stopAt_ && !stoppedAt_) stoppedAt_ = at_;
      if (AtEnd()) return FailAt(start, "the string is not closed");
      const char c = Peek();
      if (c == '"') {
        Advance();
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return Fail("a string may not hold " + Found() + "; write it as an escape");
      }
      if (c == '\\') {
        const TextPosition escapeAt = at_;
        Advance();
        if (!Escape(out, escapeAt)) return false;
        continue;
      }
      const TextPosition charAt = at_;
      const std::size_t from = pos_;
      const char32_t decoded = Advance();
      if (decoded == kReplacementChar && pos_ - from == 1) {
        NoteAt(charAt, "invalid UTF-8 byte in a string; vhtool shows it as U+FFFD");
        AppendUtf8(out, kReplacementChar);
      } else {
        out.append(text_.substr(from, pos_ - from));
      }
    }
  }

  std::string_view text_;
  JsonKeyFilter keep_;
  JsonElementSink takeElement_;
  std::size_t pos_ = 0;
  TextPosition at_;
  std::vector<JsonNote> notes_;
  std::size_t moreNotes_ = 0;
  std::size_t heldBytes_ = 0;
  bool tooLarge_ = false;
  bool stopped_ = false;
  TextPosition errorAt_;
  std::string error_;
  // For PositionInString: where the decoded text of the string read reached stopAt_ bytes.
  std::size_t stopAt_ = std::string::npos;
  std::optional<TextPosition> stoppedAt_;
};

}  // namespace

JsonParseResult ParseJson(std::string_view text, const JsonKeyFilter& keep,
                          const JsonElementSink& takeElement) {
  return Reader(text, keep, takeElement).Read();
}

TextPosition PositionInString(std::string_view text, const JsonNode& node, std::size_t index) {
  return Reader::PositionInString(text, node, index);
}

std::string_view DescribeKind(JsonNode::Kind kind) {
  switch (kind) {
    case JsonNode::Kind::kNull:
      return "null";
    case JsonNode::Kind::kBoolean:
      return "a boolean";
    case JsonNode::Kind::kNumber:
      return "a number";
    case JsonNode::Kind::kString:
      return "a string";
    case JsonNode::Kind::kArray:
      return "an array";
    case JsonNode::Kind::kObject:
      return "an object";
  }
  // Reached only for a value outside the enumeration.
  return "a value";
}

}  // namespace vhtool::check
