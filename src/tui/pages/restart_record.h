#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhtool {

// Where the user was when an interactive command ran, so that the fresh instance after it opens the
// same sub-menu with the cursor on the entry that ran and every toggle as it was. The fresh
// instance reads the menu definition again, which may have changed meanwhile: the place is taken up
// only when every step of it still names the same entry and may still be opened (OpenPlace, in
// menu_place.h).
struct MenuPlace {
  // One entry of a menu, named by its index and, to tell a changed menu, its title.
  struct Step {
    int index = 0;
    std::string title;
    bool operator==(const Step&) const = default;
  };
  // A toggle anywhere in the menus: the sub-menu entries leading to it from the root, then the
  // toggle itself.
  struct Toggle {
    std::vector<Step> entry;
    bool selected = false;
    bool operator==(const Toggle&) const = default;
  };

  // From the root: the sub-menu entries opened, then the entry that ran. Never empty.
  std::vector<Step> path;
  // The toggles of every menu, on the path or off it.
  std::vector<Toggle> toggles;

  bool operator==(const MenuPlace&) const = default;
};

// Everything an instance hands on to the fresh one that takes its place after an interactive
// command. Each part may be missing, and one that arrives damaged is dropped alone.
struct RestartRecord {
  // The terminal's modes as the tool found them before its first start: the fresh instance would
  // otherwise take whatever modes a command left behind (raw, without echo) for the ones to give
  // back when the tool ends.
  std::optional<struct termios> terminalModes;
  std::optional<MenuPlace> place;
};

// The record as text that DecodeRestartRecord reads back: digits and a few separators only, titles
// in hexadecimal, so that any byte of them fits.
std::string EncodeRestartRecord(const RestartRecord& record);

// The record in `text`, of which nothing but exactly what EncodeRestartRecord writes is taken, lest
// a damaged record set modes or a place nobody chose: a text damaged in its frame (its layout, its
// number of parts, cut short) gives an empty record; a part damaged inside a sound frame is dropped
// and the other part kept.
RestartRecord DecodeRestartRecord(std::string_view text);

}  // namespace vhtool
