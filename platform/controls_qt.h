// The toolkit widgets behind the controls, for the window only.
#pragma once
#include "controls.h"

#include <QWidget>

namespace mh {

inline QWidget* qwidget(const Control& c) { return static_cast<QWidget*>(c.widget()); }

// Key code of a key event as the key-down events deliver it (8, 13, 33-40, 45, 46, 65-90 ...).
int keyCodeOf(int qtKey);
// Character code of typed text: ASCII as is, a double-byte character as its GBK code - 65536.
// 0 when GBK cannot hold the character.
int charCodeOf(char32_t unicode);
// Shift state as the key and mouse events deliver it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftOf(Qt::KeyboardModifiers m);

}  // namespace mh
