// The window's part of undo, find and the system clipboard: the guard that records what a
// handler changes in the document as one step of the history.
#pragma once
#include "app/form1.h"

namespace mh {

// What the window shows now: selection, caret position and page.
EditView currentView(const Form1& f);

// Put at the top of a handler that may change the document: when the outermost such handler
// ends, the change it made (if any) becomes one step of the history (typing may join the step
// before it). A handler that only moves the caret ends a run of typing.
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
  GText before_;
  EditView view_;
};

}  // namespace mh
