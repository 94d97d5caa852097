#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vhtool {

// One section of a properties file: its name and its keys with their values as read.
class IniSection {
 public:
  explicit IniSection(std::string name) : name_(std::move(name)) {}

  // The value of `key`, or nothing with `*error` (when given) set to
  // "error when getting key of section '<section>': key '<key>' not exists".
  std::optional<std::string> Value(std::string_view key, std::string* error) const;

  // A later assignment to the same key replaces the earlier one.
  void Set(std::string key, std::string value) { keys_[std::move(key)] = std::move(value); }

 private:
  std::string name_;
  std::map<std::string, std::string, std::less<>> keys_;
};

// A syntax fault of a properties file: the line it is on (1-based) and what is wrong there.
struct IniFault {
  int line = 0;
  std::string reason;
};

// A parsed properties file. Names are compared with their letter case, and values are kept as
// read: references to other keys are not expanded.
class IniFile {
 public:
  // Parses the whole file. On the first syntax fault anywhere it returns nothing and sets
  // `*error` (when given) to "SOURCE:LINE: reason", for example
  // `./properties.ini:3: section header without "]"`; without a `source` it begins "line LINE: ".
  // The line is the one where the faulty key or header begins.
  static std::optional<IniFile> Parse(std::string_view bytes, std::string* error,
                                      std::string_view source = {});

  // The same, with the fault's line apart from its reason.
  static std::optional<IniFile> Parse(std::string_view bytes, IniFault& fault);

  // The section `name`, or null with `*error` (when given) set to
  // "section '<name>' does not exist". Keys that come before the first section header belong
  // to the section with the empty name, which no header can name.
  const IniSection* Section(std::string_view name, std::string* error) const;

 private:
  IniSection& SectionForWriting(std::string_view name);

  std::map<std::string, IniSection, std::less<>> sections_;
};

}  // namespace vhtool
