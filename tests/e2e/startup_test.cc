// How vhtool starts: the configuration files it needs, the way each missing piece is reported, the
// terminal and locale it refuses, and what a faulty menu definition still lets the user see.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "detached_run.h"
#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// How an xterm-like terminal is told to enter and to leave its alternate screen.
constexpr std::string_view kEnterAltScreen = "\x1b[?1049h";

constexpr std::string_view kSmallMenu = R"([{"Title": "Disk usage"}, {"Title": "Network"}])";

// The row where the first entry of the root menu lands: title, blank, four banner rows, blank, the
// welcome sentence wrapped over two rows, blank.
constexpr int kFirstEntryRow = 10;

// Start-up tests that end on a page of the tool: one run in a ToolTest, each page compared whole as
// the user sees it.
class StartupPageTest : public ToolTest {};

size_t Count(std::string_view haystack, std::string_view needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Failures before the screen is taken over: one line on standard output (and a second one that
// tells what is wrong with the file, where there is more to tell), status 1, no screen.

struct PropertiesFailure {
  const char* name;
  // nullptr: no properties file at all.
  const char* properties;
  const char* line;
  const char* reason = nullptr;  // the second line, if any
};

class PropertiesFailureTest : public testing::TestWithParam<PropertiesFailure> {};

TEST_P(PropertiesFailureTest, PrintsItsLinesAndEndsWithStatusOneWithoutTakingTheScreen) {
  const PropertiesFailure& c = GetParam();
  Fixture fixture;
  if (c.properties != nullptr) fixture.WriteProperties(c.properties);
  fixture.WriteConfig(kSmallMenu);
  SessionOptions options = ToolOptions(fixture);
  // Wide enough for the longest line to stay on one row.
  options.cols = 160;

  TerminalSession session(options);
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();

  // Exactly these lines: no other report, and no screen set-up bytes before them.
  std::string expected = std::string(c.line) + "\r\n";
  if (c.reason != nullptr) expected += std::string(c.reason) + "\r\n";
  EXPECT_EQ(session.Output(), expected);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.Find(c.line), (Position{0, 0})) << session.Screen();
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, PropertiesFailureTest,
    testing::Values(
        PropertiesFailure{"NoPropertiesFile", nullptr,
                          "could not find properties file ./properties.ini",
                          "not found at /opt/vorlund/properties.ini nor at ./properties.ini"},
        PropertiesFailure{"UnreadableSyntax",
                          "[General]\nbase_stack_name = Demo\nbase_stack_key = k\nno delimiter\n",
                          "could not find properties file ./properties.ini",
                          R"(./properties.ini:4: key line without "=" or ":")"},
        PropertiesFailure{"HeaderWithoutClosingBracket",
                          "[General\nbase_stack_name = Demo\nbase_stack_key = k\n",
                          "could not find properties file ./properties.ini",
                          R"(./properties.ini:1: section header without "]")"},
        PropertiesFailure{"LaterHeaderWithoutClosingBracket",
                          "[General]\nbase_stack_name = Demo\n[Other\nbase_stack_key = k\n",
                          "could not find properties file ./properties.ini",
                          R"(./properties.ini:3: section header without "]")"},
        PropertiesFailure{
            "QuotedValueNotClosed", "[General]\nbase_stack_name = `Demo\nbase_stack_key = k\n",
            "could not find properties file ./properties.ini",
            R"(./properties.ini:2: quoted value of key "base_stack_name" is not closed)"},
        PropertiesFailure{"NoGeneralSection",
                          "[Other]\nbase_stack_name = Demo\nbase_stack_key = k\n",
                          "error parsing ini file section 'General' does not exist"},
        PropertiesFailure{"KeysBeforeAnySection", "base_stack_name = Demo\nbase_stack_key = k\n",
                          "error parsing ini file section 'General' does not exist"},
        PropertiesFailure{"LowerCaseSectionName",
                          "[general]\nbase_stack_name = Demo\nbase_stack_key = k\n",
                          "error parsing ini file section 'General' does not exist"},
        PropertiesFailure{"NoStackKey", "[General]\nbase_stack_name = Demo\n",
                          "error parsing base stack error when getting key of section 'General': "
                          "key 'base_stack_key' not exists"},
        PropertiesFailure{"NeitherKey", "[General]\nsomething_else = 1\n",
                          "error parsing base stack error when getting key of section 'General': "
                          "key 'base_stack_key' not exists"},
        PropertiesFailure{"NoStackName", "[General]\nbase_stack_key = k\n",
                          "error parsing base stack name error when getting key of section "
                          "'General': key 'base_stack_name' not exists"},
        PropertiesFailure{"StackNameInAnotherSection",
                          "[Other]\nbase_stack_name = Demo\n[General]\nbase_stack_key = k\n",
                          "error parsing base stack name error when getting key of section "
                          "'General': key 'base_stack_name' not exists"},
        PropertiesFailure{"UnknownAuditTarget",
                          "[General]\nbase_stack_name = Demo\nbase_stack_key = k\naudit = file\n",
                          "error parsing audit error when getting key of section 'General': key "
                          "'audit' has value 'file', not 'syslog'"}),
    [](const testing::TestParamInfo<PropertiesFailure>& info) { return info.param.name; });

// Paths that name something other than a file of sensible size: the tool must neither wait for a
// FIFO's writer nor read a device without end.
struct SpecialFile {
  const char* name;
  void (*make)(const std::string& path);
  const char* reason;
};

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }
void LinkToDevZero(const std::string& path) {
  ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
}
void MakeDirectory(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; }
// One byte more than is read, without writing all of it: the file is sparse.
void MakeHugeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(ftruncate(fd, 16 * 1024 * 1024 + 1), 0);
  close(fd);
}

const SpecialFile kSpecialFiles[] = {
    {"Fifo", MakeFifo, "not a regular file"},
    {"LinkToDevZero", LinkToDevZero, "not a regular file"},
    {"Directory", MakeDirectory, "not a regular file"},
    {"LargerThan16MiB", MakeHugeFile, "larger than 16 MiB"},
};

std::string SpecialFileName(const testing::TestParamInfo<SpecialFile>& info) {
  return info.param.name;
}

class SpecialPropertiesFileTest : public testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialPropertiesFileTest, IsRefusedWithItsReasonAndStatusOne) {
  Fixture fixture;
  fixture.WriteConfig(kSmallMenu);
  ASSERT_NO_FATAL_FAILURE(GetParam().make(fixture.Path("properties.ini")));

  TerminalSession session(ToolOptions(fixture));
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();
  EXPECT_EQ(session.Output(),
            "could not find properties file ./properties.ini\r\n./properties.ini: " +
                std::string(GetParam().reason) + "\r\n");
  EXPECT_FALSE(session.AltScreen());
}

INSTANTIATE_TEST_SUITE_P(StartupTest, SpecialPropertiesFileTest, testing::ValuesIn(kSpecialFiles),
                         SpecialFileName);

class SpecialMenuFileTest : public testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialMenuFileTest, IsRefusedWithItsReasonAfterTheScreenAndStatusOne) {
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteFile("vhtool/placeholder", "");
  ASSERT_NO_FATAL_FAILURE(GetParam().make(fixture.Path("vhtool/vhtool.json")));

  TerminalSession session(ToolOptions(fixture));
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();
  const std::string lines =
      "could not find vhtool.json file ./vhtool/vhtool.json\r\n"
      "./vhtool/vhtool.json: " +
      std::string(GetParam().reason) + "\r\n";
  const std::string& out = session.Output();
  EXPECT_TRUE(out.ends_with(lines)) << out;
  EXPECT_LT(out.rfind(kLeaveAltScreen), out.find(lines)) << out;
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(StartupTest, SpecialMenuFileTest, testing::ValuesIn(kSpecialFiles),
                         SpecialFileName);

// A menu definition with more entries and arguments than vhtool holds is refused as a file too
// large to read is: after the screen, with the reason on a second line, status 1.
TEST(StartupTest, MenuWithTooManyEntriesIsRefusedWithItsReason) {
  Fixture fixture;
  fixture.WriteProperties();
  std::string menu = R"([{"Title": "Exit", "Exit": true})";
  for (int i = 0; i < 500000; ++i) menu += R"(,{"Exit":true})";
  fixture.WriteConfig(menu + "]");

  SessionOptions options = ToolOptions(fixture);
  options.cols = 120;
  TerminalSession session(options);
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();
  const std::string lines =
      "could not find vhtool.json file ./vhtool/vhtool.json\r\n"
      "./vhtool/vhtool.json: more than 500000 entries and arguments\r\n";
  const std::string& out = session.Output();
  EXPECT_TRUE(out.ends_with(lines)) << out;
  EXPECT_LT(out.rfind(kLeaveAltScreen), out.find(lines)) << out;
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
}

TEST(StartupTest, MissingMenuDefinitionIsReportedAfterTheTerminalIsRestored) {
  Fixture fixture;
  fixture.WriteProperties();

  TerminalSession session(ToolOptions(fixture));
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();

  const std::string line = "could not find vhtool.json file ./vhtool/vhtool.json";
  const std::string where =
      "not found at /opt/vorlund/vhtool/vhtool.json nor at ./vhtool/vhtool.json";
  const std::string& out = session.Output();
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(Count(out, line), 1u) << out;
  EXPECT_TRUE(out.ends_with(line + "\r\n" + where + "\r\n")) << out;
  // The screen was taken and given back before the line, so the user can still read it.
  size_t left = out.rfind(kLeaveAltScreen);
  ASSERT_NE(left, std::string::npos) << out;
  EXPECT_LT(left, out.find(line));
  EXPECT_TRUE(session.Contains(line)) << session.Screen();
  EXPECT_EQ(out.find("Frequently Run Commands"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------------------------
// Terminals and locales the tool cannot work with: the reason on standard error, status 1.

struct EnvironmentFailure {
  const char* name;
  const char* variable;
  const char* value;
  const char* line;
};

class EnvironmentFailureTest : public testing::TestWithParam<EnvironmentFailure> {};

TEST_P(EnvironmentFailureTest, NamesTheReasonAndEndsWithStatusOne) {
  const EnvironmentFailure& c = GetParam();
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(kSmallMenu);
  SessionOptions options = ToolOptions(fixture);
  options.env[c.variable] = c.value;

  TerminalSession session(options);
  ASSERT_EQ(session.WaitForExit(), 1) << session.Output();
  // Nothing of the screen was drawn and nothing was taken over.
  EXPECT_EQ(session.Output(), std::string(c.line) + "\r\n");
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, EnvironmentFailureTest,
    testing::Values(EnvironmentFailure{"UnknownTerm", "TERM", "no-such-terminal",
                                       "terminal entry not found"},
                    EnvironmentFailure{"EmptyTerm", "TERM", "", "terminal entry not found"},
                    // No cursor addressing: every row would run into the next.
                    EnvironmentFailure{"DumbTerm", "TERM", "dumb",
                                       "terminal type dumb cannot address the cursor"},
                    EnvironmentFailure{"GlassTtyWithoutCursorMotion", "TERM", "glasstty",
                                       "terminal type glasstty cannot address the cursor"},
                    EnvironmentFailure{"HardCopyTerm", "TERM", "la120",
                                       "terminal type la120 cannot address the cursor"},
                    EnvironmentFailure{"UnknownCharsetInLang", "LANG", "xx_XX.FOO-9",
                                       "character set not supported"},
                    EnvironmentFailure{"UnknownCharsetInLcAll", "LC_ALL", "de_DE.NOPE",
                                       "character set not supported"},
                    EnvironmentFailure{"UnknownCharsetInLcCtype", "LC_CTYPE", "fr_FR.BOGUS",
                                       "character set not supported"}),
    [](const testing::TestParamInfo<EnvironmentFailure>& info) { return info.param.name; });

// Started without a terminal, as from a script, a service or `setsid vhtool </dev/null >out`: the
// reason on standard error, status 1, and not one byte of screen codes on standard output.
struct NoTerminal {
  const char* name;
  Stream input;
  Stream output;
  const char* line;
};

class NoTerminalTest : public testing::TestWithParam<NoTerminal> {};

TEST_P(NoTerminalTest, NamesTheReasonOnStandardErrorAndEndsWithStatusOne) {
  const NoTerminal& c = GetParam();
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(kSmallMenu);

  const DetachedRun run = RunDetached(ToolOptions(fixture), c.input, c.output, fixture.Dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(c.line) + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.terminal, "");
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, NoTerminalTest,
    testing::Values(NoTerminal{"InputFromNullOutputToFile", Stream::kNull, Stream::kFile,
                               "standard input is not a terminal"},
                    NoTerminal{"InputFromNullOutputToTerminal", Stream::kNull, Stream::kTerminal,
                               "standard input is not a terminal"},
                    NoTerminal{"OutputToFile", Stream::kTerminal, Stream::kFile,
                               "standard output is not a terminal"},
                    NoTerminal{"OutputToNull", Stream::kTerminal, Stream::kNull,
                               "standard output is not a terminal"},
                    NoTerminal{"TerminalThatIsNotTheControllingOne", Stream::kTerminal,
                               Stream::kTerminal, "no controlling terminal"}),
    [](const testing::TestParamInfo<NoTerminal>& info) { return info.param.name; });

// A broken properties file is still reported first, on standard output, before the screen is
// looked for.
TEST(StartupTest, PropertiesFailureComesBeforeTheMissingTerminal) {
  Fixture fixture;
  fixture.WriteConfig(kSmallMenu);

  const DetachedRun run =
      RunDetached(ToolOptions(fixture), Stream::kNull, Stream::kFile, fixture.Dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "could not find properties file ./properties.ini\n"
            "not found at /opt/vorlund/properties.ini nor at ./properties.ini\n");
  EXPECT_EQ(run.err, "");
}

// With no locale variable at all nothing names a character set, which means UTF-8: accented,
// symbol and wide characters are drawn as themselves in their columns, and the input block shows.
TEST_F(StartupPageTest, NoLocaleVariablesMeanUtf8) {
  SessionOptions options = ToolOptions(fixture_);
  options.env.erase("LANG");
  ASSERT_EQ(options.env.count("LC_ALL") + options.env.count("LC_CTYPE"), 0u);
  StartTool(R"([{"Title": "Café – naïve § ▶ 日本", "Args": [{"Name": "--to"}]}])", options);
  TerminalSession& session = s();

  const std::string page = RootMenuPage({"  Café – naïve § ▶ 日本"});
  ASSERT_EQ(WaitForScreen(session, page), page);
  // 21 columns of the entry and the blank after it: the two CJK characters take two each.
  const std::vector<std::pair<std::string, int>> cells = {
      {"C", 1}, {"a", 1}, {"f", 1}, {"é", 1},  {" ", 1},  {"–", 1}, {" ", 1},
      {"n", 1}, {"a", 1}, {"ï", 1}, {"v", 1},  {"e", 1},  {" ", 1}, {"§", 1},
      {" ", 1}, {"▶", 1}, {" ", 1}, {"日", 2}, {"本", 2}, {" ", 1}};
  int x = 2;
  for (const auto& [text, width] : cells) {
    SCOPED_TRACE("column " + std::to_string(x));
    EXPECT_EQ(session.At(x, kFirstEntryRow).text, text);
    EXPECT_EQ(session.At(x, kFirstEntryRow).width, width);
    x += width;
  }

  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitFor([&] { return session.Contains(kBlock); })) << session.Screen();
  const std::optional<Position> block = session.Find(kBlock);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->x, 2);
  EXPECT_TRUE(InputPositionAt(session, 2, block->y));
}

// Locales the tool does accept, among them one whose LANG alone would be refused.
struct AcceptedLocale {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
};

class AcceptedLocaleTest : public ToolTest, public testing::WithParamInterface<AcceptedLocale> {};

TEST_P(AcceptedLocaleTest, StartsAndShowsTheMenu) {
  SessionOptions options = ToolOptions(fixture_);
  for (const auto& [key, value] : GetParam().env) options.env[key] = value;
  StartTool(kSmallMenu, options);
  TerminalSession& session = s();

  const std::string page = RootMenuPage({"  Disk usage", "  Network"});
  EXPECT_EQ(WaitForScreen(session, page), page);
  session.Press(Key::kEscape);
  EXPECT_EQ(session.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, AcceptedLocaleTest,
    testing::Values(AcceptedLocale{"Posix", {{"LANG", "POSIX"}}},
                    AcceptedLocale{"PlainC", {{"LANG", "C"}}},
                    AcceptedLocale{"Latin1", {{"LANG", "de_DE.ISO-8859-1"}}},
                    AcceptedLocale{"LcAllOverridesAnUnknownLang",
                                   {{"LANG", "xx_XX.FOO-9"}, {"LC_ALL", "C.UTF-8"}}},
                    AcceptedLocale{"EmptyLang", {{"LANG", ""}}}),
    [](const testing::TestParamInfo<AcceptedLocale>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// What the properties file may look like and still name the stack.

struct StackName {
  const char* name;
  const char* properties;
  const char* title;
};

class StackNameTest : public ToolTest, public testing::WithParamInterface<StackName> {};

TEST_P(StackNameTest, TitleOfTheRootMenu) {
  const StackName& c = GetParam();
  fixture_.WriteProperties(c.properties);
  fixture_.WriteConfig(kSmallMenu);
  session_ = std::make_unique<TerminalSession>(ToolOptions(fixture_));

  const std::string page = RootMenuPage({"  Disk usage", "  Network"}, c.title);
  EXPECT_EQ(WaitForScreen(s(), page), page);
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, StackNameTest,
    testing::Values(
        StackName{"Plain", "[General]\nbase_stack_name = Web Farm\nbase_stack_key = k\n",
                  "Web Farm Frequently Run Commands"},
        StackName{"ColonDelimiter", "[General]\nbase_stack_name: Web Farm\nbase_stack_key: k\n",
                  "Web Farm Frequently Run Commands"},
        StackName{"CarriageReturns",
                  "[General]\r\nbase_stack_name = Web Farm\r\nbase_stack_key = k\r\n",
                  "Web Farm Frequently Run Commands"},
        StackName{
            "QuotedWithInlineComment",
            "[General]\nbase_stack_name = \"Web Farm\" # the public one\nbase_stack_key = k\n",
            "Web Farm Frequently Run Commands"},
        StackName{"CommentsAndOtherSections",
                  "; made by hand\n[Other]\nbase_stack_name = Wrong\n[General]\n# the name\n"
                  "base_stack_key = k\nbase_stack_name = Right\n",
                  "Right Frequently Run Commands"},
        StackName{"CommentCharacterInsideQuotes",
                  "[General]\nbase_stack_name = \"Web # Farm\"\nbase_stack_key = k\n",
                  "\"Web Frequently Run Commands"},
        StackName{"SingleQuotes", "[General]\nbase_stack_name = 'Web Farm'\nbase_stack_key = k\n",
                  "Web Farm Frequently Run Commands"},
        StackName{"TripleQuotesKeepEverything",
                  "[General]\nbase_stack_name = \"\"\"Web # Farm\"\"\"\nbase_stack_key = k\n",
                  "Web # Farm Frequently Run Commands"},
        StackName{"BackslashContinuation",
                  "[General]\nbase_stack_name = Web \\\n    Farm\nbase_stack_key = k\n",
                  "Web Farm Frequently Run Commands"},
        StackName{"ByteOrderMarkAndIndentation",
                  "\xEF\xBB\xBF[General]\n\tbase_stack_name = Web Farm\n  base_stack_key = k\n",
                  "Web Farm Frequently Run Commands"},
        StackName{"RepeatedKeyAndSection",
                  "[General]\nbase_stack_name = Old\n[Other]\nx = 1\n[General]\n"
                  "base_stack_name = New\nbase_stack_key = k\n",
                  "New Frequently Run Commands"},
        StackName{"Empty", "[General]\nbase_stack_name =\nbase_stack_key = k\n",
                  " Frequently Run Commands"}),
    [](const testing::TestParamInfo<StackName>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Faulty menu definitions: the root page still comes up, with the problem on a row above the
// entries (in their place when there are none), and the "error:" line is printed once more after
// the screen is given back, where it stays readable.

// The problem's rows, from the first entry row on, are in the style of the page's text, not
// highlighted.
void ExpectProblemStyle(const TerminalSession& session, const std::string& problem) {
  const int rows = static_cast<int>(ProblemRows(problem).size());
  for (int y = kFirstEntryRow; y < kFirstEntryRow + rows; ++y) {
    EXPECT_EQ(session.At(2, y).bg, session.At(2, 2).bg) << "row " << y;
  }
}

// Asserts that the last thing written, after the screen was left, is the one line of the problem.
void ExpectErrorLineAfterTheScreen(const TerminalSession& session, const std::string& problem) {
  const std::string& out = session.Output();
  const std::string line = "error: " + problem + "\r\n";
  size_t left = out.rfind(kLeaveAltScreen);
  ASSERT_NE(left, std::string::npos) << out;
  EXPECT_LT(out.find(kEnterAltScreen), left) << out;
  EXPECT_TRUE(out.ends_with(line)) << out;
  EXPECT_LT(left, out.size() - line.size()) << out;
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.Contains(line.substr(0, 40))) << session.Screen();
}

struct MalformedMenu {
  const char* name;
  const char* json;
  const char* problem;
};

class MalformedMenuTest : public ToolTest, public testing::WithParamInterface<MalformedMenu> {};

TEST_P(MalformedMenuTest, ShowsTheProblemInPlaceOfTheEntriesAndReportsAtTheEnd) {
  const std::string problem = std::string("./vhtool/vhtool.json") + GetParam().problem;
  StartTool(GetParam().json);
  TerminalSession& session = s();

  // No entry at all, not even those before the fault: below the problem the page is empty. The
  // page is never drawn before the problem is known, so no frame is without it.
  const std::string page = RootMenuPage(ProblemRows(problem));
  ASSERT_EQ(WaitForScreen(session, page), page);
  ExpectProblemStyle(session, problem);
  // Nothing to move to: the keys leave the page as it is.
  const std::string before = session.Screen();
  session.Press(Key::kDown);
  session.Press(Key::kEnter);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(session));
  ASSERT_EQ(WaitForScreen(session, page), page);
  EXPECT_EQ(session.Screen(), before);

  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();
  ExpectErrorLineAfterTheScreen(session, problem);
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, MalformedMenuTest,
    testing::Values(
        MalformedMenu{"Truncated", R"([{"Title": "Disk usage"}, {"Title": "Net)",
                      ":1:41: syntax error while parsing value - invalid string: missing closing "
                      "quote; last read: '\"Net'"},
        MalformedMenu{"MissingComma", R"([{"Title": "Disk usage"} {"Title": "Net"}])",
                      ":1:26: syntax error while parsing array - unexpected '{'; expected ']'"},
        MalformedMenu{"EmptyFile", "",
                      ":1:1: syntax error while parsing value - unexpected end of input; expected "
                      "'[', '{', or a literal"},
        MalformedMenu{"ByteOrderMark", "\xEF\xBB\xBF[{\"Title\": \"Disk usage\"}]",
                      ":1:1: syntax error: the file begins with a byte-order mark"},
        MalformedMenu{"TopLevelObject", R"({"Title": "Disk usage"})",
                      ": top level: expected an array of entries, found an object"}),
    [](const testing::TestParamInfo<MalformedMenu>& info) { return info.param.name; });

TEST_F(StartupPageTest, TopLevelNullGivesAnEmptyMenuWithoutReport) {
  StartTool("null");
  TerminalSession& session = s();

  const std::string page = RootMenuPage({});
  EXPECT_EQ(WaitForScreen(session, page), page);
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.Output().find("error"), std::string::npos) << session.Output();
}

TEST_F(StartupPageTest, ValueOfTheWrongKindKeepsEveryEntryBelowTheProblemAndIsReportedAtTheEnd) {
  // The two flags given as strings stay false: no toggle mark, not drawn disabled.
  StartTool(R"([
    {"Title": "Verbose output", "Optional": "yes"},
    {"Title": "Restart", "Disable": "true"},
    {"Title": 42},
    {"Title": "Network", "Status": "up"}
  ])");
  TerminalSession& session = s();
  const std::string problem =
      "./vhtool/vhtool.json: [0].Optional: expected true or false, found a string";

  std::vector<std::string> rows = ProblemRows(problem);
  ASSERT_EQ(rows.size(), 2u);
  const int first = kFirstEntryRow + 2;
  // A number is no title: the entry is there with an empty one.
  for (const char* row : {"  Verbose output", "  Restart", "", "  Network [up]"}) {
    rows.emplace_back(row);
  }
  const std::string page = RootMenuPage(rows);
  ASSERT_EQ(WaitForScreen(session, page), page);
  ExpectProblemStyle(session, problem);
  EXPECT_EQ(HighlightedRows(session), (std::vector<int>{0, first}));
  Cell restart = session.At(2, first + 1);
  EXPECT_EQ(restart.fg, 15);
  EXPECT_TRUE(restart.bold);

  // The cursor reaches all four entries: Down three times lands on the last one, and the problem
  // stays where it is.
  for (int i = 0; i < 3; ++i) session.Press(Key::kDown);
  ASSERT_TRUE(session.WaitFor([&] { return session.At(2, first + 3).bg == 15; }))
      << session.Screen();
  EXPECT_EQ(WaitForScreen(session, page), page);
  ExpectProblemStyle(session, problem);

  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();
  ExpectErrorLineAfterTheScreen(session, problem);
}

TEST_F(StartupPageTest, TheProblemStaysOnTheRootPageOnly) {
  StartTool(R"([{"Title": "Tools", "SubOptions": [{"Title": "Inner"}]}, {"Title": 1}])");
  TerminalSession& session = s();
  const std::string problem = "./vhtool/vhtool.json: [1].Title: expected a string, found a number";

  // The entry with a number for its title is the empty row under "Tools".
  std::vector<std::string> rows = ProblemRows(problem);
  rows.insert(rows.end(), {"  Tools", ""});
  const std::string root = RootMenuPage(rows);
  ASSERT_EQ(WaitForScreen(session, root), root);

  session.Press(Key::kEnter);
  const std::string sub =
      PageText({"  Demo Frequently Run Commands > Tools", "", "  Inner"}, "  Press ESC to go back");
  EXPECT_EQ(WaitForScreen(session, sub), sub);

  session.Press(Key::kEscape);
  ASSERT_EQ(WaitForScreen(session, root), root);
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();
  ExpectErrorLineAfterTheScreen(session, problem);
}

TEST_F(StartupPageTest, UnknownKeysAreIgnoredWithoutReport) {
  StartTool(R"([{"Title": "Disk usage", "Colour": "red", "bufferOut": ["x"]}])");
  TerminalSession& session = s();

  const std::string page = RootMenuPage({"  Disk usage"});
  EXPECT_EQ(WaitForScreen(session, page), page);
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.Output().find("error"), std::string::npos) << session.Output();
}

TEST_F(StartupPageTest, OnlyTheFirstJsonValueIsRead) {
  StartTool(R"([{"Title": "Disk usage"}] [{"Title": "Ignored"}] trailing words)");
  TerminalSession& session = s();

  const std::string page = RootMenuPage({"  Disk usage"});
  EXPECT_EQ(WaitForScreen(session, page), page);
  session.Press(Key::kEscape);
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.Output().find("error"), std::string::npos) << session.Output();
}

TEST_F(StartupPageTest, ArgumentsOnTheCommandLineAreIgnored) {
  SessionOptions options = ToolOptions(fixture_);
  options.args = {"-h", "-v", "--versions", "extra"};
  StartTool(kSmallMenu, options);
  TerminalSession& session = s();

  const std::string page = RootMenuPage({"  Disk usage", "  Network"});
  EXPECT_EQ(WaitForScreen(session, page), page);
  session.Press(Key::kEscape);
  EXPECT_EQ(session.WaitForExit(), 0);
}

// ---------------------------------------------------------------------------------------------
// --version and --help: a text on standard output and status 0, before anything else and without
// the screen; no configuration file is needed for them.

struct ProgramOption {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  // Lines the output must hold, in this order.
  std::vector<std::string> lines;
  bool whole = false;  // the lines are the whole output
};

class ProgramOptionTest : public testing::TestWithParam<ProgramOption> {};

TEST_P(ProgramOptionTest, PrintsItsTextAndEndsWithStatusZeroWithoutTakingTheScreen) {
  const ProgramOption& c = GetParam();
  Fixture fixture;  // holds neither configuration file
  SessionOptions options = ToolOptions(fixture);
  options.program = c.program;
  options.args = c.args;
  TerminalSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0) << session.Output();

  const std::string& out = session.Output();
  EXPECT_FALSE(session.AltScreen());
  EXPECT_EQ(out.find(kEnterAltScreen), std::string::npos) << out;
  EXPECT_EQ(out.find("could not find"), std::string::npos) << out;
  size_t at = 0;
  std::string whole;
  for (const std::string& line : c.lines) {
    const size_t found = out.find(line + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found + line.size();
    whole += line + "\r\n";
  }
  if (c.whole) {
    EXPECT_EQ(out, whole);
  }
}

const std::string kVersion = VHTOOL_VERSION;

INSTANTIATE_TEST_SUITE_P(
    StartupTest, ProgramOptionTest,
    testing::Values(
        ProgramOption{"ToolVersion", VHTOOL_BINARY, {"--version"}, {"vhtool " + kVersion}, true},
        ProgramOption{"ToolVersionAmongOtherWords",
                      VHTOOL_BINARY,
                      {"x", "--version", "--help"},
                      {"vhtool " + kVersion},
                      true},
        ProgramOption{"ToolHelp",
                      VHTOOL_BINARY,
                      {"--help"},
                      {"usage: vhtool [--help | --version] [--menu FILE] [--properties FILE]",
                       "  --menu FILE        read the menu definition from FILE alone",
                       "  --properties FILE  read the properties file from FILE alone",
                       "  properties file:  /opt/vorlund/properties.ini, else ./properties.ini",
                       "  menu definition:  /opt/vorlund/vhtool/vhtool.json, else "
                       "./vhtool/vhtool.json",
                       "  drop-ins:         every *.json in vhtool.json.d/ beside the menu "
                       "definition",
                       "See vhtool(1), vhtool.json(5) and vhtool-check(1)."}},
        ProgramOption{
            "CheckVersion", VHTOOL_CHECK_BINARY, {"--version"}, {"vhtool-check " + kVersion}, true},
        ProgramOption{"CheckHelp",
                      VHTOOL_CHECK_BINARY,
                      {"--help"},
                      {"usage: vhtool-check [PROPERTIES [MENU]]",
                       "  PROPERTIES  the properties file; by default /opt/vorlund/properties.ini, "
                       "else ./properties.ini",
                       "  MENU        the menu definition; by default "
                       "/opt/vorlund/vhtool/vhtool.json, else ./vhtool/vhtool.json",
                       "              with the drop-ins (*.json) in vhtool.json.d/ beside it",
                       "Exit status: 0 nothing found, 1 problems found, 2 a file could not be "
                       "read or was",
                       "refused (or the arguments were wrong)."}}),
    [](const testing::TestParamInfo<ProgramOption>& info) { return info.param.name; });

}  // namespace
}  // namespace vhtool::e2e
