#include "config/menu_definition.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf8.h"
#include "config/byte_order_mark.h"
#include "config/huge_pages.h"
#include "config/json_array_sizes.h"
#include "config/json_lenience.h"
#include "config/menu_fields.h"
#include "model/answer_pattern.h"

namespace vhtool {
namespace {

using Json = nlohmann::json;

// The library quotes the offending token in its message; an unterminated string can make that
// token as long as the file, and the message has to fit on one line of the screen.
constexpr std::size_t kMaxDetailBytes = 200;

enum class JsonKind { kNull, kBoolean, kNumber, kString, kBinary, kArray, kObject };

std::string_view Describe(JsonKind kind) {
  switch (kind) {
    case JsonKind::kNull:
      return "null";
    case JsonKind::kBoolean:
      return "a boolean";
    case JsonKind::kNumber:
      return "a number";
    case JsonKind::kString:
      return "a string";
    case JsonKind::kBinary:
      return "binary data";
    case JsonKind::kArray:
      return "an array";
    case JsonKind::kObject:
      return "an object";
  }
  return "a value";
}

bool IsContainer(JsonKind kind) { return kind == JsonKind::kArray || kind == JsonKind::kObject; }

// One value as the parser announces it; `text` is only set for strings.
struct JsonValue {
  JsonKind kind;
  std::string* text = nullptr;
  bool flag = false;
  // For a number that is whole and fits an int.
  std::optional<int> integer = std::nullopt;
};

std::optional<int> AsInt(long long value) {
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// A field that a file key can name. Exactly the member that matches `kind` is set.
template <typename Record>
struct FieldDef {
  std::string_view name;
  FieldKind kind;
  std::string Record::*text = nullptr;
  bool Record::*flag = nullptr;
  SharedList<Option> Record::*options = nullptr;
  SharedList<Argument> Record::*arguments = nullptr;
  std::vector<std::string> Record::*texts = nullptr;
  std::vector<int> Record::*codes = nullptr;
  std::map<int, std::string> Record::*statusTexts = nullptr;
  // A text of an entry's boxed state commands, for a kText field without `text`.
  std::string StateCommands::*command = nullptr;
  // A boxed text of the record, for a kText field without `text`.
  Boxed<std::string> Record::*boxedText = nullptr;
};

// Execute and Error are filled at run time; a file may only leave them empty. bufferOut is listed
// so that a key spelling it is ignored rather than matched against another field.
constexpr FieldDef<Option> kOptionFields[] = {
    {.name = "Title", .kind = FieldKind::kText, .text = &Option::Title},
    {.name = "Description", .kind = FieldKind::kText, .text = &Option::Description},
    {.name = "SubOptions", .kind = FieldKind::kOptionList, .options = &Option::SubOptions},
    {.name = "Cli", .kind = FieldKind::kText, .text = &Option::Cli},
    {.name = "Execute", .kind = FieldKind::kNullOnly},
    {.name = "Args", .kind = FieldKind::kArgumentList, .arguments = &Option::Args},
    {.name = "Optional", .kind = FieldKind::kFlag, .flag = &Option::Optional},
    {.name = "Selected", .kind = FieldKind::kFlag, .flag = &Option::Selected},
    {.name = "Error", .kind = FieldKind::kNullOnly},
    {.name = "Success", .kind = FieldKind::kText, .text = &Option::Success},
    {.name = "Fail", .kind = FieldKind::kText, .text = &Option::Fail},
    {.name = "Disable", .kind = FieldKind::kFlag, .flag = &Option::Disable},
    {.name = "Status", .kind = FieldKind::kText, .text = &Option::Status},
    {.name = "bufferOut", .kind = FieldKind::kIgnored},
    {.name = "PrintOut", .kind = FieldKind::kFlag, .flag = &Option::PrintOut},
    {.name = "External", .kind = FieldKind::kFlag, .flag = &Option::External},
    {.name = "Exit", .kind = FieldKind::kFlag, .flag = &Option::Exit},
    {.name = "Confirm", .kind = FieldKind::kText, .text = &Option::Confirm},
    {.name = "SuccessCodes", .kind = FieldKind::kCodeList, .codes = &Option::SuccessCodes},
    {.name = "Argv", .kind = FieldKind::kTextList, .texts = &Option::Argv},
    {.name = "Outcomes", .kind = FieldKind::kStatusTexts, .statusTexts = &Option::Outcomes},
    {.name = "StatusCli", .kind = FieldKind::kText, .command = &StateCommands::StatusCli},
    {.name = "EnableCli", .kind = FieldKind::kText, .command = &StateCommands::EnableCli},
    {.name = "StateCli", .kind = FieldKind::kText, .command = &StateCommands::StateCli},
    {.name = "OnCli", .kind = FieldKind::kText, .command = &StateCommands::OnCli},
    {.name = "OffCli", .kind = FieldKind::kText, .command = &StateCommands::OffCli},
    {.name = "Exclusive", .kind = FieldKind::kText, .boxedText = &Option::Exclusive},
};

constexpr FieldDef<Argument> kArgumentFields[] = {
    {.name = "Envar", .kind = FieldKind::kText, .text = &Argument::Envar},
    {.name = "Name", .kind = FieldKind::kText, .text = &Argument::Name},
    {.name = "Placeholder", .kind = FieldKind::kText, .text = &Argument::Placeholder},
    {.name = "Title", .kind = FieldKind::kText, .text = &Argument::Title},
    {.name = "Description", .kind = FieldKind::kText, .text = &Argument::Description},
    {.name = "Value", .kind = FieldKind::kTextList, .texts = &Argument::Value},
    {.name = "IsBoolean", .kind = FieldKind::kFlag, .flag = &Argument::IsBoolean},
    {.name = "Valuebool", .kind = FieldKind::kFlag, .flag = &Argument::Valuebool},
    {.name = "Multiple", .kind = FieldKind::kFlag, .flag = &Argument::Multiple},
    {.name = "Secret", .kind = FieldKind::kFlag, .flag = &Argument::Secret},
    {.name = "Default", .kind = FieldKind::kText, .text = &Argument::Default},
    {.name = "Pattern", .kind = FieldKind::kText, .text = &Argument::Pattern},
    {.name = "Choices", .kind = FieldKind::kTextList, .texts = &Argument::Choices},
    {.name = "Join", .kind = FieldKind::kText, .text = &Argument::Join},
    {.name = "PatternHint", .kind = FieldKind::kText, .text = &Argument::PatternHint},
    {.name = "ChoicesCli", .kind = FieldKind::kText, .text = &Argument::ChoicesCli},
    {.name = "DefaultCli", .kind = FieldKind::kText, .text = &Argument::DefaultCli},
};

// The names and kinds of a table, without its member pointers.
template <typename Record, std::size_t N>
constexpr std::array<MenuField, N> NamesAndKinds(const FieldDef<Record> (&fields)[N]) {
  std::array<MenuField, N> list{};
  for (std::size_t i = 0; i < N; ++i) list[i] = {fields[i].name, fields[i].kind};
  return list;
}

constexpr auto kOptionFieldList = NamesAndKinds(kOptionFields);
constexpr auto kArgumentFieldList = NamesAndKinds(kArgumentFields);

template <typename Record>
std::span<const FieldDef<Record>> FieldsOf();
template <>
std::span<const FieldDef<Option>> FieldsOf<Option>() {
  return kOptionFields;
}
template <>
std::span<const FieldDef<Argument>> FieldsOf<Argument>() {
  return kArgumentFields;
}

template <typename Record>
std::span<const MenuField> FieldListOf();
template <>
std::span<const MenuField> FieldListOf<Option>() {
  return kOptionFieldList;
}
template <>
std::span<const MenuField> FieldListOf<Argument>() {
  return kArgumentFieldList;
}

// The index in FieldsOf<Record>() of the field that `key` names, or -1. A list of names and kinds
// holds the fields of its table at the same places.
template <typename Record>
int FindField(std::string_view key) {
  const std::span<const MenuField> list = FieldListOf<Record>();
  const MenuField* field = FindMenuField(list, key);
  return field ? static_cast<int>(field - list.data()) : -1;
}

std::string ElementPath(const std::string& listPath, std::size_t index) {
  return listPath + "[" + std::to_string(index) + "]";
}

// "line:column" of the byte at `offset`, both 1-based; columns count characters, so the text must
// be valid UTF-8 (every invalid byte of the original file is one U+FFFD there, one column).
std::string Locate(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  // npos + 1 wraps to 0: the first line starts at the beginning.
  const std::size_t lineStart = before.rfind('\n') + 1;
  std::size_t column = 1;
  for (char c : before.substr(lineStart)) {
    if (!IsUtf8ContinuationByte(c)) ++column;
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// The library's message without its exception id and its own byte-based position.
std::string ParserDetail(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    const std::size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  if (what.starts_with("parse error")) {
    const std::size_t end = what.find(": ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  if (what.size() <= kMaxDetailBytes) return std::string(what);
  std::size_t cut = kMaxDetailBytes;
  while (cut > 0 && IsUtf8ContinuationByte(what[cut])) --cut;
  return std::string(what.substr(0, cut)) + "...";
}

// Decodes parser events straight into the records, so nothing but the open containers of the
// current path is held, and values under ignored keys, like elements that are no entries, are
// skipped without being stored.
class MenuDecoder {
 public:
  // `text` is what the parser reads; `written` the same text before MakeLenient changed it.
  MenuDecoder(std::string_view text, std::string_view written, std::string_view fileName,
              std::size_t recordLimit)
      : text_(text),
        written_(written),
        fileName_(fileName),
        recordLimit_(recordLimit),
        longLists_(LongJsonArraySizes(text, kMaxListDepth)) {}

  bool null() { return OnValue({JsonKind::kNull}); }
  bool boolean(bool value) { return OnValue({JsonKind::kBoolean, nullptr, value}); }
  bool number_integer(Json::number_integer_t value) {
    return OnValue({JsonKind::kNumber, nullptr, false, AsInt(value)});
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    const bool fits = value <= static_cast<Json::number_unsigned_t>(INT_MAX);
    return OnValue({JsonKind::kNumber, nullptr, false,
                    fits ? std::optional<int>(static_cast<int>(value)) : std::nullopt});
  }
  bool number_float(Json::number_float_t, const Json::string_t&) {
    return OnValue({JsonKind::kNumber});
  }
  bool string(Json::string_t& value) { return OnValue({JsonKind::kString, &value}); }
  bool binary(Json::binary_t&) { return OnValue({JsonKind::kBinary}); }
  bool start_object(std::size_t) { return OnValue({JsonKind::kObject}); }
  bool start_array(std::size_t) { return OnValue({JsonKind::kArray}); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    if (skipping_ > 0) return true;
    Frame& frame = frames_.back();
    if (std::holds_alternative<StatusTexts>(frame.target)) {
      frame.field = StatusOfKey(name);
    } else if (std::holds_alternative<Option*>(frame.target)) {
      frame.field = FindField<Option>(name);
    } else {
      frame.field = FindField<Argument>(name);
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastRead,
                   const nlohmann::detail::exception& e) {
    // The parser counts the byte it stopped at as read.
    const std::size_t offset = position > 0 ? position - 1 : 0;
    malformed_ = true;
    error_ = std::string(fileName_) + ":" + Locate(text_, offset) + ": " +
             ParserDetail(AsWritten(e.what(), lastRead, position));
    Keep(*error_);
    return false;
  }

  DecodeResult Result() && {
    DecodeResult result;
    result.problems = std::move(problems_);
    result.moreProblems = moreProblems_;
    if (refusal_) {
      result.refusal = std::move(refusal_);
      return result;
    }
    result.error = std::move(error_);
    if (!malformed_) {
      result.options = std::move(options_);
      result.records = records_;
    }
    return result;
  }

 private:
  // An open list, handed to its record's field when it closes. Its elements stay where they are
  // while one of them is being filled: the list grows only once the previous one is complete.
  template <typename Element, typename Destination>
  struct OpenList {
    std::vector<Element> items;
    Destination* into;
  };

  // How deep a list that is kept can be: each SubOptions level is an array and an object, and
  // the deepest entries hold Args of arguments that hold texts.
  static constexpr std::size_t kMaxListDepth = 2 * kMaxSubOptionsNesting + 5;
  using EntryList = OpenList<Option, SharedList<Option>>;
  using ArgumentList = OpenList<Argument, SharedList<Argument>>;
  using TextList = OpenList<std::string, std::vector<std::string>>;
  using CodeList = OpenList<int, std::vector<int>>;
  // An open object of texts by exit status; its frame's `field` is the status the last key named.
  struct StatusTexts {
    std::map<int, std::string> items;
    std::map<int, std::string>* into;
  };
  using Target =
      std::variant<EntryList, Option*, ArgumentList, Argument*, TextList, CodeList, StatusTexts>;

  // One open array or object that feeds records; an object frame points at its element.
  struct Frame {
    Target target;
    std::string_view key;  // a list's: the field it fills; empty for the top-level array
    std::size_t nesting;   // SubOptions levels above the entries this frame holds or is
    std::size_t read = 0;  // in a list: the elements read so far, kept or not
    int field = -1;        // in an object: the field that the last key named, or -1
  };

  // The status that a key of Outcomes names, or -1 after reporting a key that names none.
  int StatusOfKey(const std::string& key) {
    if (const std::optional<int> status = ExitStatusKey(key)) return *status;
    Report([&] {
      return OpenPath() + ": \"" + key + "\" is not an exit status (0 to 255); left out";
    });
    return -1;
  }

  static bool IsList(const Frame& frame) {
    return !std::holds_alternative<Option*>(frame.target) &&
           !std::holds_alternative<Argument*>(frame.target);
  }

  bool OnValue(JsonValue value) {
    if (value.kind == JsonKind::kArray && frames_.size() + skipping_ < kMaxListDepth) {
      arrayOrdinal_ = arraysSeen_++;
    }
    if (skipping_ > 0) {
      if (IsContainer(value.kind)) ++skipping_;
    } else if (frames_.empty()) {
      OnTopLevel(value);
    } else {
      Frame& frame = frames_.back();
      std::visit([&](auto& target) { In(frame, target, value); }, frame.target);
    }
    // Stops the parser: a refused file yields nothing, however much of it is left.
    return !refusal_;
  }

  bool Close() {
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    if (Argument* const* argument = std::get_if<Argument*>(&frames_.back().target)) {
      CheckPattern(**argument);
    }
    if (Option* const* option = std::get_if<Option*>(&frames_.back().target)) {
      CheckCommandWords(**option);
    }
    std::visit(
        [](auto& target) {
          if constexpr (requires { target.into; }) {
            *target.into = std::remove_reference_t<decltype(*target.into)>(std::move(target.items));
          }
        },
        frames_.back().target);
    frames_.pop_back();
    return true;
  }

  void OnTopLevel(const JsonValue& value) {
    if (value.kind == JsonKind::kArray) {
      Open(EntryList{{}, &options_}, "", 0);
    } else if (value.kind != JsonKind::kNull) {
      Mismatch([] { return std::string("top level"); }, "an array of entries", value.kind);
    }
  }

  // Where the innermost open value is, as "[2].Args[0]": each list adds the field it fills and
  // the index of its element that is open.
  std::string OpenPath() const {
    std::string path;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (!IsList(frames_[i])) continue;
      if (!frames_[i].key.empty()) {
        // Appended piece by piece: g++ 12 at -O3 takes "." + std::string(key) for an overlapping
        // copy (-Wrestrict).
        path += '.';
        path += frames_[i].key;
      }
      if (i + 1 < frames_.size()) path += ElementPath("", frames_[i].read - 1);
    }
    return path;
  }

  // An element of a list of entries or arguments: only an object is one; a null is left out
  // silently, as a null leaves a field unset, and anything else with a problem.
  template <typename List>
  void In(Frame& frame, List& list,
          const JsonValue& value) requires(!std::is_same_v<List, TextList> &&
                                           !std::is_same_v<List, CodeList> &&
                                           !std::is_same_v<List, StatusTexts> &&
                                           !std::is_pointer_v<List>) {
    const std::size_t index = frame.read++;
    if (value.kind == JsonKind::kObject) {
      if (++records_ > recordLimit_) {
        refusal_ = TooManyRecordsText(fileName_);
        return;
      }
      auto& record = list.items.emplace_back();
      frames_.push_back({&record, {}, frame.nesting});
    } else if (value.kind != JsonKind::kNull) {
      Mismatch([&] { return OpenPath() + ElementPath("", index); }, "an object", value.kind);
    }
  }

  void In(Frame& frame, TextList& texts, const JsonValue& value) {
    const std::size_t index = frame.read++;
    if (value.kind == JsonKind::kString) {
      texts.items.emplace_back() = std::move(*value.text);
    } else if (value.kind == JsonKind::kNull) {
      texts.items.emplace_back();
    } else {
      Mismatch([&] { return OpenPath() + ElementPath("", index); }, "a string", value.kind);
    }
  }

  // A value that is no exit status is left out of the list, and reported.
  void In(Frame& frame, CodeList& codes, const JsonValue& value) {
    const std::size_t index = frame.read++;
    if (value.integer) {
      codes.items.push_back(*value.integer);
    } else {
      Mismatch([&] { return OpenPath() + ElementPath("", index); },
               "an exit status (a whole number)", value.kind);
    }
  }

  void In(Frame& frame, StatusTexts& texts, const JsonValue& value) {
    const int status = std::exchange(frame.field, -1);
    if (status < 0) return SkipIfContainer(value.kind);
    if (value.kind == JsonKind::kString) {
      texts.items[status] = std::move(*value.text);
    } else if (value.kind != JsonKind::kNull) {
      Mismatch([&] { return OpenPath() + ".\"" + std::to_string(status) + "\""; }, "a string",
               value.kind);
    }
  }

  template <typename Record>
  void In(Frame& frame, Record* recordPointer, const JsonValue& value) {
    Record& record = *recordPointer;
    const int index = std::exchange(frame.field, -1);
    if (index < 0 || value.kind == JsonKind::kNull) {
      SkipIfContainer(value.kind);
      return;
    }
    const FieldDef<Record>& field = FieldsOf<Record>()[static_cast<std::size_t>(index)];
    const auto path = [&] { return OpenPath() + "." + std::string(field.name); };
    const std::size_t nesting = frame.nesting;
    switch (field.kind) {
      case FieldKind::kText:
        if (value.kind != JsonKind::kString) return Mismatch(path, "a string", value.kind);
        if constexpr (std::is_same_v<Record, Option>) {
          if (field.command != nullptr) {
            (*record.Commands).*field.command = std::move(*value.text);
            return;
          }
        }
        if (field.boxedText != nullptr) {
          *(record.*field.boxedText) = std::move(*value.text);
          return;
        }
        record.*field.text = std::move(*value.text);
        return;
      case FieldKind::kFlag:
        if (value.kind != JsonKind::kBoolean) return Mismatch(path, "true or false", value.kind);
        record.*field.flag = value.flag;
        return;
      case FieldKind::kNullOnly:
        return Mismatch(path, "null", value.kind);
      case FieldKind::kIgnored:
        return SkipIfContainer(value.kind);
      case FieldKind::kOptionList:
        if (value.kind != JsonKind::kArray) return Mismatch(path, "an array", value.kind);
        if (nesting + 1 > kMaxSubOptionsNesting) {
          Report([&] {
            return path() + ": SubOptions nested more than " +
                   std::to_string(kMaxSubOptionsNesting) + " levels deep; left empty";
          });
          return SkipIfContainer(value.kind);
        }
        return Open(EntryList{{}, &(record.*field.options)}, field.name, nesting + 1);
      case FieldKind::kArgumentList:
        if (value.kind != JsonKind::kArray) return Mismatch(path, "an array", value.kind);
        return Open(ArgumentList{{}, &(record.*field.arguments)}, field.name, nesting);
      case FieldKind::kTextList:
        if (value.kind != JsonKind::kArray) return Mismatch(path, "an array", value.kind);
        return Open(TextList{{}, &(record.*field.texts)}, field.name, nesting);
      case FieldKind::kCodeList:
        if (value.kind != JsonKind::kArray) return Mismatch(path, "an array", value.kind);
        return Open(CodeList{{}, &(record.*field.codes)}, field.name, nesting);
      case FieldKind::kStatusTexts:
        if (value.kind != JsonKind::kObject) return Mismatch(path, "an object", value.kind);
        frames_.push_back({StatusTexts{{}, &(record.*field.statusTexts)}, field.name, nesting});
        return;
    }
  }

  // Opens the list that the array just announced fills, at its final size when it is long.
  void Open(Target target, std::string_view key, std::size_t nesting) {
    while (nextLongList_ < longLists_.size() && longLists_[nextLongList_].ordinal < arrayOrdinal_) {
      ++nextLongList_;
    }
    if (nextLongList_ < longLists_.size() && longLists_[nextLongList_].ordinal == arrayOrdinal_) {
      const JsonArraySize& size = longLists_[nextLongList_];
      // No more records are kept than the limit allows, however many the file holds.
      const std::size_t recordRoom = recordLimit_ + 1 - std::min(records_, recordLimit_);
      std::visit(
          [&](auto& list) {
            using List = std::decay_t<decltype(list)>;
            if constexpr (std::is_same_v<List, TextList>) {
              list.items.reserve(size.texts);
            } else if constexpr (std::is_same_v<List, CodeList>) {
              // Exit statuses are few: no list of them is worth reserving room for.
            } else if constexpr (!std::is_pointer_v<List> && !std::is_same_v<List, StatusTexts>) {
              list.items.reserve(std::min(size.objects, recordRoom));
            }
            if constexpr (!std::is_pointer_v<List> && !std::is_same_v<List, StatusTexts>) {
              AdviseHugePages(list.items.data(), list.items.capacity() * sizeof(list.items[0]));
            }
          },
          target);
    }
    frames_.push_back({std::move(target), key, nesting});
  }

  // A Pattern that cannot be used is reported, and its prompt will take any answer. Checked once
  // the argument is complete, as a later "Pattern" key replaces an earlier one. Menus repeat their
  // patterns (a port, a unit name): each is compiled once.
  void CheckPattern(const Argument& argument) {
    if (argument.Pattern.empty()) return;
    auto [known, isNew] = patternProblems_.try_emplace(argument.Pattern);
    if (isNew) known->second = PatternProblem(argument.Pattern);
    if (const ErrorValue& problem = known->second) {
      Report([&] {
        return OpenPath() + ".Pattern: " + PatternRefusal('"' + argument.Pattern + '"', *problem);
      });
    }
  }

  // An entry gives its command as one of the two; the words of Argv are the ones that run.
  void CheckCommandWords(const Option& option) {
    if (option.Argv.empty() || option.Cli.empty()) return;
    Report([&] { return OpenPath() + ": both Cli and Argv given; Argv is used"; });
  }

  template <typename MakePath>
  void Mismatch(const MakePath& path, std::string_view expected, JsonKind found) {
    Report([&] {
      return path() + ": expected " + std::string(expected) + ", found " +
             std::string(Describe(found));
    });
    SkipIfContainer(found);
  }

  void SkipIfContainer(JsonKind kind) {
    if (IsContainer(kind)) skipping_ = 1;
  }

  // Only the first problems are kept as text: a file can hold millions of them.
  template <typename MakeText>
  void Report(const MakeText& text) {
    if (problems_.size() >= kMaxKeptProblems) {
      ++moreProblems_;
      return;
    }
    Keep(std::string(fileName_) + ": " + text());
    if (!error_) error_ = problems_.back();
  }

  void Keep(std::string problem) {
    if (problems_.size() >= kMaxKeptProblems) {
      ++moreProblems_;
    } else {
      problems_.push_back(std::move(problem));
    }
  }

  // The parser quotes the bytes it read last, which may include a rewritten number: quote them as
  // the file has them. They end where the parser stopped; every rewrite kept the length.
  std::string AsWritten(std::string message, const std::string& lastRead,
                        std::size_t position) const {
    if (text_.data() == written_.data() || position > text_.size() || lastRead.size() > position) {
      return message;
    }
    const std::size_t from = position - lastRead.size();
    if (text_.substr(from, lastRead.size()) != lastRead) return message;  // shown with escapes
    const std::string quoted = "last read: '" + lastRead + "'";
    if (const std::size_t at = message.find(quoted); at != std::string::npos) {
      message.replace(at, quoted.size(),
                      "last read: '" + std::string(written_.substr(from, lastRead.size())) + "'");
    }
    return message;
  }

  std::string_view text_;
  std::string_view written_;
  std::string_view fileName_;
  std::size_t recordLimit_;
  SharedList<Option> options_;
  std::vector<Frame> frames_;
  std::size_t skipping_ = 0;  // depth inside a value that is not decoded
  std::size_t records_ = 0;   // entries and arguments kept
  std::vector<JsonArraySize> longLists_;
  std::size_t nextLongList_ = 0;  // the first of longLists_ that may still be opened
  std::size_t arraysSeen_ = 0;    // arrays announced within kMaxListDepth
  std::size_t arrayOrdinal_ = 0;  // the ordinal of the last of them
  bool malformed_ = false;
  ErrorValue error_;
  ErrorValue refusal_;
  std::vector<std::string> problems_;
  std::size_t moreProblems_ = 0;
  std::unordered_map<std::string, ErrorValue> patternProblems_;
};

// A file of which nothing is decoded, for the one problem that says why.
DecodeResult Failed(std::string problem) {
  DecodeResult result;
  result.problems = {problem};
  result.error = std::move(problem);
  return result;
}

}  // namespace

std::span<const MenuField> OptionFieldList() { return kOptionFieldList; }
std::span<const MenuField> ArgumentFieldList() { return kArgumentFieldList; }

std::string TooManyRecordsText(std::string_view fileName) {
  return std::string(fileName) + ": more than " + std::to_string(kMaxMenuRecords) +
         " entries and arguments";
}

std::string MoreProblemsText(std::size_t count) {
  return "… and " + std::to_string(count) + " more problems";
}

DecodeResult DecodeMenuDefinition(std::string_view bytes, std::string_view fileName,
                                  std::size_t recordLimit) {
  // The parser would skip a byte-order mark silently; the file format does not allow one.
  if (bytes.starts_with(kByteOrderMark)) {
    return Failed(std::string(fileName) +
                  ":1:1: syntax error: the file begins with a byte-order mark");
  }
  // Invalid bytes inside strings would stop the parser; they become U+FFFD instead. A valid file,
  // the usual case, is parsed where it lies.
  std::string sanitized;
  std::string_view text = bytes;
  if (!IsValidUtf8(bytes)) {
    sanitized = SanitizeUtf8(bytes);
    text = sanitized;
  }
  // Well-formed JSON that the parser would refuse: only a file that is not well-formed may lose
  // every entry, a lone surrogate or a huge number only its own field.
  std::string lenientStorage;
  const std::string_view written = text;
  text = MakeLenient(text, lenientStorage).text;
  MenuDecoder decoder(text, written, fileName, recordLimit);
  try {
    // Not strict: one value is read and whatever follows it is ignored.
    Json::sax_parse(text, &decoder, Json::input_format_t::json, /*strict=*/false);
  } catch (const std::exception& e) {
    return Failed(std::string(fileName) + ": could not be decoded: " + e.what());
  }
  return std::move(decoder).Result();
}

}  // namespace vhtool
