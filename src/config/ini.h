#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error_value.h"

namespace vhtool {

// A key's value, or why there is none.
struct IniValueResult {
  std::string value;
  int line = 0;  // where the key's last assignment begins (1-based); 0 when there is none
  // "error when getting key of section '<section>': key '<key>' not exists"; `value` is then empty.
  ErrorValue error;
};

// One section of a properties file: its name and its keys with their values as read.
class IniSection {
 public:
  explicit IniSection(std::string name) : name_(std::move(name)) {}

  // The value of `key` as read.
  IniValueResult Value(std::string_view key) const;

  // The names of the keys given, in byte order.
  std::vector<std::string_view> Keys() const;

  // A later assignment to the same key replaces the earlier one; `line` is where it begins.
  void Set(std::string key, std::string value, int line) {
    keys_[std::move(key)] = {std::move(value), line};
  }

 private:
  struct Assignment {
    std::string value;
    int line = 0;
  };

  std::string name_;
  std::map<std::string, Assignment, std::less<>> keys_;
};

// A syntax fault of a properties file: the line it is on (1-based) and what is wrong there.
struct IniFault {
  int line = 0;
  std::string reason;
};

struct IniParseResult;

// The section a name asks for, or why there is none.
struct IniSectionResult {
  const IniSection* section = nullptr;
  ErrorValue error;  // "section '<name>' does not exist"; `section` is then null
};

// A parsed properties file. Names are compared with their letter case, and values are kept as
// read: references to other keys are not expanded.
class IniFile {
 public:
  // Parses the whole file, up to the first syntax fault anywhere; `source` names the file in the
  // error's text.
  static IniParseResult Parse(std::string_view bytes, std::string_view source = {});

  // The section `name`. Keys that come before the first section header belong to the section with
  // the empty name, which no header can name.
  IniSectionResult Section(std::string_view name) const;

 private:
  IniSection& SectionForWriting(std::string_view name);

  std::map<std::string, IniSection, std::less<>> sections_;
};

// A parsed properties file, or its first syntax fault.
struct IniParseResult {
  std::optional<IniFile> file;  // none when there is a fault
  // "SOURCE:LINE: reason", for example `./properties.ini:3: section header without "]"`; without
  // a source it begins "line LINE: ". The line is the one where the faulty key or header begins.
  ErrorValue error;
  // The same fault with its line apart from its reason, for a reader that points at the line.
  IniFault fault;
};

}  // namespace vhtool
