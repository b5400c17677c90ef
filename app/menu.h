// The menu bar as data: every item in menu order with its control name, caption, shortcut,
// state and the window's handler of the item (none: the item is there and does nothing).
#pragma once

namespace mh {

class Form1;
using MenuHandler = void (Form1::*)();

enum class ItemKind { Menu, Item, Separator, End };

struct MenuEntry {
  ItemKind kind;
  const char* name;
  const char* caption;   // UTF-8; empty for separators
  const char* shortcut;  // QKeySequence text, or nullptr
  bool enabled = true;
  bool checked = false;
  MenuHandler handler = nullptr;
};

// Menus and submenus open with ItemKind::Menu and close with ItemKind::End.
extern const MenuEntry kMenuBar[];
extern const int kMenuBarSize;

}  // namespace mh
