/*
 * Exercises the INI reader from raw text to looked-up value: Parse yields a file or an error,
 * Section a pointer or an error, Value a string or an error. Tables of small texts drive the
 * syntax tests, with ValueOf walking the whole chain for texts that must parse, while the error
 * rows compare complete messages. The lookup tests call the steps one by one to see what a miss
 * returns. Section pointers are used only while the parse result they came from is still in scope.
 */
#include "config/ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vhtool {
namespace {

// Looks `key` up in `section` of the parsed `text`; fails the test when the file, the section or
// the key is not there.
std::optional<std::string> ValueOf(const std::string& text, const std::string& section,
                                   const std::string& key) {
  // EXPECT is used here, not ASSERT, because a failing ASSERT returns without a value and so does
  // not compile in a function that returns one. The explicit returns below stop the chain before a
  // missing file or section is dereferenced.
  const IniParseResult ini = IniFile::Parse(text);
  EXPECT_TRUE(ini.file.has_value()) << ini.error.value_or("");
  if (!ini.file) return std::nullopt;
  const IniSectionResult found = ini.file->Section(section);
  EXPECT_NE(found.section, nullptr) << found.error.value_or("");
  if (!found.section) return std::nullopt;
  // Left non-const so that the std::move at the end can really move the string out; from a const
  // result it would copy.
  IniValueResult value = found.section->Value(key);
  EXPECT_EQ(value.error, std::nullopt);
  if (value.error) return std::nullopt;
  return std::move(value.value);
}

// One text and one lookup in it. The section and key must be spelled as the parser stores them: a
// key without its quotes and outer blanks, a section name with its blanks, and "" for keys that
// stand before the first header.
struct ValueCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  std::string want;
};

class IniValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(IniValueTest, ReadsValue) {
  const ValueCase& c = GetParam();
  // An empty optional never equals a string, so a lookup that failed in ValueOf fails here too,
  // even for rows that want "".
  EXPECT_EQ(ValueOf(c.text, c.section, c.key), c.want);
}

// Several rows show the order of the steps. An inline comment is cut before enclosing quotes are
// looked at, so "a # b" in double quotes yields a quote and an a, whereas triple quotes and
// backquotes keep # and ; as text. A line ending in a backslash loses just that one and takes on
// the next line without its leading blanks: two backslashes and then b give one backslash and b. A
// blank line ends the continuation and is used up by it. Comment signs and quotes in a continued
// value stay as written.
const ValueCase kValueCases[] = {
    // Key lines and delimiters.
    {"EqualsDelimiter", "[s]\nk=v\n", "s", "k", "v"},
    {"ColonDelimiter", "[s]\nk: v\n", "s", "k", "v"},
    {"FirstDelimiterColon", "[s]\nk:a=b\n", "s", "k", "a=b"},
    {"FirstDelimiterEquals", "[s]\nk=a:b\n", "s", "k", "a:b"},
    {"SurroundingWhiteSpace", "[s]\n \t k \t=  \t v w \t \n", "s", "k", "v w"},
    {"KeyWithInnerBlank", "[s]\nmy key = v\n", "s", "my key", "v"},
    {"EmptyValue", "[s]\nk =\n", "s", "k", ""},
    {"BlankValue", "[s]\nk =  \t \r\n", "s", "k", ""},
    {"LastLineWithoutLineFeed", "[s]\nk = v", "s", "k", "v"},
    {"BackslashInside", "[s]\nk = a\\b\n", "s", "k", "a\\b"},
    {"NoInterpolation", "[s]\nx = 1\nk = %(x)s ${x}\n", "s", "k", "%(x)s ${x}"},
    // Quoted key names.
    {"QuotedKey", "[s]\n\"a=b:c\" = v\n", "s", "a=b:c", "v"},
    {"TripleQuotedKey", "[s]\n\"\"\"a\"b=\"\"\" : v\n", "s", "a\"b=", "v"},
    {"BackquotedKey", "[s]\n`x:y` = v\n", "s", "x:y", "v"},
    {"QuotedKeyTrimmed", "[s]\n\" k \" = v\n", "s", "k", "v"},
    {"QuoteInsideUnquotedKey", "[s]\na\"b = v\n", "s", "a\"b", "v"},
    // Files and lines.
    {"ByteOrderMark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
    {"CrLfEndings", "[s]\r\nk = v\r\n", "s", "k", "v"},
    {"BlankAndCarriageReturnLines", "\r\n \t\n\r\r\n[s]\n\n  \nk=v\n", "s", "k", "v"},
    {"IndentedSectionHeader", "  \t[s]\nk=v\n", "s", "k", "v"},
    {"CommentLines", "[s]\n# k = a\n ; k = b\nk = v\n#k = c\n", "s", "k", "v"},
    // Section headers.
    {"BlanksBelongToSectionName", "[ s ]\nk=v\n", " s ", "k", "v"},
    {"TextAfterHeaderIgnored", "[s] trailing = x\nk=v\n", "s", "k", "v"},
    {"SectionNameToLastBracket", "[a]b] c\nk=v\n", "a]b", "k", "v"},
    {"RepeatedSectionContinues", "[s]\nk=1\n[t]\nk=2\n[s]\nj=3\n", "s", "k", "1"},
    {"RepeatedSectionAddsKeys", "[s]\nk=1\n[t]\nk=2\n[s]\nj=3\n", "s", "j", "3"},
    {"DuplicateKeyLastWins", "[s]\nk=1\nk=2\n[t]\n[s]\nk=3\n", "s", "k", "3"},
    {"KeyCaseKept", "[s]\nK=upper\nk=lower\n", "s", "K", "upper"},
    {"KeysBeforeFirstHeader", "k=v\n[s]\nk=w\n", "", "k", "v"},
    // Inline comments and enclosing quotes.
    {"InlineHashComment", "[s]\nk = v # note\n", "s", "k", "v"},
    {"InlineSemicolonComment", "[s]\nk = v;note\n", "s", "k", "v"},
    {"CommentRightAfterDelimiter", "[s]\nk =# note\n", "s", "k", ""},
    {"DoubleQuotedWithComment", "[s]\nk = \"My Stack\" # note\n", "s", "k", "My Stack"},
    {"DoubleQuotedCrLf", "[s]\r\nk = \"My Stack\"\r\n", "s", "k", "My Stack"},
    {"SingleQuoted", "[s]\nk = ' a b '\n", "s", "k", " a b "},
    {"HashInsideDoubleQuotes", "[s]\nk = \"a # b\"\n", "s", "k", "\"a"},
    {"SemicolonInsideSingleQuotes", "[s]\nk = 'a;b'\n", "s", "k", "'a"},
    {"QuoteElsewhereKept", "[s]\nk = \"a\"b\"\n", "s", "k", "\"a\"b\""},
    {"LoneQuote", "[s]\nk = \"\n", "s", "k", "\""},
    {"LoneQuoteCrLf", "[s]\r\nk = \"\r\n", "s", "k", "\""},
    {"EmptyQuotes", "[s]\nk = ''\n", "s", "k", ""},
    {"OnlyOuterPairRemoved", "[s]\nk = \"'a'\"\n", "s", "k", "'a'"},
    {"UnmatchedQuotesKept", "[s]\nk = \"a'\n", "s", "k", "\"a'"},
    {"TwoDoubleQuotes", "[s]\nk = \"\"\n", "s", "k", ""},
    // Triple-quoted and backquoted values.
    {"TripleQuotedVerbatim", "[s]\nk = \"\"\" a # b; c \"\"\" tail\n", "s", "k", " a # b; c "},
    {"TripleQuotedToLastClose", "[s]\nk = \"\"\"a\"\"\"b\"\"\"\n", "s", "k", "a\"\"\"b"},
    {"TripleQuotedEmpty", "[s]\nk = \"\"\"\"\"\"\n", "s", "k", ""},
    {"TripleQuotedMultiLine", "[s]\nk = \"\"\"first  \n  # second ;\n[t]\nthird\"\"\" # x\n", "s",
     "k", "first  \n  # second ;\n[t]\nthird"},
    {"TripleQuotedMultiLineCrLf", "[s]\r\nk = \"\"\"a\r\n b\r\nc\"\"\"\r\n", "s", "k", "a\n b\nc"},
    {"TripleQuotedAloneOpens", "[s]\nk = \"\"\"\nx\n\"\"\"\n", "s", "k", "\nx\n"},
    {"KeyAfterMultiLineValue", "[s]\nk = \"\"\"a\nb\"\"\"\nnext = 1\n", "s", "next", "1"},
    {"BackquotedVerbatim", "[s]\nk = `a=b#c;d`\n", "s", "k", "a=b#c;d"},
    {"BackquotedMultiLine", "[s]\nk = `a\n  b = 2\nc` d`\n", "s", "k", "a\n  b = 2\nc` d"},
    // Backslash continuation.
    {"Continuation", "[s]\nk = a \\\n   b \\\n c  \nnext = 1\n", "s", "k", "a b c"},
    {"ContinuationEndsAtEmptyLine", "[s]\nk = a\\\n  \nb = 2\n", "s", "k", "a"},
    {"KeyAfterEmptyLineOfContinuation", "[s]\nk = a\\\n\nb = 2\n", "s", "b", "2"},
    {"ContinuationKeepsCommentsAndQuotes", "[s]\nk = \"a # \\\n b\"\n", "s", "k", "\"a # b\""},
    {"ContinuationAppendsHeaderLine", "[s]\nk = a\\\n[t]\n", "s", "k", "a[t]"},
    {"ContinuationAtEndOfFile", "[s]\nk = a\\", "s", "k", "a"},
    {"ContinuationCrLf", "[s]\r\nk = a\\\r\n b\r\n", "s", "k", "ab"},
    {"DoubleBackslashContinues", "[s]\nk = a\\\\\nb\n", "s", "k", "a\\b"},
    {"EmptyLineAfterDoubleBackslash", "[s]\nk = a\\\\\n\nb = 2\n", "s", "k", "a\\"},
    {"LoneBackslash", "[s]\nk = \\\n\nb = 2\n", "s", "k", ""},
};

// Each row becomes a test of its own, such as Syntax/IniValueTest.ReadsValue/ColonDelimiter, which
// a filter can pick out. GoogleTest takes only letters, digits and underscores in that last part
// and refuses duplicates within a suite, so a new row needs a fresh name of this form.
INSTANTIATE_TEST_SUITE_P(Syntax, IniValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) {
                           return std::string(info.param.name);
                         });

// A row of this table runs twice, once through each TEST_P of IniErrorTest, so the reason is kept
// without any prefix and the tests put their own in front.
struct ErrorCase {
  const char* name;
  std::string text;
  int line;            // the line that the error names
  const char* reason;  // what it says is wrong there
};

class IniErrorTest : public testing::TestWithParam<ErrorCase> {};

// One bad line is enough to lose the file: rows such as HeaderWithoutBracket have sound lines
// before the fault, and still no file comes back. With a source name the message takes the form
// "./properties.ini:3: reason".
TEST_P(IniErrorTest, RejectsWholeFileNamingLineAndReason) {
  const ErrorCase& c = GetParam();
  const IniParseResult ini = IniFile::Parse(c.text, "./properties.ini");
  EXPECT_FALSE(ini.file.has_value());
  EXPECT_EQ(ini.error, "./properties.ini:" + std::to_string(c.line) + ": " + c.reason);
}

TEST_P(IniErrorTest, WithoutSourceTheLineAloneIsNamed) {
  const ErrorCase& c = GetParam();
  const IniParseResult ini = IniFile::Parse(c.text);
  EXPECT_FALSE(ini.file.has_value());
  EXPECT_EQ(ini.error, "line " + std::to_string(c.line) + ": " + c.reason);
}

// These reasons are shared by several rows, so a change of wording in the parser is followed here
// in one place. Raw strings spare the escapes for the double quotes inside two of them.
constexpr char kNoBracket[] = R"(section header without "]")";
constexpr char kNoDelimiter[] = R"(key line without "=" or ":")";
constexpr char kEmptyKey[] = "empty key name";
constexpr char kOpenKeyQuote[] = "key name quote is not closed";

const ErrorCase kErrorCases[] = {
    {"HeaderWithoutBracket", "[s]\nk=v\n[t\n", 3, kNoBracket},
    {"HeaderBracketOnly", "[", 1, kNoBracket},
    {"EmptySectionName", "k=v\n[]\n", 2, "empty section name"},
    {"EmptySectionNameCrLf", "\r\n[] x\r\n", 2, "empty section name"},
    {"NoDelimiter", "[s]\nkey only\n", 2, kNoDelimiter},
    {"NoDelimiterCrLf", "[s]\r\nkey only\r\n", 2, kNoDelimiter},
    {"ClosingBracketLine", "]\n", 1, kNoDelimiter},
    {"NoDelimiterBeforeFirstHeader", "junk\n[s]\nk=v\n", 1, kNoDelimiter},
    {"EmptyKeyEquals", "[s]\n= v\n", 2, kEmptyKey},
    {"EmptyKeyColon", "[s]\n  : v\n", 2, kEmptyKey},
    {"EmptyQuotedKey", "[s]\n\"\" = v\n", 2, kEmptyKey},
    {"BlankQuotedKey", "[s]\n`  ` = v\n", 2, kEmptyKey},
    {"UnclosedKeyQuote", "[s]\n\"abc = v\n", 2, kOpenKeyQuote},
    {"UnclosedTripleKeyQuote", "[s]\n\"\"\"abc\" = v\n", 2, kOpenKeyQuote},
    {"UnclosedBackquoteKey", "[s]\n`abc = v\n", 2, kOpenKeyQuote},
    {"NoDelimiterAfterQuotedKey", "[s]\n\"a=b\" v\n", 2, kNoDelimiter},
    {"UnclosedTripleQuotedValue", "[s]\nk = \"\"\"abc\nmore\n", 2,
     R"(quoted value of key "k" is not closed)"},
    {"UnclosedBackquotedValue", "[s]\nk = `abc\nmore", 2,
     R"(quoted value of key "k" is not closed)"},
    {"ErrorAfterContinuation", "[s]\nk = a\\\nb\nbad\n", 4, kNoDelimiter},
    {"ErrorAfterMultiLineValue", "[s]\nk = `a\nb`\nbad\n", 4, kNoDelimiter},
};

INSTANTIATE_TEST_SUITE_P(Syntax, IniErrorTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                           return std::string(info.param.name);
                         });

// The two optionals exclude each other, so callers may test either one. The sound text is parsed
// as well, since a parser that always failed would pass the first half.
TEST(IniParseTest, EitherTheFileOrTheError) {
  const IniParseResult broken = IniFile::Parse("[s\n");
  EXPECT_FALSE(broken.file.has_value());
  EXPECT_TRUE(broken.error.has_value());
  const IniParseResult good = IniFile::Parse("[s]\nk=v\n");
  EXPECT_TRUE(good.file.has_value());
  EXPECT_EQ(good.error, std::nullopt);
}

// An empty text is a valid file. The missing section shows up only at lookup, as a null pointer
// and not as a parse error.
TEST(IniParseTest, EmptyFileHasNoSections) {
  const IniParseResult ini = IniFile::Parse("");
  ASSERT_TRUE(ini.file.has_value());
  EXPECT_EQ(ini.file->Section("General").section, nullptr);
}

// Section names match exactly. "General" finds neither "general", which differs in case, nor "
// General ", whose blanks inside the brackets are part of the name.
TEST(IniLookupTest, MissingSectionMessage) {
  const IniParseResult ini = IniFile::Parse("[general]\nk=v\n[ General ]\nk=v\n");
  ASSERT_TRUE(ini.file.has_value());
  const IniSectionResult upper = ini.file->Section("General");
  EXPECT_EQ(upper.section, nullptr);
  EXPECT_EQ(upper.error, "section 'General' does not exist");
  const IniSectionResult lower = ini.file->Section("general");
  // The pointer is dereferenced below, so a null one has to end the test here.
  ASSERT_NE(lower.section, nullptr);
  EXPECT_EQ(lower.error, std::nullopt);
  // The section found is the one named exactly so, as its own messages tell.
  EXPECT_EQ(lower.section->Value("absent").error,
            "error when getting key of section 'general': key 'absent' not exists");
}

TEST(IniLookupTest, MissingKeyMessage) {
  // The lower-case key stands before the first header and so belongs to the section named "". The
  // one in General differs from it in case alone, and neither may answer for the other.
  const IniParseResult ini = IniFile::Parse("base_stack_key = k\n[General]\nBase_Stack_Key = K\n");
  ASSERT_TRUE(ini.file.has_value());
  const IniSection* general = ini.file->Section("General").section;
  ASSERT_NE(general, nullptr);
  const IniValueResult missing = general->Value("base_stack_key");
  // A miss leaves the value empty, just as a key written with nothing after the delimiter does.
  // Only the error tells the two apart, so callers must look at it first.
  EXPECT_EQ(missing.value, "");
  EXPECT_EQ(missing.error,
            "error when getting key of section 'General': key 'base_stack_key' not exists");
  const IniValueResult found = general->Value("Base_Stack_Key");
  EXPECT_EQ(found.value, "K");
  EXPECT_EQ(found.error, std::nullopt);
}

// The section named "" is no fallback: "a", set before the first header, is not found through "s".
// Nor does a section see the keys of the one before or after it.
TEST(IniLookupTest, KeysStayInTheirSection) {
  const IniParseResult ini = IniFile::Parse("a=0\n[s]\nb=1\n[t]\nc=2\n");
  ASSERT_TRUE(ini.file.has_value());
  // The result objects are temporaries that end with these statements, while the pointers are used
  // further down. They have to refer to sections that live on with ini.
  const IniSection* s = ini.file->Section("s").section;
  const IniSection* t = ini.file->Section("t").section;
  ASSERT_NE(s, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(s->Value("a").error.has_value());
  EXPECT_TRUE(s->Value("c").error.has_value());
  EXPECT_TRUE(t->Value("b").error.has_value());
  EXPECT_EQ(t->Value("c").value, "2");
}

TEST(IniLookupTest, ContinuedLinesAreNotParsedAgain) {
  // The header line is swallowed by the continuation, so no section "t" comes into being.
  const IniParseResult ini = IniFile::Parse("[s]\nk = a\\\n[t]\nj = 1\n");
  ASSERT_TRUE(ini.file.has_value());
  EXPECT_EQ(ini.file->Section("t").section, nullptr);
  const IniSection* s = ini.file->Section("s").section;
  ASSERT_NE(s, nullptr);
  // With no header read at "[t]", the current section is still "s", so j lands there. The value of
  // k is "a[t]", as the ContinuationAppendsHeaderLine row checks.
  EXPECT_EQ(s->Value("j").value, "1");
}

// A malformed text and the line, counted from 1, that its fault must name. The reason is not
// listed, because the test compares the two forms the parser gives with each other.
struct FaultCase {
  const char* name;
  std::string text;
  int line;
};

class IniFaultTest : public testing::TestWithParam<FaultCase> {};

// The fault names the line apart from the reason, and the reason is the one the text form gives.
TEST_P(IniFaultTest, SplitsLineFromReason) {
  const IniParseResult ini = IniFile::Parse(GetParam().text);
  EXPECT_FALSE(ini.file.has_value());
  const IniFault& fault = ini.fault;
  EXPECT_EQ(fault.line, GetParam().line);
  ASSERT_TRUE(ini.error.has_value());
  EXPECT_FALSE(fault.reason.empty());
  // Guards against a reason that already carries the prefix. Both forms would then repeat it, and
  // the comparison below alone would not notice.
  EXPECT_FALSE(fault.reason.starts_with("line"));
  EXPECT_EQ(*ini.error, "line " + std::to_string(GetParam().line) + ": " + fault.reason);
}

INSTANTIATE_TEST_SUITE_P(Syntax, IniFaultTest,
                         testing::Values(FaultCase{"Header", "[s]\nk=v\n[t\n", 3},
                                         FaultCase{"NoDelimiter", "key only\n", 1},
                                         FaultCase{"UnclosedValue",
                                                   "\n\n\n\n\n\n\n\n\n[s]\nk = `a\n", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFaultTest, WellFormedFileLeavesFaultAlone) {
  const IniParseResult ini = IniFile::Parse("[s]\nk=v\n");
  ASSERT_TRUE(ini.file.has_value());
  EXPECT_EQ(ini.error, std::nullopt);
  EXPECT_EQ(ini.fault.line, 0);
  EXPECT_TRUE(ini.fault.reason.empty());
}

}  // namespace
}  // namespace vhtool
