#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/ascii.h"

namespace vhtool {

// What a key of the menu definition may hold.
// kCodeList: a list of exit statuses, whole numbers.
// kStatusTexts: an object from exit statuses, written as decimal keys, to texts.
enum class FieldKind {
  kText,
  kFlag,
  kOptionList,
  kArgumentList,
  kTextList,
  kCodeList,
  kNullOnly,
  kIgnored,
  kStatusTexts
};

// A key that the decoder knows, as tools other than the decoder need to see it.
struct MenuField {
  std::string_view name;
  FieldKind kind;
};

// The keys of an entry and of an argument, in the decoder's order. Both lists are made from the
// decoder's own tables, so a key added there is known everywhere.
std::span<const MenuField> OptionFieldList();
std::span<const MenuField> ArgumentFieldList();

// The field of `fields` that the object key `key` sets: the one whose name it spells exactly, else
// the first whose name it spells when the letter case of ASCII letters is ignored; null for none.
// Every other byte has to be the same, so letters beyond ASCII never match another letter. The
// decoder and the checker both match keys here, so that they cannot disagree about a key.
// Inline: the decoder asks it for every key of a file, and a call for each cost it a few per cent.
inline const MenuField* FindMenuField(std::span<const MenuField> fields, std::string_view key) {
  for (const MenuField& field : fields) {
    if (field.name == key) return &field;
  }
  for (const MenuField& field : fields) {
    if (EqualIgnoringAsciiCase(field.name, key)) return &field;
  }
  return nullptr;
}

// The exit status that a key of a kStatusTexts object names: a decimal number from 0 to 255, as a
// status is written, without sign, blanks or leading zeros; nothing for any other key.
inline std::optional<int> ExitStatusKey(std::string_view key) {
  if (key.empty() || key.size() > 3 || (key.size() > 1 && key.front() == '0')) return std::nullopt;
  int status = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    status = status * 10 + (c - '0');
  }
  if (status > 255) return std::nullopt;
  return status;
}

}  // namespace vhtool
