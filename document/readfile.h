// Reading a document file into the buffer.
#pragma once
#include "document/layout.h"
#include "platform/textfile.h"

namespace mh {

// Replaces the document with the lines of in, each followed by CR LF, and rebuilds paratab:
// entry k holds the length + 2 of line k and, from entry 1 on, the line's start. Sets toppara to
// 0. Every line is indexed.
void loadDocument(DocumentState& doc, TextReader& in);

// loadDocument, then lays out and displays the document from position 1. The caret and the
// selection are left to the caller.
void readfile(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& canvas, TextReader& in);

}  // namespace mh
