#include "widgets/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

struct PlainCase {
  const char* name;
  std::string text;
  std::string plain;
};

const std::vector<PlainCase>& Cases() {
  static const std::vector<PlainCase> cases = {
      {"plain text stays", "Executing ls -l /tmp...", "Executing ls -l /tmp..."},
      {"line feeds stay", "one\ntwo", "one\ntwo"},
      {"carriage returns go", "shown\rhidden", "shownhidden"},
      {"clipboard write", "a\x1b]52;c;aGVsbG8=\x07z", "az"},
      {"title ended by ST", "a\x1b]2;title\x1b\\z", "az"},
      {"screen clearing and colour", "a\x1b[2J\x1b[H\x1b[31mz", "az"},
      {"C1 control sequence",
       "a\xc2\x9b"
       "2Jz",
       "az"},
      {"C1 command string",
       "a\xc2\x9d"
       "0;t\xc2\x9cz",
       "az"},
      {"device control string", "a\x1bPq#0\x1b\\z", "az"},
      {"other controls", std::string("a\x08\x07\0z", 5), "az"},
      {"tab expands", "ab\tc", "ab      c"},
      {"invalid byte", "a\xffz", "a\xef\xbf\xbdz"},
      {"right-to-left override goes", "a\xe2\x80\xaez", "az"},
      {"zero-width space goes", "a\xe2\x80\x8bz", "az"},
      {"combining mark stays", "e\xcc\x81", "e\xcc\x81"},
      {"unicode text stays", "gr\xc3\xbc\xc3\x9f \xe4\xb8\xad", "gr\xc3\xbc\xc3\x9f \xe4\xb8\xad"},
  };
  return cases;
}

TEST(PlainTextTest, OnlyTextThatShowsIsLeft) {
  for (const PlainCase& c : Cases()) {
    EXPECT_EQ(PlainTerminalText(c.text, Widths{}), c.plain) << c.name;
  }
}

}  // namespace
}  // namespace vhtool
