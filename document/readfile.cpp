#include "document/readfile.h"

namespace mh {

namespace {

// The index of the document's text: paragraph k from the k-th CR LF on. The index grows entry by
// entry (its size is as it always was); only its storage is set aside at once, so that growing
// does not move it again and again.
void indexDocumentText(DocumentState& doc, size_t paragraphs) {
  doc.paratab.reserve(paragraphs * 3 / 2 + doc.paratab.size() + 2);
  const GText& t = doc.doctext;
  int k = 0;
  for (size_t at = 0; at < t.size(); ++k) {
    size_t cr = t.find(CR, at);
    if (cr == GText::npos) cr = t.size();
    reserveEntry(doc, k);
    if (k > 0) doc.paratab[static_cast<std::size_t>(k)].start = static_cast<double>(at + 1);
    doc.paratab[static_cast<std::size_t>(k)].extent = static_cast<double>(cr - at + 2);
    at = cr + 2;
  }
}

}  // namespace

void loadDocument(DocumentState& doc, TextReader& in) {
  doc.doctext.clear();
  clearParatab(doc);
  const size_t paragraphs = in.linesLeft();
  if (in.holdsDocumentText()) {
    doc.doctext = in.takeDocumentText();
  } else {
    // Room for all of it at once: a large file is not copied again each time the text grows.
    doc.doctext.reserve(in.charactersLeft() + 2 * paragraphs);
    for (GText line; in.readLine(line);) {
      doc.doctext += line;
      doc.doctext.push_back(CR);
      doc.doctext.push_back(LF);
    }
  }
  indexDocumentText(doc, paragraphs);
  doc.toppara = 0;
  doc.history.clear();  // a new document: nothing to undo, and this text is the saved one
}

void readfile(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& canvas, TextReader& in) {
  canvas.file.setPointer(Pointer::ArrowHourglass);
  loadDocument(doc, in);
  dispfile(doc, lay, caret, canvas, 1);
}

}  // namespace mh
