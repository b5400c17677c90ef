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

 private:
  Surface surface_;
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

  std::function<void(int keyCode, int shift)> keyDown;
  // Returns the code to go on with; 0 swallows the key.
  std::function<int(int charCode)> keyPress;
  std::function<void()> change;

  bool lost_ = false;
};

class Button : public Control {
 public:
  explicit Button(const GText& caption);
  void setCaption(const GText& caption);
  GText caption() const;
  std::function<void()> click;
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
class Dialogs {
 public:
  virtual ~Dialogs();
  // Returns the typed text; empty when cancelled.
  virtual GText inputBox(const GText& prompt, const GText& defaultAnswer) = 0;
  // Returns true for OK.
  virtual bool messageBox(const GText& text, bool okCancel = false) = 0;
};

// Dialogs shown as the toolkit's plain input and message boxes.
std::unique_ptr<Dialogs> makeWindowDialogs(const Control* parent);

// Ends the program at once with the given status.
[[noreturn]] void endProgram(int status);

}  // namespace mh
