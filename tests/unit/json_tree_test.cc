#include "check/json_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool::check {
namespace {

using Kind = JsonNode::Kind;

// Both numbers count from 1, as the first character of a text is 1:1 in the tables below.
std::string Where(TextPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

TEST(JsonTreeTest, ReadsValuesWithTheirPositions) {
  const JsonParseResult parsed =
      ParseJson("[\n  {\"a\": true, \"b\": -1.5e+3},\n\tnull, \"x\", false, [], {}\n]");
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  const JsonNode& root = *parsed.value;
  EXPECT_EQ(root.kind, Kind::kArray);
  // Sizes are asserted before the elements are used, because indexing past the end of a vector is
  // undefined and could take down the whole test program.
  ASSERT_EQ(root.items.size(), 6u);
  const JsonNode& object = root.items[0];
  EXPECT_EQ(object.kind, Kind::kObject);
  EXPECT_EQ(Where(object.at), "2:3");
  ASSERT_EQ(object.members.size(), 2u);
  EXPECT_EQ(object.members[0].key, "a");
  EXPECT_EQ(Where(object.members[0].at), "2:4");
  EXPECT_EQ(object.members[0].value.kind, Kind::kBoolean);
  EXPECT_TRUE(object.members[0].value.flag);
  EXPECT_EQ(Where(object.members[0].value.at), "2:9");
  EXPECT_EQ(object.members[1].value.kind, Kind::kNumber);
  EXPECT_EQ(Where(object.members[1].value.at), "2:20");
  EXPECT_EQ(root.items[1].kind, Kind::kNull);
  EXPECT_EQ(Where(root.items[1].at), "3:2");
  EXPECT_EQ(root.items[2].text, "x");
  EXPECT_EQ(root.items[3].kind, Kind::kBoolean);
  EXPECT_FALSE(root.items[3].flag);
  EXPECT_EQ(root.items[4].kind, Kind::kArray);
  EXPECT_EQ(root.items[5].kind, Kind::kObject);
  EXPECT_TRUE(parsed.notes.empty());
}

// Members are a list and not a map: the second "k" neither replaces the first nor is refused, even
// though its value is of another kind. Code that looks up a key must decide for itself which one
// counts.
TEST(JsonTreeTest, KeepsRepeatedKeysInFileOrder) {
  const JsonParseResult parsed = ParseJson(R"({"k": 1, "k": "two"})");
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  ASSERT_EQ(parsed.value->members.size(), 2u);
  EXPECT_EQ(parsed.value->members[0].value.kind, Kind::kNumber);
  EXPECT_EQ(parsed.value->members[1].value.text, "two");
}

// The values of keys that are not kept keep their kind and place, not their content; their syntax
// is still checked, and the keys that are kept are read in full.
TEST(JsonTreeTest, ValuesOfKeysNotKeptAreReadButNotHeld) {
  const auto keepTitle = [](std::string_view key) { return key == "Title"; };
  const JsonParseResult parsed = ParseJson(
      R"({"Junk": [[1, {"a": "b"}], "c"], "Title": {"Title": [1], "x": [2]}, "s": "text", "n": 5})",
      keepTitle);
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  const std::vector<JsonMember>& members = parsed.value->members;
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].value.kind, Kind::kArray);
  EXPECT_TRUE(members[0].value.items.empty());
  EXPECT_EQ(members[0].value.at.column, 10);
  ASSERT_EQ(members[1].value.kind, Kind::kObject);
  ASSERT_EQ(members[1].value.members.size(), 2u);
  EXPECT_EQ(members[1].value.members[0].value.items.size(), 1u);
  EXPECT_EQ(members[1].value.members[1].value.kind, Kind::kArray);
  EXPECT_TRUE(members[1].value.members[1].value.items.empty());
  EXPECT_EQ(members[2].value.kind, Kind::kString);
  EXPECT_EQ(members[2].value.text, "");
  EXPECT_EQ(members[3].value.kind, Kind::kNumber);

  const JsonParseResult broken = ParseJson(R"({"Junk": [[1, {"a" "b"}]]})", keepTitle);
  EXPECT_FALSE(broken.value);
  EXPECT_EQ(broken.error.value_or(""), "expected ':' after a key, found '\"'");
}

struct StringCase {
  const char* name;
  std::string json;
  std::string want;
};

class JsonStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStringTest, Decodes) {
  const JsonParseResult parsed = ParseJson(GetParam().json);
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  EXPECT_EQ(parsed.value->kind, Kind::kString);
  EXPECT_EQ(parsed.value->text, GetParam().want);
}

const StringCase kStringCases[] = {
    {"Plain", R"("abc")", "abc"},
    {"ShortEscapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
    {"BasicPlaneEscape", R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
    {"SurrogatePair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    {"NulEscape", R"("a\u0000b")", std::string("a\0b", 3)},
    {"RawUtf8", "\"\xC3\xA4\"", "\xC3\xA4"},
};

INSTANTIATE_TEST_SUITE_P(Strings, JsonStringTest, testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string json;
  std::string where;
  std::string error;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class JsonErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(JsonErrorTest, ReportsFirstError) {
  const ErrorCase& c = GetParam();
  const JsonParseResult parsed = ParseJson(c.json);
  EXPECT_FALSE(parsed.value);
  // Place and message are joined so that a mismatch in either one shows both. The empty fallback
  // keeps a missing error from being dereferenced.
  EXPECT_EQ(Where(parsed.errorAt) + " " + parsed.error.value_or(""), c.where + " " + c.error);
}

const ErrorCase kErrorCases[] = {
    {"Empty", " \n ", "2:2", "the file holds no value"},
    {"ByteOrderMark", "\xEF\xBB\xBF[]", "1:1", "the file begins with a byte-order mark"},
    {"TrailingComma", "[1,\n]", "2:1", "expected a value, found ']'"},
    {"MissingComma", "[1 2]", "1:4", "expected ',' or ']' after an array element, found '2'"},
    {"UnclosedArray", "[1", "1:3",
     "expected ',' or ']' after an array element, found the end of the file"},
    {"MissingColon", "{\"a\" 1}", "1:6", "expected ':' after a key, found '1'"},
    {"UnquotedKey", "{a: 1}", "1:2", "expected a key in double quotes, found 'a'"},
    {"MissingBrace", "{\"a\": 1 ]", "1:9", "expected ',' or '}' after an object member, found ']'"},
    {"SingleQuotes", "['x']", "1:2", "expected a value, found '''"},
    {"Comment", "[1, /* x */ 2]", "1:5", "expected a value, found '/'"},
    {"BadLiteral", "[tru]", "1:2", "invalid literal; expected true"},
    {"LeadingZero", "[01]", "1:3", "a number may not begin with 0"},
    {"BareMinus", "[-]", "1:3", "expected a digit in a number, found ']'"},
    {"NoFraction", "[1.]", "1:4", "expected a digit in a number, found ']'"},
    {"NoExponent", "[1e+]", "1:5", "expected a digit in a number, found ']'"},
    {"UnclosedString", "[\"abc", "1:2", "the string is not closed"},
    {"RawLineFeed", "[\"a\nb\"]", "1:4",
     "a string may not hold the control character U+000A; write it as an escape"},
    {"BadEscape", R"(["a\x"])", "1:4", "invalid escape \\x"},
    {"ShortUnicode", R"(["\u12"])", "1:3", "\\u must be followed by four hexadecimal digits"},
    {"ShortUnicodeAfterLoneHigh", R"(["\ud800\u12"])", "1:9",
     "\\u must be followed by four hexadecimal digits"},
    {"ColumnsCountCharacters", "[\"\xC3\xA4\xC3\xA4\" x]", "1:7",
     "expected ',' or ']' after an array element, found 'x'"},
    // Past the depth that is kept the reading has a stack of its own, as strict as the rest.
    {"UnclosedPastTheBound", std::string(kMaxJsonNesting + 1, '['), "1:514",
     "expected a value, found the end of the file"},
    {"MissingColonPastTheBound", std::string(kMaxJsonNesting + 1, '[') + "{\"a\" 1}", "1:519",
     "expected ':' after a key, found '1'"},
    {"MissingCommaPastTheBound", std::string(kMaxJsonNesting + 1, '[') + "{\"a\": 1 \"b\": 2}",
     "1:522", "expected ',' or '}' after an object member, found '\"'"},
};

INSTANTIATE_TEST_SUITE_P(Syntax, JsonErrorTest, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A top-level array's elements go to the sink one by one, whole, in file order and with their
// positions; the array itself keeps none of them.
TEST(JsonTreeTest, HandsOnTheTopLevelElementsOneByOne) {
  std::vector<std::string> taken;
  const JsonParseResult parsed = ParseJson(
      "[1,\n {\"a\": [\"x\", null]}, \"s\"]", nullptr,
      [&](const JsonNode& element, std::size_t index) {
        std::string seen = std::to_string(index) + " " + std::string(DescribeKind(element.kind)) +
                           " " + Where(element.at);
        if (element.kind == Kind::kObject) {
          const JsonNode& list = element.members.at(0).value;
          seen += " " + list.items.at(0).text + " " + Where(list.items.at(1).at);
        }
        if (element.kind == Kind::kString) seen += " " + element.text;
        taken.push_back(seen);
        return true;
      });
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  EXPECT_EQ(parsed.value->kind, Kind::kArray);
  EXPECT_TRUE(parsed.value->items.empty());
  EXPECT_EQ(taken, (std::vector<std::string>{"0 a number 1:2", "1 an object 2:2 x 2:14",
                                             "2 a string 2:22 s"}));
}

// The sink can end the reading; nothing after the element it was given is read.
TEST(JsonTreeTest, TheSinkCanStopTheReading) {
  std::size_t calls = 0;
  const JsonParseResult parsed =
      ParseJson("[1, 2, 3, x", nullptr, [&](const JsonNode&, std::size_t index) {
        ++calls;
        return index < 1;
      });
  EXPECT_EQ(calls, 2u);
  EXPECT_TRUE(parsed.stopped);
  EXPECT_FALSE(parsed.value);
  EXPECT_FALSE(parsed.error);
}

// Held one at a time, the elements of a top-level array can together take far more than the
// values kept at once may take; a single element that takes more is still too large.
TEST(JsonTreeTest, TheBudgetHoldsForEachTopLevelElement) {
  const std::size_t count = 2 * kMaxJsonTreeBytes / sizeof(JsonNode);
  std::string numbers = "[0";
  for (std::size_t i = 1; i < count; ++i) numbers += ",0";
  numbers += "]";
  std::size_t taken = 0;
  const auto countElements = [&](const JsonNode&, std::size_t) {
    ++taken;
    return true;
  };

  const JsonParseResult flat = ParseJson(numbers, nullptr, countElements);
  EXPECT_TRUE(flat.value) << flat.error.value_or("");
  EXPECT_EQ(taken, count);
  EXPECT_TRUE(ParseJson(numbers).tooLarge);

  taken = 0;
  const JsonParseResult nested = ParseJson("[[]," + numbers + "]", nullptr, countElements);
  EXPECT_TRUE(nested.tooLarge);
  EXPECT_EQ(nested.error, "its values would take more than 192 MiB to check");
  EXPECT_EQ(taken, 1u);
}

// The other side of the TooDeep row: exactly 512 open arrays are still accepted, so the bound
// itself is allowed.
TEST(JsonTreeTest, NestingUpToTheBoundIsRead) {
  const std::string json = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  const JsonParseResult parsed = ParseJson(json);
  EXPECT_TRUE(parsed.value) << parsed.error.value_or("");
}

// vhtool loads any nesting: deeper values are read, kept empty, with a note where they begin, and
// what follows them is read as usual.
TEST(JsonTreeTest, NestingPastTheBoundIsReadWithANote) {
  const std::size_t depth = 3 * kMaxJsonNesting;
  std::string json;
  for (std::size_t i = 0; i < depth; ++i) json += (i % 2 == 0) ? "[" : "{\"k\": ";
  json += "\"x\xFF\"";
  for (std::size_t i = depth; i > 0; --i) json += (i % 2 == 1) ? "]" : "}";
  json = "[" + json + ", {\"after\": true}]";
  const JsonParseResult parsed = ParseJson(json);
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  ASSERT_EQ(parsed.value->items.size(), 2u);
  EXPECT_EQ(parsed.value->items[1].members.at(0).key, "after");
  ASSERT_EQ(parsed.notes.size(), 2u);
  EXPECT_EQ(parsed.notes[0].text,
            "arrays and objects nested more than 512 levels deep; what they hold is not checked");
  EXPECT_EQ(parsed.notes[1].text, "invalid UTF-8 byte in a string; vhtool shows it as U+FFFD");
}

// Positions inside a string are those of the file: an escape is as wide as it is written.
TEST(JsonTreeTest, PositionInStringCountsTheWrittenCharacters) {
  const std::string json = "[\n  \"a\\u0020\xC3\xA4 \\ud83d\\ude00x\"]";
  const JsonParseResult parsed = ParseJson(json);
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  const JsonNode& node = parsed.value->items.at(0);
  ASSERT_EQ(node.text, "a \xC3\xA4 \xF0\x9F\x98\x80x");
  const auto at = [&](std::size_t index) { return Where(PositionInString(json, node, index)); };
  EXPECT_EQ(at(0), "2:4");    // a
  EXPECT_EQ(at(1), "2:5");    // the escaped blank
  EXPECT_EQ(at(2), "2:11");   // the two-byte character
  EXPECT_EQ(at(4), "2:12");   // the blank
  EXPECT_EQ(at(5), "2:13");   // the surrogate pair
  EXPECT_EQ(at(9), "2:25");   // x
  EXPECT_EQ(at(10), "2:26");  // the closing quote
}

TEST(JsonTreeTest, NotesTextAfterTheValueAndInvalidBytes) {
  // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, three bytes in the decoded text,
  // and noted at column 4. The stray x is noted at 2:3, and neither of them costs the caller the
  // value.
  const JsonParseResult parsed = ParseJson("[\"a\xFF\"]\n  x");
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  EXPECT_EQ(parsed.value->items[0].text, "a\xEF\xBF\xBD");
  ASSERT_EQ(parsed.notes.size(), 2u);
  EXPECT_EQ(Where(parsed.notes[0].at) + " " + parsed.notes[0].text,
            "1:4 invalid UTF-8 byte in a string; vhtool shows it as U+FFFD");
  EXPECT_EQ(Where(parsed.notes[1].at) + " " + parsed.notes[1].text,
            "2:3 text after the first value is ignored");
}

// Well-formed JSON that the decoder reads differently from how it is written: a note each, at the
// escape or the number, and the reading goes on.
struct LenientCase {
  const char* name;
  std::string json;
  std::string text;                // the decoded string, for a string
  std::vector<std::string> notes;  // "line:column text"
};

void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }

class JsonLenientTest : public testing::TestWithParam<LenientCase> {};

TEST_P(JsonLenientTest, NotesAndReadsOn) {
  const LenientCase& c = GetParam();
  const JsonParseResult parsed = ParseJson(c.json);
  ASSERT_TRUE(parsed.value) << parsed.error.value_or("");
  // The row with an array at its root has no decoded string to compare, so its text field is left
  // empty and only the notes are checked.
  if (parsed.value->kind == Kind::kString) {
    EXPECT_EQ(parsed.value->text, c.text);
  }
  // Flattening the notes into strings lets one comparison cover their number, order, position and
  // wording. A row with an empty list thereby demands that there be no note.
  std::vector<std::string> notes;
  for (const JsonNote& note : parsed.notes) notes.push_back(Where(note.at) + " " + note.text);
  EXPECT_EQ(notes, c.notes);
}

// The two note texts begin with a blank because the rows put the position straight in front of
// them, as in "1:2" + kLoneNote.
const std::string kFffd = "\xEF\xBF\xBD";
const std::string kLoneNote = " lone surrogate escape; vhtool shows it as U+FFFD";
const std::string kRangeNote = " number out of range; vhtool only takes it for a number";

const LenientCase kLenientCases[] = {
    {"LoneLow", R"("\udc00")", kFffd, {"1:2" + kLoneNote}},
    {"LoneHigh", R"("\ud800x")", kFffd + "x", {"1:2" + kLoneNote}},
    {"HighThenHigh", R"("\ud800\ud800")", kFffd + kFffd, {"1:2" + kLoneNote, "1:8" + kLoneNote}},
    {"HighThenPair", R"("\ud83d\ud83d\ude00")", kFffd + "\xF0\x9F\x98\x80", {"1:2" + kLoneNote}},
    {"HighThenOtherEscape", R"("\ud83d\u0041\n")", kFffd + "A\n", {"1:2" + kLoneNote}},
    {"EscapedBackslash", R"("\\ud83d")", "\\ud83d", {}},
    {"HugeNumbers",
     "[1e999,\n -1E+400, 1e308, 1e-999]",
     "",
     {"1:2" + kRangeNote, "2:2" + kRangeNote}},
};

INSTANTIATE_TEST_SUITE_P(Lenient, JsonLenientTest, testing::ValuesIn(kLenientCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::check
