#include "check/menu_check.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "check/suggestion.h"
#include "config/menu_definition.h"
#include "config/menu_fields.h"
#include "exec/command_line.h"
#include "model/answer_pattern.h"

namespace vhtool::check {
namespace {

using Kind = JsonNode::Kind;

// How many program words keep the probe's answer: enough for any menu written by hand, few enough
// that a file of distinct words does not grow the memory with it.
constexpr std::size_t kMaxProbedPrograms = 1024;
// The same for the patterns' verdicts: menus repeat a few patterns over many arguments.
constexpr std::size_t kMaxJudgedPatterns = 1024;

// DB_1 passes; 1DB, DB-1 and the empty text do not. The test for empty has to come before front().
bool IsVariableName(std::string_view name) {
  const auto isLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (name.empty() || !isLetter(name.front())) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

std::string PositionText(TextPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

// The members of one object as the decoder takes them: for each field, the last member that names
// it.
class ResolvedObject {
 public:
  // Members are filed under the field's own name, not the key as written, so two spellings of one
  // field share a slot and the later one wins. The pointers lead into the JSON tree, which must
  // outlive this object.
  void Set(const MenuField& field, const JsonMember& member) {
    for (auto& [name, last] : members_) {
      if (name == field.name) {
        last = &member;
        return;
      }
    }
    members_.emplace_back(field.name, &member);
  }

  // The member, or null when the field is not given or given as null (the decoder's default).
  const JsonMember* Get(std::string_view name) const {
    // A null given last hides an earlier value: after "Cli": "ls" and then "Cli": null, the field
    // counts as not given.
    for (const auto& [fieldName, member] : members_) {
      if (fieldName == name) return member->value.kind == Kind::kNull ? nullptr : member;
    }
    return nullptr;
  }

  // A missing, null or wrongly typed value counts as false. CheckValue reports the wrong kind, so
  // the later checks need not do so again.
  bool Flag(std::string_view name) const {
    const JsonMember* member = Get(name);
    return member && member->value.kind == Kind::kBoolean && member->value.flag;
  }

  // The text of a string field; empty when it is not a string.
  std::string_view Text(std::string_view name) const {
    const JsonMember* member = Get(name);
    return member && member->value.kind == Kind::kString ? std::string_view(member->value.text)
                                                         : std::string_view();
  }

  bool NonEmptyList(std::string_view name) const {
    const JsonMember* member = Get(name);
    return member && member->value.kind == Kind::kArray && !member->value.items.empty();
  }

 private:
  std::vector<std::pair<std::string_view, const JsonMember*>> members_;
};

// What one reading of the file gave, and whether vhtool's own decoder has to be asked if it
// refuses the file.
struct CheckedReading {
  MenuCheck check;
  // The reading ended before the end of the file at a syntax error or at values too large to hold.
  bool endedEarly = false;
  // The entries and arguments passed the limit; the reading ended there.
  bool passedRecordLimit = false;
};

// What an argument can do to the words of its entry's command line, as vhtool builds them.
struct ArgumentWords {
  const JsonNode* placeholder = nullptr;  // a Placeholder that is not empty
  std::string path;                       // of the Placeholder, when there is one
  std::string_view name;                  // the Name, the first word of each answer
  // With Envar the answer goes into a variable: it gives no words, and its Placeholder is not read.
  bool boundToVariable = false;
  // Some answer gives no words at all: a yes/no argument answered N.
  bool mayGiveNoWords = false;
};

class MenuChecker {
 public:
  explicit MenuChecker(const ProgramProbe& probeProgram) : probeProgram_(probeProgram) {}

  CheckedReading Check(std::string_view bytes, std::string_view fileName) && {
    CheckedReading reading;
    MenuCheck& check = reading.check;
    bytes_ = bytes;
    // The values of keys that vhtool does not read are only checked for their syntax: a file can
    // hide millions of values under one of them.
    const JsonKeyFilter keepRead = [](std::string_view key) {
      for (const std::span<const MenuField> fields : {OptionFieldList(), ArgumentFieldList()}) {
        if (const MenuField* field = FindMenuField(fields, key))
          return field->kind != FieldKind::kIgnored;
      }
      return false;
    };
    // Each top-level element is checked as soon as it is read and then dropped: a file of a few
    // megabytes can hold millions of them. Nothing checked spans two of them.
    JsonParseResult parsed =
        ParseJson(bytes, keepRead, [this](const JsonNode& element, std::size_t index) {
          CheckListItem(element, ElementPath("", index), 0);
          return records_ <= kMaxMenuRecords;
        });
    if (parsed.stopped) {
      reading.passedRecordLimit = true;
      return reading;
    }
    reading.endedEarly = !parsed.value;
    if (parsed.tooLarge) {
      check.refusal = std::string(fileName) + ": " + *parsed.error;
      return reading;
    }
    // The reader's notes are listed before what the elements showed where both stand at one place.
    std::vector<Finding> elementFindings = std::move(findings_);
    const std::size_t elementsDropped = dropped_;
    findings_.clear();
    dropped_ = 0;
    for (const JsonNote& note : parsed.notes) Warn(note.at, note.text);
    dropped_ += parsed.moreNotes;
    if (!parsed.value) {
      // After a syntax error only the notes before it and the error are reported; what the
      // elements before it showed is dropped.
      Error(parsed.errorAt, "syntax error: " + *parsed.error);
    } else if (parsed.value->kind == Kind::kArray) {
      findings_.insert(findings_.end(), std::make_move_iterator(elementFindings.begin()),
                       std::make_move_iterator(elementFindings.end()));
      dropped_ += elementsDropped;
    } else if (parsed.value->kind != Kind::kNull) {
      Mismatch(*parsed.value, "top level", "an array of entries");
    }
    KeepFirstFindings();
    check.findings = std::move(findings_);
    check.moreFindings = dropped_;
    return reading;
  }

 private:
  void Error(TextPosition at, std::string text) { Add({at, Severity::kError, std::move(text)}); }
  void Warn(TextPosition at, std::string text) { Add({at, Severity::kWarning, std::move(text)}); }

  // Findings are made mostly, not wholly, in file order; from time to time only the first ones are
  // kept, so that a file with millions of problems does not hold millions of texts.
  void Add(Finding finding) {
    findings_.push_back(std::move(finding));
    if (findings_.size() >= 2 * kMaxKeptProblems) KeepFirstFindings();
  }

  void KeepFirstFindings() {
    SortByPosition(findings_);
    if (findings_.size() <= kMaxKeptProblems) return;
    dropped_ += findings_.size() - kMaxKeptProblems;
    findings_.resize(kMaxKeptProblems);
  }

  void Mismatch(const JsonNode& value, const std::string& path, std::string_view expected) {
    Error(value.at, path + ": expected " + std::string(expected) + ", found " +
                        std::string(DescribeKind(value.kind)));
  }

  static std::string ElementPath(const std::string& listPath, std::size_t index) {
    return listPath + "[" + std::to_string(index) + "]";
  }

  void CheckEntries(const JsonNode& list, const std::string& path, std::size_t nesting) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      CheckListItem(list.items[i], ElementPath(path, i), nesting);
    }
  }

  // One element of a list of entries, at `path`.
  void CheckListItem(const JsonNode& item, const std::string& path, std::size_t nesting) {
    if (item.kind == Kind::kObject) {
      CheckEntry(item, path, nesting);
    } else if (item.kind == Kind::kNull) {
      Warn(item.at, path + ": null; vhtool leaves it out");
    } else {
      Mismatch(item, path, "an object");
    }
  }

  void CheckArguments(const JsonNode& list, const std::string& path) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const JsonNode& item = list.items[i];
      const std::string itemPath = ElementPath(path, i);
      if (item.kind == Kind::kObject) {
        CheckArgument(item, itemPath);
      } else if (item.kind == Kind::kNull) {
        Warn(item.at, itemPath + ": null; vhtool leaves it out");
      } else {
        Mismatch(item, itemPath, "an object");
      }
    }
  }

  // `nullMeans` says what vhtool makes of a null in the list: the empty text it reads in its place.
  void CheckTexts(const JsonNode& list, const std::string& path, std::string_view nullMeans) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const JsonNode& item = list.items[i];
      if (item.kind == Kind::kString) {
        CheckNoNul(item, ElementPath(path, i));
      } else if (item.kind == Kind::kNull) {
        Warn(item.at, ElementPath(path, i) + ": null; vhtool " + std::string(nullMeans));
      } else {
        Mismatch(item, ElementPath(path, i), "a string");
      }
    }
  }

  // Matches every key to a field, reports what is unknown, repeated or of the wrong kind, and
  // walks into the lists.
  ResolvedObject Resolve(const JsonNode& object, std::span<const MenuField> fields,
                         const std::string& path, std::size_t nesting) {
    ResolvedObject resolved;
    std::vector<std::pair<std::string_view, TextPosition>> seen;
    for (const JsonMember& member : object.members) {
      const MenuField* field = FindMenuField(fields, member.key);
      const std::string_view seenName = field ? field->name : std::string_view(member.key);
      const auto earlier = std::find_if(seen.begin(), seen.end(),
                                        [&](const auto& entry) { return entry.first == seenName; });
      if (earlier != seen.end()) {
        Error(member.at, "key " + Quoted(member.key) + " given twice; the first, at " +
                             PositionText(earlier->second) + ", is ignored");
        earlier->second = member.at;
      } else {
        seen.emplace_back(seenName, member.at);
      }
      if (!field) {
        ReportUnknownKey(member, fields);
        continue;
      }
      resolved.Set(*field, member);
      CheckValue(*field, member.value, path + "." + std::string(field->name), nesting);
    }
    return resolved;
  }

  void ReportUnknownKey(const JsonMember& member, std::span<const MenuField> fields) {
    std::string text = "unknown key " + Quoted(member.key);
    const std::string_view suggestion = SuggestField(member.key, fields);
    if (!suggestion.empty()) text += "; did you mean " + Quoted(suggestion) + "?";
    Warn(member.at, std::move(text));
  }

  void CheckValue(const MenuField& field, const JsonNode& value, const std::string& path,
                  std::size_t nesting) {
    if (value.kind == Kind::kNull) return;
    switch (field.kind) {
      case FieldKind::kText:
        if (value.kind != Kind::kString) return Mismatch(value, path, "a string");
        return;
      case FieldKind::kFlag:
        if (value.kind != Kind::kBoolean) return Mismatch(value, path, "true or false");
        return;
      case FieldKind::kNullOnly:
        return Mismatch(value, path, "null");
      case FieldKind::kIgnored:
        return;
      case FieldKind::kOptionList:
        if (value.kind != Kind::kArray) return Mismatch(value, path, "an array");
        if (nesting + 1 > kMaxSubOptionsNesting) {
          return Error(value.at, path + ": SubOptions nested more than " +
                                     std::to_string(kMaxSubOptionsNesting) +
                                     " levels deep; left empty");
        }
        return CheckEntries(value, path, nesting + 1);
      case FieldKind::kArgumentList:
        if (value.kind != Kind::kArray) return Mismatch(value, path, "an array");
        return CheckArguments(value, path);
      case FieldKind::kTextList:
        if (value.kind != Kind::kArray) return Mismatch(value, path, "an array");
        return CheckTexts(value, path,
                          field.name == "Choices" ? "offers it as an empty choice"
                                                  : "passes it as an empty word");
      case FieldKind::kCodeList:
        if (value.kind != Kind::kArray) return Mismatch(value, path, "an array");
        return CheckExitStatuses(value, path);
      case FieldKind::kStatusTexts:
        if (value.kind != Kind::kObject) return Mismatch(value, path, "an object");
        return CheckStatusTexts(value, path);
    }
  }

  // Each key an exit status as a decimal number, each value the text for it.
  void CheckStatusTexts(const JsonNode& object, const std::string& path) {
    for (const JsonMember& member : object.members) {
      const std::string memberPath = path + "." + Quoted(member.key);
      if (!ExitStatusKey(member.key)) {
        Error(member.at, memberPath +
                             ": not an exit status (a decimal number from 0 to 255, without "
                             "leading zeros); vhtool leaves it out");
      } else if (member.value.kind == Kind::kNull) {
        Warn(member.value.at, memberPath + ": null; vhtool leaves it out");
      } else if (member.value.kind != Kind::kString) {
        Mismatch(member.value, memberPath, "a string");
      }
    }
  }

  // Exit statuses are whole numbers from 0 to 255; an empty list would make every run a failure.
  void CheckExitStatuses(const JsonNode& list, const std::string& path) {
    if (list.items.empty()) {
      Error(list.at, path + ": the list is empty, so no exit status would count as success");
      return;
    }
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const JsonNode& item = list.items[i];
      const std::string itemPath = ElementPath(path, i);
      if (item.kind != Kind::kNumber) {
        Mismatch(item, itemPath, "an exit status (a whole number)");
        continue;
      }
      const std::string_view number = NumberAt(item.offset);
      const std::string_view digits = number.starts_with('-') ? number.substr(1) : number;
      if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        Error(item.at, itemPath + ": " + std::string(number) +
                           " is not a whole number; vhtool leaves it out");
        continue;
      }
      if (number.starts_with('-') || digits.size() > 3 || std::stoi(std::string(digits)) > 255) {
        Error(item.at, itemPath + ": " + std::string(number) +
                           " is no exit status (0 to 255), so no run can end with it");
      }
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // The JSON number that begins at byte `offset` of the text, as written.
  std::string_view NumberAt(std::size_t offset) const {
    if (offset >= bytes_.size()) return {};
    std::size_t end = offset;
    while (end < bytes_.size() &&
           (IsDigit(bytes_[end]) ||
            std::string_view("+-.eE").find(bytes_[end]) != std::string_view::npos)) {
      ++end;
    }
    return bytes_.substr(offset, end - offset);
  }

  void ReportIdleEntry(const JsonNode& entry, const std::string& path) {
    Error(entry.at, path + ": the entry can do nothing: no SubOptions, no Cli, neither Exit nor " +
                        "Optional");
  }

  void CheckEntry(const JsonNode& entry, const std::string& path, std::size_t nesting) {
    ++records_;
    // The arguments of this entry are those collected while it is resolved; a sub-menu's entries
    // take theirs off the end before this one looks.
    const std::size_t ownArguments = arguments_.size();
    const ResolvedObject fields = Resolve(entry, OptionFieldList(), path, nesting);
    const std::span<const ArgumentWords> arguments =
        std::span<const ArgumentWords>(arguments_).subspan(ownArguments);
    const bool opensSubMenu = fields.NonEmptyList("SubOptions");
    const JsonMember* cli = fields.Get("Cli");
    const bool hasCli = cli && cli->value.kind == Kind::kString && !cli->value.text.empty();
    const JsonMember* argv = fields.Get("Argv");
    const bool hasArgv = fields.NonEmptyList("Argv");
    if (argv && argv->value.kind == Kind::kArray && argv->value.items.empty()) {
      Error(argv->value.at, path + ".Argv: the list is empty, so vhtool splits Cli instead");
    }
    if (hasCli && hasArgv) {
      Error(argv->value.at,
            path + ".Argv: an entry gives Cli or Argv, not both; vhtool runs Argv and ignores Cli");
    }
    const bool hasCommand = hasCli || hasArgv;
    if (const JsonMember* outcomes = fields.Get("Outcomes");
        outcomes && outcomes->value.kind == Kind::kObject && fields.Flag("External")) {
      Warn(outcomes->value.at, path +
                                   ".Outcomes: never shown: an interactive command (External) "
                                   "has no result page");
    }
    if (!opensSubMenu && !hasCommand && !fields.Flag("Exit") && !fields.Flag("Optional")) {
      ReportIdleEntry(entry, path);
    }
    if (opensSubMenu && fields.NonEmptyList("Args")) {
      Error(fields.Get("Args")->at,
            path + ".Args: never asked: an entry with SubOptions opens its sub-menu instead");
    }
    if (hasArgv) {
      CheckArgv(argv->value, path + ".Argv", arguments);
    } else if (hasCli) {
      CheckCommandLine(cli->value, path + ".Cli", arguments);
    }
    if (hasCommand && !opensSubMenu) {
      const std::string_view source = hasArgv ? "Argv" : "Cli";
      const JsonNode& given = hasArgv ? argv->value : cli->value;
      const std::vector<std::string> words =
          hasArgv ? TextsOf(given) : SplitCommandLine(given.text);
      CheckPlaceholders(words, arguments, source);
      if (CanLeaveNoWords(words, arguments)) {
        Error(given.at, path + "." + std::string(source) +
                            ": every word is a Placeholder that an answer can leave "
                            "empty (a yes/no argument answered N), and then there is no "
                            "program to run");
      }
    }
    CheckStateCommands(fields, path);
    CheckExclusive(fields, path, opensSubMenu);
    arguments_.resize(ownArguments);
  }

  // A name that only one run at a time may hold: vhtool takes an empty one for none.
  void CheckExclusive(const ResolvedObject& fields, const std::string& path, bool opensSubMenu) {
    const JsonMember* exclusive = fields.Get("Exclusive");
    if (!exclusive || exclusive->value.kind != Kind::kString) return;
    if (exclusive->value.text.empty()) {
      Warn(exclusive->value.at,
           path + ".Exclusive: empty, so runs of the entry are not kept one at a time");
    } else if (opensSubMenu) {
      Warn(exclusive->at,
           path + ".Exclusive: never held: an entry with SubOptions opens its sub-menu instead");
    }
  }

  // The commands that read the server's state for the entry, and a toggle's own commands: each a
  // command line as Cli is, though no answer reaches it.
  void CheckStateCommands(const ResolvedObject& fields, const std::string& path) {
    static constexpr std::string_view kCommandKeys[] = {"StatusCli", "EnableCli", "StateCli",
                                                        "OnCli", "OffCli"};
    static constexpr std::string_view kToggleKeys[] = {"StateCli", "OnCli", "OffCli"};
    const auto given = [&](std::string_view key) -> const JsonMember* {
      const JsonMember* member = fields.Get(key);
      const bool command =
          member && member->value.kind == Kind::kString && !member->value.text.empty();
      return command ? member : nullptr;
    };
    for (const std::string_view key : kCommandKeys) {
      if (const JsonMember* member = given(key)) {
        CheckCommandLine(member->value, path + "." + std::string(key), {});
      }
    }
    if (!fields.Flag("Optional")) {
      for (const std::string_view key : kToggleKeys) {
        if (const JsonMember* member = given(key)) {
          Warn(member->at, path + "." + std::string(key) +
                               ": never run: only a toggle (Optional) has a state to read or flip");
        }
      }
    }
    const JsonMember* status = fields.Get("Status");
    if (given("StatusCli") && status && status->value.kind == Kind::kString &&
        !status->value.text.empty()) {
      Warn(status->at, path + ".Status: never shown: the entry's StatusCli gives its tag");
    }
    if (const JsonMember* enable = given("EnableCli"); enable && fields.Flag("Disable")) {
      Warn(enable->at,
           path + ".EnableCli: never run: the entry is disabled (Disable) whatever it says");
    }
  }

  // The argument whose answer takes the place of `word` in the command line: the first with that
  // Placeholder, as vhtool picks it.
  static const ArgumentWords* PlacedAt(std::string_view word,
                                       std::span<const ArgumentWords> arguments) {
    for (const ArgumentWords& argument : arguments) {
      if (argument.placeholder && !argument.boundToVariable && argument.placeholder->text == word) {
        return &argument;
      }
    }
    return nullptr;
  }

  // The words of an Argv as vhtool takes them: a null is an empty word, and so is a value of
  // another kind, which is reported where the list is checked.
  static std::vector<std::string> TextsOf(const JsonNode& list) {
    std::vector<std::string> texts;
    for (const JsonNode& item : list.items) {
      texts.push_back(item.kind == Kind::kString ? item.text : std::string());
    }
    return texts;
  }

  void CheckPlaceholders(const std::vector<std::string>& words,
                         std::span<const ArgumentWords> arguments, std::string_view source) {
    for (const ArgumentWords& argument : arguments) {
      if (!argument.placeholder) continue;
      const JsonNode& placeholder = *argument.placeholder;
      const bool inCli = std::find(words.begin(), words.end(), placeholder.text) != words.end();
      if (argument.boundToVariable) {
        if (inCli && !PlacedAt(placeholder.text, arguments)) {
          Error(placeholder.at, argument.path + ": " + Quoted(placeholder.text) + " stays in " +
                                    std::string(source) +
                                    " as written: with Envar the answer goes into the variable, "
                                    "and the Placeholder is not read");
        } else {
          Warn(placeholder.at,
               argument.path + ": not read: with Envar the answer goes into the variable");
        }
        continue;
      }
      if (const ArgumentWords* first = PlacedAt(placeholder.text, arguments); first != &argument) {
        Error(placeholder.at, argument.path + ": " + Quoted(placeholder.text) +
                                  " is already the Placeholder of " + first->path +
                                  ", whose answer takes its place; this answer would go at the "
                                  "end of " +
                                  std::string(source));
      } else if (!inCli) {
        Error(placeholder.at, argument.path + ": " + Quoted(placeholder.text) + " is no word of " +
                                  std::string(source) + "; the answer would go at its end");
      }
    }
  }

  // Whether some answers leave the command without a single word: each word of the command line
  // is taken by an answer that can be empty, and so is every answer that goes at the end.
  static bool CanLeaveNoWords(const std::vector<std::string>& words,
                              std::span<const ArgumentWords> arguments) {
    std::vector<const ArgumentWords*> placed;
    for (const std::string& word : words) {
      const ArgumentWords* argument = PlacedAt(word, arguments);
      if (!argument || !argument->mayGiveNoWords) return false;
      placed.push_back(argument);
    }
    return std::all_of(arguments.begin(), arguments.end(), [&](const ArgumentWords& argument) {
      return argument.mayGiveNoWords ||
             std::find(placed.begin(), placed.end(), &argument) != placed.end();
    });
  }

  void CheckCommandLine(const JsonNode& cli, const std::string& path,
                        std::span<const ArgumentWords> arguments) {
    if (!CheckNoNul(cli, path)) return;
    ReportEmptyWords(cli, path);
    const std::vector<std::string> words = SplitCommandLine(cli.text);
    std::size_t wordStart = 0;
    for (const std::string& word : words) {
      ReportPlaceholderInside(word, PositionInString(bytes_, cli, wordStart), path, arguments);
      wordStart += word.size() + 1;
    }
    CheckProgram(words.front(), cli.at, path, arguments);
  }

  // The words themselves are checked as a list of texts (Resolve): a NUL, a null, a non-string.
  void CheckArgv(const JsonNode& argv, const std::string& path,
                 std::span<const ArgumentWords> arguments) {
    for (std::size_t i = 0; i < argv.items.size(); ++i) {
      const JsonNode& item = argv.items[i];
      if (item.kind != Kind::kString) continue;
      ReportPlaceholderInside(item.text, item.at, ElementPath(path, i), arguments);
    }
    const JsonNode& first = argv.items.front();
    if (first.kind == Kind::kString && first.text.empty()) {
      Error(first.at, ElementPath(path, 0) + ": the program word is empty");
      return;
    }
    if (first.kind != Kind::kString || HasNulIn(first.text)) return;
    CheckProgram(first.text, first.at, path, arguments);
  }

  static bool HasNulIn(std::string_view text) { return text.find('\0') != std::string_view::npos; }

  // An answer takes the place of a whole word only: a placeholder's text inside a longer word
  // stays there as written, so that no answer ever becomes part of a word such as a script.
  void ReportPlaceholderInside(std::string_view word, TextPosition at, const std::string& path,
                               std::span<const ArgumentWords> arguments) {
    for (const ArgumentWords& argument : arguments) {
      if (!argument.placeholder || argument.boundToVariable) continue;
      const std::string& placeholder = argument.placeholder->text;
      if (word == placeholder || word.find(placeholder) == std::string_view::npos) continue;
      Error(at, path + ": " + Quoted(placeholder) + " stands inside the longer word " +
                    Quoted(word) +
                    ", where it stays as written: a Placeholder is replaced only as a whole "
                    "word; give the answer as a word of its own (for sh -c, a word after the "
                    "script, read there as $1)");
      return;
    }
  }

  void CheckProgram(std::string program, TextPosition at, const std::string& path,
                    std::span<const ArgumentWords> arguments) {
    // An answer in the program word's place starts with its Name, when it has one; otherwise the
    // answer itself is the program, which no look-up can know beforehand.
    if (const ArgumentWords* answer = PlacedAt(program, arguments)) {
      if (answer->name.empty() || HasNulIn(answer->name)) return;
      program = answer->name;
    }
    if (program.empty()) return;
    if (const ErrorValue problem = ProbeOnce(program)) {
      Warn(at, path + ": program " + Quoted(program) + " " + *problem);
    }
  }

  // Judged by the engine and with the budget that vhtool uses, and, as vhtool does, once for each
  // distinct pattern: compiling one is most of what checking an argument costs.
  ErrorValue PatternProblemOnce(const std::string& pattern) {
    if (const auto known = judged_.find(pattern); known != judged_.end()) return known->second;
    ErrorValue problem = PatternProblem(pattern);
    if (judged_.size() < kMaxJudgedPatterns) judged_.emplace(pattern, problem);
    return problem;
  }

  // Most entries of a long menu start one of a few programs, and a PATH search for each would be
  // most of the time the check takes; the file system is taken to stay as it is while it runs.
  ErrorValue ProbeOnce(const std::string& program) {
    if (const auto known = probed_.find(program); known != probed_.end()) return known->second;
    ErrorValue answer = probeProgram_(program);
    if (probed_.size() < kMaxProbedPrograms) probed_.emplace(program, answer);
    return answer;
  }

  // Each empty word of the command line, at the blank that makes it: the first character for a
  // leading blank, the last for a trailing one, the second of doubled blanks.
  void ReportEmptyWords(const JsonNode& cli, const std::string& path) {
    const std::string& text = cli.text;
    std::size_t reportedBlank = std::string::npos;
    std::size_t wordStart = 0;
    for (;;) {
      const std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
      if (wordEnd == wordStart) {
        const bool leading = wordStart == 0;
        const bool trailing = wordEnd == text.size();
        const std::size_t blank = leading ? 0 : trailing ? wordStart - 1 : wordStart;
        // A command line of one blank has a leading and a trailing empty word, both from it.
        if (blank != reportedBlank) {
          const std::string_view cause = leading    ? "a leading blank"
                                         : trailing ? "a trailing blank"
                                                    : "doubled blanks";
          Error(PositionInString(bytes_, cli, blank), path + ": empty word from " +
                                                          std::string(cause) +
                                                          "; words are separated by single blanks");
          reportedBlank = blank;
        }
      }
      if (wordEnd == text.size()) return;
      wordStart = wordEnd + 1;
    }
  }

  // vhtool refuses to run a command whose words or variables hold a NUL character.
  bool CheckNoNul(const JsonNode& text, const std::string& path) {
    if (!HasNulIn(text.text)) return true;
    Error(text.at, path + ": holds a NUL character (\\u0000)");
    return false;
  }

  // A list of Choices is the only answers there are: it must offer one, on a prompt that reads a
  // value, and the Default it starts on must be among them.
  void CheckChoices(const ResolvedObject& fields, const std::string& path) {
    const JsonMember* choices = fields.Get("Choices");
    if (choices == nullptr || choices->value.kind != Kind::kArray) return;
    if (fields.Flag("IsBoolean")) {
      Error(choices->value.at,
            path +
                ".Choices: a yes/no argument (IsBoolean) is answered with Y or N, not from "
                "Choices");
      return;
    }
    const std::vector<JsonNode>& items = choices->value.items;
    if (items.empty()) {
      Error(choices->value.at,
            path + ".Choices: the list is empty, so the prompt could take no answer");
      return;
    }
    const JsonMember* answer = fields.Get("Default");
    if (answer == nullptr || answer->value.kind != Kind::kString || answer->value.text.empty()) {
      return;
    }
    const bool listed = std::any_of(items.begin(), items.end(), [&](const JsonNode& item) {
      return item.kind == Kind::kString && item.text == answer->value.text;
    });
    if (!listed) {
      Error(answer->value.at, path + ".Default: " + Quoted(answer->value.text) +
                                  " is not one of the Choices, so the prompt cannot start on it");
    }
  }

  // A yes/no prompt takes Y or N and a list of Choices only its own items: neither matches the
  // answer against a Pattern.
  void ReportUnreadPattern(const ResolvedObject& fields, const std::string& path) {
    const JsonMember* pattern = fields.Get("Pattern");
    if (!pattern || pattern->value.kind != Kind::kString || pattern->value.text.empty()) return;
    if (fields.Flag("IsBoolean")) {
      Warn(pattern->value.at, path +
                                  ".Pattern: not read: a yes/no argument (IsBoolean) is answered "
                                  "with Y or N");
    } else if (fields.NonEmptyList("Choices")) {
      Warn(pattern->value.at, path + ".Pattern: not read: the answer is picked from the Choices");
    }
  }

  // Join joins several values, which only a prompt with Multiple gives; a PatternHint explains
  // a Pattern's refusal, which only a Pattern makes.
  void CheckJoinAndHint(const ResolvedObject& fields, const std::string& path) {
    if (const JsonMember* join = fields.Get("Join");
        join && join->value.kind == Kind::kString && !join->value.text.empty() &&
        (!fields.Flag("Multiple") || fields.Flag("IsBoolean"))) {
      Error(join->value.at, path +
                                ".Join: joins the values of an argument with Multiple; this one "
                                "takes a single answer");
    }
    if (const JsonMember* hint = fields.Get("PatternHint");
        hint && hint->value.kind == Kind::kString && !hint->value.text.empty() &&
        fields.Text("Pattern").empty()) {
      Warn(hint->value.at, path + ".PatternHint: never shown: the argument has no Pattern");
    }
  }

  // The commands an argument reads its choices and its default from when its prompt opens. A
  // yes/no prompt reads neither; a list read from a command replaces the menu's own, which is
  // then not offered, and whose Pattern is not read either. A Default beside DefaultCli is what
  // the input line shows until the command's line arrives, and stays when it reads none.
  void CheckProbes(const ResolvedObject& fields, const std::string& path) {
    for (const std::string_view name : {"ChoicesCli", "DefaultCli"}) {
      const JsonMember* member = fields.Get(name);
      if (!member || member->value.kind != Kind::kString || member->value.text.empty()) continue;
      const std::string where = path + "." + std::string(name);
      if (fields.Flag("IsBoolean")) {
        Error(member->value.at,
              where + ": not read: a yes/no argument (IsBoolean) is answered with Y or N");
        continue;
      }
      CheckCommandLine(member->value, where, {});
    }
    if (fields.Text("ChoicesCli").empty() || fields.Flag("IsBoolean")) return;
    if (const JsonMember* choices = fields.Get("Choices"); fields.NonEmptyList("Choices")) {
      Warn(choices->value.at,
           path + ".Choices: not offered: the choices are read from ChoicesCli instead");
    }
    if (const JsonMember* pattern = fields.Get("Pattern");
        pattern && pattern->value.kind == Kind::kString && !pattern->value.text.empty() &&
        !fields.NonEmptyList("Choices")) {
      Warn(pattern->value.at, path +
                                  ".Pattern: not read: the answer is picked from the choices "
                                  "ChoicesCli reads");
    }
  }

  void CheckArgument(const JsonNode& argument, const std::string& path) {
    ++records_;
    const ResolvedObject fields = Resolve(argument, ArgumentFieldList(), path, 0);
    if (const JsonMember* value = fields.Get("Value"); value && fields.Flag("IsBoolean")) {
      Error(value->at, path +
                           ".Value: a yes/no argument (IsBoolean) takes no Value; its answer "
                           "is Valuebool");
    }
    for (const std::string_view name : {"Name", "Envar", "Join"}) {
      const JsonMember* member = fields.Get(name);
      if (member && member->value.kind == Kind::kString) {
        CheckNoNul(member->value, path + "." + std::string(name));
      }
    }
    ArgumentWords words;
    if (const JsonMember* placeholder = fields.Get("Placeholder");
        placeholder && placeholder->value.kind == Kind::kString &&
        !placeholder->value.text.empty()) {
      words.placeholder = &placeholder->value;
      words.path = path + ".Placeholder";
    }
    words.name = fields.Text("Name");
    words.boundToVariable = !fields.Text("Envar").empty();
    words.mayGiveNoWords = words.boundToVariable || fields.Flag("IsBoolean");
    arguments_.push_back(std::move(words));
    if (const JsonMember* answer = fields.Get("Default");
        answer && answer->value.kind == Kind::kString && fields.Flag("IsBoolean")) {
      const std::string_view text = answer->value.text;
      if (text != "y" && text != "Y" && text != "n" && text != "N") {
        Error(answer->value.at, path + ".Default: a yes/no argument (IsBoolean) takes \"y\" or " +
                                    "\"n\" as its Default, not " + Quoted(text));
      }
    }
    if (const JsonMember* pattern = fields.Get("Pattern");
        pattern && pattern->value.kind == Kind::kString) {
      if (const ErrorValue problem = PatternProblemOnce(pattern->value.text)) {
        Error(pattern->value.at,
              path + ".Pattern: " + PatternRefusal(Quoted(pattern->value.text), *problem));
      } else if (const JsonMember* answer = fields.Get("Default");
                 answer && answer->value.kind == Kind::kString && !answer->value.text.empty() &&
                 !fields.Flag("IsBoolean") &&
                 !AnswerPattern(pattern->value.text).MatchesWhole(answer->value.text)) {
        Error(answer->value.at, path + ".Default: " + Quoted(answer->value.text) +
                                    " does not match the Pattern, so Enter would refuse it");
      }
    }
    // Choices that a command replaces are not offered, nor checked as the prompt's list.
    if (fields.Text("ChoicesCli").empty()) CheckChoices(fields, path);
    ReportUnreadPattern(fields, path);
    CheckJoinAndHint(fields, path);
    CheckProbes(fields, path);
    if (fields.Flag("Secret") && !fields.Flag("IsBoolean") && fields.Text("Envar").empty()) {
      Warn(fields.Get("Secret")->at,
           path +
               ".Secret: without Envar the secret goes onto the command line, which every "
               "user of the machine can read (ps); bind it to a variable with Envar");
    }
    const std::string_view envar = fields.Text("Envar");
    if (!envar.empty() && !HasNulIn(envar) && !IsVariableName(envar)) {
      Error(fields.Get("Envar")->value.at,
            path + ".Envar: " + Quoted(envar) +
                " is not a variable name (a letter or _, then letters, digits or _)");
    }
  }

  const ProgramProbe& probeProgram_;
  // The entries and arguments checked so far, counted as vhtool counts them against its limit.
  std::size_t records_ = 0;
  // The text being checked, where the positions of findings inside a string are found.
  std::string_view bytes_;
  std::vector<Finding> findings_;
  std::size_t dropped_ = 0;  // findings not kept
  // The arguments met so far whose entry has not been checked yet.
  std::vector<ArgumentWords> arguments_;
  // The probe's answers so far, by program word.
  std::unordered_map<std::string, ErrorValue> probed_;
  // What PatternProblem said of each pattern so far.
  std::unordered_map<std::string, ErrorValue> judged_;
};

}  // namespace

MenuCheck CheckMenuFile(std::string_view bytes, std::string_view fileName,
                        const ProgramProbe& probeProgram) {
  // What vhtool refuses is refused here in the same words. The reading here is at least as strict
  // as vhtool's, so when it has passed the limit without a syntax error, vhtool has too. Where it
  // ended early, vhtool may have counted past the limit before it stopped, and its own decoder
  // decides; it holds every entry it reads, as much as vhtool, so it is not asked otherwise.
  CheckedReading reading = MenuChecker(probeProgram).Check(bytes, fileName);
  if (reading.passedRecordLimit) {
    MenuCheck check;
    check.refusal = TooManyRecordsText(fileName);
    return check;
  }
  if (reading.endedEarly) {
    if (DecodeResult decoded = DecodeMenuDefinition(bytes, fileName); decoded.refusal) {
      MenuCheck check;
      check.refusal = std::move(decoded.refusal);
      return check;
    }
  }
  return std::move(reading.check);
}

}  // namespace vhtool::check
