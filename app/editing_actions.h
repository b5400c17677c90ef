// The window's part of undo, find and the system clipboard: the guard that records what a
// handler changes in the document as one step of the history.
#pragma once
#include "app/form1.h"

#include <functional>

namespace mh {

// What the window shows now: selection, caret position and page.
EditView currentView(const Form1& f);

// Put at the top of a handler that may change the document: the edits the document's pipeline
// records while the outermost such handler runs become one step of the history, seen with the
// selection, caret and page before and after it (typing may join the step before it). A handler
// that only moves the caret ends a run of typing.
class ChangeScope {
 public:
  ChangeScope(Form1& f, ChangeKind kind);
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  Form1& f_;
  ChangeKind kind_;
  bool outer_;
  EditView view_;
};

// The window's client area: the page's default size to start with, then whatever size the user
// gives the window; resized is told each new size.
QWidget* makePageClient(QWidget* parent, std::function<void(int width, int height)> resized);

}  // namespace mh
