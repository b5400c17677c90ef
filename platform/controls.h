// Window controls in the platform's own small types: picture boxes, text boxes, buttons,
// labels, frames, lists, the timer and the plain dialogs. The subsystems drive these; only the
// window (app/) sees the toolkit widgets behind them.
#pragma once
#include "gbk.h"
#include "surface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mh {

// Key codes delivered by key-down events.
namespace key {
constexpr int Back = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Esc = 27, Space = 32;
constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
}  // namespace key

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 4 };

// What every control can do.
class Control {
 public:
  virtual ~Control();
  void show();
  void hide();
  void setVisible(bool on);
  bool visible() const;
  void move(double left, double top);
  void resize(int width, int height);
  int left() const;
  int top() const;
  int width() const;
  int height() const;
  void setFocus();
  bool hasFocus() const;
  void setEnabled(bool on);
  bool enabled() const;

  // The toolkit widget behind the control (see controls_qt.h).
  void* widget() const { return w_; }

 protected:
  void* w_ = nullptr;
};

// Text that the system input method is composing, shown over a picture box at the caret: in the
// page's font and size, underlined, on white that covers the page beneath it, with the input
// method's own cursor.
struct Preedit {
  std::string text;      // UTF-8; empty: nothing is being composed
  int cursor = -1;       // the input method's cursor, in UTF-16 units of text; -1: none shown
  double x = 0, y = 0;   // top-left corner: the caret's stop and the top of its line
  double height = 0;     // the caret's line height
  GText fontName;
  double fontSize = 10;  // points
};

// What the input method may read around the caret: a stretch of text and the caret's place in it
// (UTF-16 units).
struct Surrounding {
  std::string text;
  int cursor = 0;
};

// A picture box: a surface shown in the window, with key and mouse events.
class PictureBox : public Control {
 public:
  PictureBox(int width, int height);
  ~PictureBox() override;
  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }

  std::function<void(int keyCode, int shift)> keyDown;
  // A character typed: its code, a double-byte character as GBK code - 65536.
  std::function<void(int charCode)> keyPress;
  std::function<void(MouseButton, int shift, double x, double y)> mouseDown, mouseMove, mouseUp;
  // The mouse wheel turned by whole notches: positive away from the user.
  std::function<void(int notches)> wheel;

  // The system input method: the text it is composing changed (empty: composing ended, by a
  // commit or a cancel), typed on this box or on a text box that shows its composing here.
  std::function<void(const std::string& text, int cursor)> composing;
  // Where the caret stands, in this box's pixels: the input method opens its candidate list
  // below it.
  std::function<RectF()> caretRect;
  std::function<Surrounding()> surrounding;
  // Shows text being composed over the page (an empty text removes it).
  void setPreedit(const Preedit& p);
  const Preedit& preedit() const { return preedit_; }
  // The x of the input method's cursor inside the composing text (its left edge when none).
  double preeditCursorX() const;
  // Tells the input method that the caret has moved.
  void caretMoved();
  // The window went to a screen of another pixel ratio: the surface now keeps a fine picture for
  // it, begun from its pixels enlarged. Drawing the picture again makes it sharp.
  std::function<void()> ratioChanged;

  // Shows what the surface holds on the screen now, before the event under way ends (the first
  // page of a large file while the rest of it is read): lets the window system's events other
  // than input run until the box has been painted, at most `waitMs` milliseconds.
  void showNow(int waitMs);

  // How long the surface's hourglass must stand before the window shows it: a page laid out in a
  // millisecond never shows it (two pointer changes sent to the display around every key would
  // cost the key more than its layout, and would never be seen); work that lasts longer (a page
  // of characters composed for the first time) shows it at its first drawing past the delay.
  void setBusyPointerDelay(int ms);

 private:
  Surface surface_;
  Preedit preedit_;
};

// A text box. Writing its text raises the change event, as typing does.
class TextBox : public Control {
 public:
  explicit TextBox(bool multiline = false);
  ~TextBox() override;
  GText text() const;
  void setText(const GText& text);
  // True when the last text typed into the box held a character GBK cannot hold (left out).
  bool lostCharacters() const;
  // The box's text as typed, every character kept (UTF-8).
  std::string textUtf8() const;
  void setFont(const GText& name, double points);
  // A read-only box shows its text and lets it be selected and scrolled, not changed.
  void setReadOnly(bool readOnly);
  // The box draws no text cursor of its own (one that stands under another control's caret).
  void hideTextCursor();

  std::function<void(int keyCode, int shift)> keyDown;
  // Returns the code to go on with; 0 swallows the key.
  std::function<int(int charCode)> keyPress;
  std::function<void()> change;
  // A picture box that shows what the system input method composes in this box, and whose
  // caret the input method is told of. The box itself then shows nothing until the text is
  // committed.
  PictureBox* composeOn = nullptr;
  // The box keeps the editing keys every text box has (select all, copy, cut, paste, undo)
  // rather than leaving them to the window's menu.
  bool ownEditingKeys = false;

  bool lost_ = false;
};

class Button : public Control {
 public:
  explicit Button(const GText& caption);
  void setCaption(const GText& caption);
  GText caption() const;
  std::function<void()> click;
};

// A vertical scroll bar from 0 to a maximum. setRange and setValue say nothing; moved tells what
// the user did (a drag, a click on the arrows or the track, the wheel over the bar).
class ScrollBar : public Control {
 public:
  ScrollBar();
  void setRange(int maximum, int pageStep);
  void setValue(int value);
  int value() const;
  int maximum() const;
  std::function<void(int value)> moved;
};

class Label : public Control {
 public:
  explicit Label(const GText& caption);
};

class Frame : public Control {
 public:
  explicit Frame(const GText& caption);
  // Puts child inside the frame at (left, top), width × height pixels.
  void add(Control& child, int left, int top, int width, int height);
};

// A list of names: the drive list (drop-down), the folder list and the file list.
class ListBox : public Control {
 public:
  explicit ListBox(bool dropDown = false);
  void setItems(const std::vector<std::string>& items);
  std::vector<std::string> items() const;
  int current() const;  // -1: none
  void setCurrent(int index);
  std::string currentText() const;

  std::function<void()> change;       // the chosen item changed (by the user or by setCurrent)
  std::function<void()> click;        // an item clicked
  std::function<void()> doubleClick;  // an item double-clicked
};

class Timer {
 public:
  Timer();
  ~Timer();
  void setInterval(int ms);  // 0 stops it
  int interval() const;
  std::function<void()> tick;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Input and message boxes, behind an interface so that tests and the command-line tool can
// answer them without a window.
// The answers to "save the changes first?".
enum class SaveAnswer { Save, Discard, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs();
  // Returns the typed text; empty when cancelled.
  virtual GText inputBox(const GText& prompt, const GText& defaultAnswer) = 0;
  // Returns true for OK.
  virtual bool messageBox(const GText& text, bool okCancel = false) = 0;
  // A message box with its top-left corner at (x, y) of the window's page, so that it leaves
  // what the user must still see uncovered.
  virtual bool messageBoxAt(const GText& text, int x, int y) {
    (void)x, (void)y;
    return messageBox(text);
  }
  // A failure the user must know of: a message box with the warning icon.
  virtual void warningBox(const GText& text) { messageBox(text); }
  // Asks whether to save changes before they would be thrown away: 保存, 不保存, 取消.
  virtual SaveAnswer askSave(const GText& text) { return messageBox(text, true) ? SaveAnswer::Save : SaveAnswer::Cancel; }
  // Asks a question answered by one of the buttons; returns the index of the one pressed, or
  // cancelIndex when the box is closed without one.
  virtual int askChoice(const GText& text, const std::vector<GText>& buttons, int cancelIndex) {
    (void)buttons;
    return messageBox(text, true) ? 0 : cancelIndex;
  }

  // The same boxes with Unicode text (UTF-8), for messages that name characters or file names GBK
  // may lack: a rare character beside its code point, a description's ⿰. The window shows the
  // text as it is; boxes that take GBK text only get each character GBK lacks as its code point.
  virtual bool messageBoxUnicode(const std::string& utf8, bool okCancel = false) {
    return messageBox(fromUtf8Naming(utf8), okCancel);
  }
  virtual void warningBoxUnicode(const std::string& utf8) { warningBox(fromUtf8Naming(utf8)); }
  virtual SaveAnswer askSaveUnicode(const std::string& utf8) { return askSave(fromUtf8Naming(utf8)); }
  virtual int askChoiceUnicode(const std::string& utf8, const std::vector<GText>& buttons, int cancelIndex) {
    return askChoice(fromUtf8Naming(utf8), buttons, cancelIndex);
  }
};

// Dialogs shown as the toolkit's plain input and message boxes.
std::unique_ptr<Dialogs> makeWindowDialogs(const Control* parent);

// Ends the program at once with the given status.
[[noreturn]] void endProgram(int status);

}  // namespace mh
