#include "config/stack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vhtool {
namespace {

namespace fs = std::filesystem;

constexpr char kFallbackProp[] = "./properties.ini";
constexpr char kFallbackVhtool[] = "./vhtool/vhtool.json";
constexpr char kGoodProperties[] = "[General]\nbase_stack_name = Atlas\nbase_stack_key = atlas-7\n";

// Gives each test its own empty directory and brings back the working directory afterwards, so
// that the relative fallback paths can be exercised.
class LoadStackTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vhtool-stack-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    dir_ = buffer.data();
    old_cwd_ = fs::current_path();
  }

  void TearDown() override {
    // Leave the directory before deleting it; otherwise the next SetUp would ask for a working
    // directory that is gone.
    fs::current_path(old_cwd_);
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
      // Gives back the owner bits that UnreadableDefaultIsKept takes away. The error_code overload
      // keeps a failed change from throwing.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
  }

  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }

  // Creates missing parent directories, so a name such as "vhtool/vhtool.json" works. The result
  // equals PathIn(name), so tests can compare it with the paths LoadStack leaves.
  std::string Write(const std::string& name, const std::string& content) const {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" and the byte order mark as given. The temporary stream closes at
    // the end of this statement, so the content is written before LoadStack opens the file.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Paths inside the test directory stand in for the fixed default paths.
  ConfigPaths DefaultsIn(const std::string& prop, const std::string& vhtool) const {
    ConfigPaths paths;
    paths.propFile = PathIn(prop);
    paths.vhtoolFile = PathIn(vhtool);
    return paths;
  }

  void EnterDir() const { fs::current_path(dir_); }

  fs::path dir_;
  fs::path old_cwd_;
};

TEST_F(LoadStackTest, ReadsNameAndKeyAtDefaultPaths) {
  ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
  const std::string prop = Write("properties.ini", kGoodProperties);
  const std::string vhtool = Write("vhtool.json", "[]");
  const LoadStackResult result = LoadStack(paths);
  ASSERT_TRUE(result.stack.has_value()) << result.error.value_or("");
  EXPECT_EQ(result.stack->Name, "Atlas");
  EXPECT_EQ(result.stack->Key, "atlas-7");
  EXPECT_EQ(result.error, std::nullopt);
  // Both defaults exist, so neither path may switch to its fallback.
  EXPECT_EQ(paths.propFile, prop);
  EXPECT_EQ(paths.vhtoolFile, vhtool);
}

TEST_F(LoadStackTest, ValuesAsTheReaderReturnsThem) {
  struct Case {
    const char* content;
    const char* name;
    const char* key;
  };
  // An empty value is accepted. Enclosing double quotes and a trailing comment are dropped, but "
  // #" cuts a value even inside double quotes, so the third name keeps only its opening quote and
  // My. A repeated section adds to the first and its later name wins, so b replaces a. A leading
  // byte order mark is skipped, ${x} is not expanded, and backquotes protect the = inside them.
  const Case cases[] = {
      {"[General]\nbase_stack_name =\nbase_stack_key = k\n", "", "k"},
      {"[General]\r\nbase_stack_name: \"My Stack\" # main\r\nbase_stack_key: k\r\n", "My Stack",
       "k"},
      {"[General]\nbase_stack_name = \"My # Stack\"\nbase_stack_key = \"k\"\n", "\"My", "k"},
      {"[General]\nbase_stack_name = a\n[Other]\nx = 1\n[General]\nbase_stack_key = k\n"
       "base_stack_name = b\n",
       "b", "k"},
      {"\xEF\xBB\xBF[General]\nbase_stack_key=${x}\nbase_stack_name=`N = 1`\n", "N = 1", "${x}"},
  };
  for (const Case& c : cases) {
    ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
    Write("properties.ini", c.content);
    const LoadStackResult result = LoadStack(paths);
    ASSERT_TRUE(result.stack.has_value()) << c.content << "\n" << result.error.value_or("");
    EXPECT_EQ(result.stack->Name, c.name) << c.content;
    EXPECT_EQ(result.stack->Key, c.key) << c.content;
  }
}

TEST_F(LoadStackTest, ReportsFirstFailingStep) {
  struct Case {
    const char* content;
    const char* message;      // "%p" stands for the properties path
    const char* reason = "";  // the same
  };
  // A syntax error wins even when key and name are both present: the broken line is the fourth,
  // hence "%p:4". After that the section is looked up, then the key, then the name, so an empty
  // [General] reports only the missing key. Matching is case-sensitive, which is why [general] and
  // Base_Stack_Name count as missing.
  const Case cases[] = {
      {"", "error parsing ini file section 'General' does not exist"},
      {"[general]\nbase_stack_name = a\nbase_stack_key = b\n",
       "error parsing ini file section 'General' does not exist"},
      {"base_stack_name = a\nbase_stack_key = b\n[Other]\n",
       "error parsing ini file section 'General' does not exist"},
      {"[General]\n",
       "error parsing base stack error when getting key of section 'General': key "
       "'base_stack_key' not exists"},
      {"[General]\nbase_stack_name = a\n",
       "error parsing base stack error when getting key of section 'General': key "
       "'base_stack_key' not exists"},
      {"[General]\nbase_stack_key = b\nBase_Stack_Name = a\n",
       "error parsing base stack name error when getting key of section 'General': key "
       "'base_stack_name' not exists"},
      {"[General]\nbase_stack_key = b\nbase_stack_name = a\nbroken line\n",
       "could not find properties file %p", R"(%p:4: key line without "=" or ":")"},
      {"[General\nbase_stack_key = b\n", "could not find properties file %p",
       R"(%p:1: section header without "]")"},
      {"[General]\nbase_stack_key = `b\nbase_stack_name = a\n", "could not find properties file %p",
       R"(%p:2: quoted value of key "base_stack_key" is not closed)"},
  };
  for (const Case& c : cases) {
    ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
    const std::string prop = Write("properties.ini", c.content);
    const LoadStackResult result = LoadStack(paths);
    auto withPath = [&](std::string text) {
      // Replaces only the first "%p", which is enough because no text in the table holds two.
      if (const auto at = text.find("%p"); at != std::string::npos) text.replace(at, 2, prop);
      return text;
    };
    EXPECT_FALSE(result.stack.has_value()) << c.content;
    const std::string reason = withPath(c.reason);
    // Syntax errors add the reason on a second line; for failed lookups the reason is empty and no
    // newline may follow the message.
    EXPECT_EQ(result.error, withPath(c.message) + (reason.empty() ? "" : "\n" + reason))
        << c.content;
    EXPECT_EQ(paths.propFile, prop);
  }
}

TEST_F(LoadStackTest, MissingDefaultsSwitchToFallbacks) {
  EnterDir();
  ConfigPaths paths = DefaultsIn("missing/properties.ini", "missing/vhtool.json");
  const LoadStackResult result = LoadStack(paths);
  EXPECT_FALSE(result.stack.has_value());
  // A file that is in neither place is told by the places looked at.
  EXPECT_EQ(result.error, "could not find properties file ./properties.ini\nnot found at " +
                              PathIn("missing/properties.ini") + " nor at ./properties.ini");
  EXPECT_EQ(paths.propFile, kFallbackProp);
  EXPECT_EQ(paths.vhtoolFile, kFallbackVhtool);
  EXPECT_EQ(paths.propFileNotFoundAt, PathIn("missing/properties.ini"));
  EXPECT_EQ(paths.vhtoolFileNotFoundAt, PathIn("missing/vhtool.json"));
  EXPECT_EQ(NotFoundInEitherPlace(paths.vhtoolFile, paths.vhtoolFileNotFoundAt),
            "not found at " + PathIn("missing/vhtool.json") + " nor at ./vhtool/vhtool.json");
}

TEST_F(LoadStackTest, PathThatExistsNamesNoSecondPlace) {
  ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
  Write("properties.ini", kGoodProperties);
  Write("vhtool.json", "[]");
  ASSERT_TRUE(LoadStack(paths).stack.has_value());
  EXPECT_EQ(paths.propFileNotFoundAt, "");
  EXPECT_EQ(NotFoundInEitherPlace(paths.vhtoolFile, paths.vhtoolFileNotFoundAt), std::nullopt);
}

TEST_F(LoadStackTest, AuditSetting) {
  struct Case {
    const char* line;  // appended to the General section
    bool toSystemLog;
    const char* error = nullptr;
  };
  const Case cases[] = {
      {"", false},
      {"audit = syslog\n", true},
      {"audit: \"syslog\" ; into the system log\n", true},
      {"Audit = file\n", false},  // another key: names are case-sensitive
      {"audit = file\n", false,
       "error parsing audit error when getting key of section 'General': key 'audit' has value "
       "'file', not 'syslog'"},
      {"audit = SYSLOG\n", false,
       "error parsing audit error when getting key of section 'General': key 'audit' has value "
       "'SYSLOG', not 'syslog'"},
      {"audit =\n", false,
       "error parsing audit error when getting key of section 'General': key 'audit' has value "
       "'', not 'syslog'"},
  };
  for (const Case& c : cases) {
    ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
    Write("properties.ini", std::string(kGoodProperties) + c.line);
    const LoadStackResult result = LoadStack(paths);
    if (c.error != nullptr) {
      EXPECT_FALSE(result.stack.has_value()) << c.line;
      EXPECT_EQ(result.error, c.error) << c.line;
      continue;
    }
    ASSERT_TRUE(result.stack.has_value()) << c.line << result.error.value_or("");
    EXPECT_EQ(result.stack->auditToSystemLog, c.toSystemLog) << c.line;
  }
}

TEST_F(LoadStackTest, UsesFallbackPropertiesFile) {
  EnterDir();
  Write("properties.ini", kGoodProperties);
  Write("vhtool/vhtool.json", "[]");
  ConfigPaths paths = DefaultsIn("missing/properties.ini", "missing/vhtool.json");
  const LoadStackResult result = LoadStack(paths);
  ASSERT_TRUE(result.stack.has_value()) << result.error.value_or("");
  EXPECT_EQ(result.stack->Name, "Atlas");
  EXPECT_EQ(paths.propFile, kFallbackProp);
  EXPECT_EQ(paths.vhtoolFile, kFallbackVhtool);
}

TEST_F(LoadStackTest, MenuFileSwitchesEvenWhenPropertiesFail) {
  EnterDir();
  Write("properties.ini", kGoodProperties);  // the fallback must not be tried
  // This default exists, so its syntax error is final, while the missing menu default still
  // switches on its own.
  const std::string prop = Write("default/properties.ini", "no delimiter\n");
  ConfigPaths paths = DefaultsIn("default/properties.ini", "default/vhtool.json");
  const LoadStackResult result = LoadStack(paths);
  EXPECT_FALSE(result.stack.has_value());
  EXPECT_EQ(result.error, "could not find properties file " + prop + "\n" + prop +
                              R"(:1: key line without "=" or ":")");
  EXPECT_EQ(paths.propFile, prop);
  EXPECT_EQ(paths.vhtoolFile, kFallbackVhtool);
}

TEST_F(LoadStackTest, DefaultThatExistsButCannotBeReadIsKept) {
  EnterDir();
  // A readable file at the fallback path exposes a wrong switch, since LoadStack would then return
  // a stack.
  Write("properties.ini", kGoodProperties);
  Write("plain", "not a directory");
  fs::create_directory(dir_ / "prop-dir");
  // A directory, and a path whose parent is a regular file (stat fails, but not with ENOENT).
  const std::pair<std::string, std::string> cases[] = {
      {"prop-dir", "not a regular file"},
      {"plain/properties.ini", "Not a directory"},
  };
  for (const auto& [name, reason] : cases) {
    // The menu path also runs through the regular file "plain", so it must stay unchanged too.
    ConfigPaths paths = DefaultsIn(name, "plain/vhtool.json");
    const LoadStackResult result = LoadStack(paths);
    EXPECT_FALSE(result.stack.has_value()) << name;
    EXPECT_EQ(result.error, "could not find properties file " + PathIn(name) + "\n" + PathIn(name) +
                                ": " + reason);
    EXPECT_EQ(paths.propFile, PathIn(name));
    EXPECT_EQ(paths.vhtoolFile, PathIn("plain/vhtool.json"));
  }
}

TEST_F(LoadStackTest, UnreadableDefaultIsKept) {
  const std::string prop = Write("properties.ini", kGoodProperties);
  ASSERT_EQ(chmod(prop.c_str(), 0), 0);
  // A user such as root can open the file despite mode 0, and then the failure under test cannot
  // occur.
  if (const int fd = open(prop.c_str(), O_RDONLY); fd >= 0) {
    close(fd);
    GTEST_SKIP() << "permissions are not enforced for this user";
  }
  ConfigPaths paths = DefaultsIn("properties.ini", "vhtool.json");
  const LoadStackResult result = LoadStack(paths);
  EXPECT_FALSE(result.stack.has_value());
  EXPECT_EQ(result.error,
            "could not find properties file " + prop + "\n" + prop + ": Permission denied");
  EXPECT_EQ(paths.propFile, prop);
}

}  // namespace
}  // namespace vhtool
