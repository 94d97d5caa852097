#pragma once

#include <span>
#include <string_view>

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

}  // namespace vhtool
