#include "tui/menu_place.h"

#include <cstddef>
#include <utility>

#include "base/environment.h"
#include "tui/menu.h"

namespace vhtool {
namespace {

// The first field names the layout, so that a value written in another layout is not misread.
constexpr std::string_view kLayout = "1";
constexpr char kStepSeparator = ':';
constexpr char kToggleSeparator = '+';
constexpr char kTitleSeparator = '.';
constexpr char kSelected = 'y';
constexpr char kNotSelected = 'n';
constexpr std::string_view kDigits = "0123456789abcdef";
// Indexes fit an int with room to spare; more digits are refused rather than overflowed.
constexpr std::size_t kMaxIndexDigits = 9;
// A single variable longer than about 128 KiB makes the restart fail (E2BIG); well below that, a
// place is carried whole, else without its toggles, else not at all.
constexpr std::size_t kMaxCarriedBytes = 32 * 1024;

void AppendStep(std::string& text, const MenuPlace::Step& step) {
  text += std::to_string(step.index);
  text += kTitleSeparator;
  for (unsigned char c : step.title) {
    text += kDigits[c >> 4];
    text += kDigits[c & 0xF];
  }
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

std::optional<int> DecodeIndex(std::string_view text) {
  if (text.empty() || text.size() > kMaxIndexDigits) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::string> DecodeTitle(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string title;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t high = kDigits.find(text[i]);
    const std::size_t low = kDigits.find(text[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    title += static_cast<char>(high << 4 | low);
  }
  return title;
}

std::optional<MenuPlace::Step> DecodeStep(std::string_view text) {
  const std::size_t dot = text.find(kTitleSeparator);
  if (dot == std::string_view::npos) return std::nullopt;
  const std::optional<int> index = DecodeIndex(text.substr(0, dot));
  std::optional<std::string> title = DecodeTitle(text.substr(dot + 1));
  if (!index || !title) return std::nullopt;
  return MenuPlace::Step{*index, std::move(*title)};
}

std::optional<MenuPlace::Toggle> DecodeToggle(std::string_view text) {
  if (text.empty() || (text.front() != kSelected && text.front() != kNotSelected)) {
    return std::nullopt;
  }
  std::optional<MenuPlace::Step> entry = DecodeStep(text.substr(1));
  if (!entry) return std::nullopt;
  return MenuPlace::Toggle{std::move(*entry), text.front() == kSelected};
}

// The entry of `options` that `step` names: at its index, with its title.
Option* EntryAt(const SharedList<Option>& options, const MenuPlace::Step& step) {
  if (step.index < 0 || static_cast<std::size_t>(step.index) >= options.size()) return nullptr;
  Option& option = options[static_cast<std::size_t>(step.index)];
  return option.Title == step.title ? &option : nullptr;
}

std::vector<MenuPlace::Toggle> TogglesOf(const SharedList<Option>& options) {
  std::vector<MenuPlace::Toggle> toggles;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    if (option.Optional) toggles.push_back({{static_cast<int>(i), option.Title}, option.Selected});
  }
  return toggles;
}

// A toggle whose entry is no longer a toggle of that title is left as the file has it.
void SetToggles(const SharedList<Option>& options, const std::vector<MenuPlace::Toggle>& toggles) {
  for (const MenuPlace::Toggle& toggle : toggles) {
    Option* option = EntryAt(options, toggle.entry);
    if (option != nullptr && option->Optional) option->Selected = toggle.selected;
  }
}

}  // namespace

std::string EncodeMenuPlace(const MenuPlace& place) {
  std::string text(kLayout);
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    text += kStepSeparator;
    AppendStep(text, place.path[i]);
    if (i >= place.toggles.size()) continue;
    for (const MenuPlace::Toggle& toggle : place.toggles[i]) {
      text += kToggleSeparator;
      text += toggle.selected ? kSelected : kNotSelected;
      AppendStep(text, toggle.entry);
    }
  }
  return text;
}

std::optional<MenuPlace> DecodeMenuPlace(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, kStepSeparator);
  if (fields.size() < 2 || fields.front() != kLayout) return std::nullopt;
  MenuPlace place;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::vector<std::string_view> parts = Split(fields[i], kToggleSeparator);
    std::optional<MenuPlace::Step> step = DecodeStep(parts.front());
    if (!step) return std::nullopt;
    place.path.push_back(std::move(*step));
    std::vector<MenuPlace::Toggle>& toggles = place.toggles.emplace_back();
    for (std::size_t j = 1; j < parts.size(); ++j) {
      std::optional<MenuPlace::Toggle> toggle = DecodeToggle(parts[j]);
      if (!toggle) return std::nullopt;
      toggles.push_back(std::move(*toggle));
    }
  }
  return place;
}

std::optional<MenuPlace> PlaceOf(const Menu& menu) {
  MenuPlace place;
  const auto addLevel = [&place](const Menu& level) {
    if (level.Cursor < 0 || static_cast<std::size_t>(level.Cursor) >= level.Options.size()) {
      return false;
    }
    place.path.push_back(
        {level.Cursor, level.Options[static_cast<std::size_t>(level.Cursor)].Title});
    place.toggles.push_back(TogglesOf(level.Options));
    return true;
  };
  for (const Menu& parent : menu.context->arrayMenu) {
    if (!addLevel(parent)) return std::nullopt;
  }
  if (!addLevel(menu)) return std::nullopt;
  return place;
}

bool OpenPlace(Menu& menu, const MenuPlace& place) {
  if (place.path.empty() || place.toggles.size() != place.path.size()) return false;
  // Checked whole before anything changes: a menu that differs anywhere on the path opens as
  // though nothing had been carried.
  SharedList<Option> options = menu.Options;
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    const Option* entry = EntryAt(options, place.path[i]);
    if (entry == nullptr) return false;
    if (i + 1 < place.path.size()) {
      if (entry->SubOptions.empty()) return false;
      options = entry->SubOptions;
    }
  }
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    SetToggles(menu.Options, place.toggles[i]);
    menu.Cursor = place.path[i].index;
    if (i + 1 < place.path.size()) {
      const Option entry = *menu.CurrentOption();
      menu.enterSubMenu(entry);
    }
  }
  return true;
}

std::optional<MenuPlace> TakeCarriedMenuPlace() {
  const std::string name(kCarriedMenuPlaceVariable);
  const std::string text = GetVariable(name);
  UnsetVariable(name);
  if (text.empty()) return std::nullopt;
  return DecodeMenuPlace(text);
}

void CarryMenuPlace(const MenuPlace& place) {
  std::string text = EncodeMenuPlace(place);
  if (text.size() > kMaxCarriedBytes) {
    MenuPlace withoutToggles = place;
    for (std::vector<MenuPlace::Toggle>& toggles : withoutToggles.toggles) toggles.clear();
    text = EncodeMenuPlace(withoutToggles);
  }
  if (text.size() > kMaxCarriedBytes) return;
  SetVariable(std::string(kCarriedMenuPlaceVariable), text);
}

}  // namespace vhtool
