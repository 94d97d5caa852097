#pragma once

#include <span>
#include <string_view>

#include "base/ascii.h"

namespace vhtool {

// What a key of the menu definition may hold.
// kCodeList: a list of exit statuses, whole numbers.
enum class FieldKind {
  kText,
  kFlag,
  kOptionList,
  kArgumentList,
  kTextList,
  kCodeList,
  kNullOnly,
  kIgnored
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

}  // namespace vhtool
