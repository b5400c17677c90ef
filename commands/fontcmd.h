// The font command: a size and a font, written as markers around the selection, or given to
// the canvas when nothing is selected.
#pragma once
#include "document/layout.h"
#include "platform/controls.h"

namespace mh {

// The size step nearest to a font size: ln(points / 10) / ln 1.5, halves to even.
int sizeStepOf(double points);
// The letter A-D of a font name by its first character (宋 楷 隶 黑); A for any other name.
Code fontLetterOf(const GText& name);

// Puts size and font markers around positions start..end-1: the opening pair (font, size) at
// start, the closing pair restoring what was in force before (the last inner marker removed, or
// the given defaults) at the end, every size and font marker inside removed. Composed
// characters are passed over whole. Returns the new end of the selection (the position of the
// closing font marker).
int markSelection(GText& doctext, int start, int end, int size, Code letter, int defaultSize, Code defaultLetter);

// nOF: asks "请输入字体大小" and "请输入字体", then marks the selection or changes the canvas
// font, and redraws the page shown. A cancelled or unusable answer changes nothing.
void fontCommand(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& display, Dialogs& dialogs);

}  // namespace mh
