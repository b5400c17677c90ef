// The menu bar as data: every item in menu order with its control name, caption, shortcut and
// state. Handlers are attached by name in Form1.
#pragma once

namespace mh {

enum class ItemKind { Menu, Item, Separator, End };

struct MenuEntry {
  ItemKind kind;
  const char* name;
  const char* caption;   // UTF-8; empty for separators
  const char* shortcut;  // QKeySequence text, or nullptr
  bool enabled = true;
  bool checked = false;
};

// Menus and submenus open with ItemKind::Menu and close with ItemKind::End.
extern const MenuEntry kMenuBar[];
extern const int kMenuBarSize;

}  // namespace mh
