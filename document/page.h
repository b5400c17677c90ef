// A page of the editor: the document, its layout and caret state, and the canvas the layout draws
// on, with what every host does with them (lay out, draw again, edit). The window hosts
// one on its picture box; moheng-tool, printing, tests and benchmarks each on a canvas of its own.
// What composed characters are drawn with is the host's (a PageComposer, a recorder, nothing).
#pragma once
#include "document/editkey.h"
#include "document/layout.h"

#include <memory>

namespace mh {

class Page {
  // A canvas and a work surface the page owns when the host brings none. Declared before
  // `canvas`, which refers to them.
  std::unique_ptr<Surface> ownCanvas_, ownWork_;

 public:
  // The canvas of the editor's page as the window opens.
  static constexpr int kDefaultWidth = 1133;
  static constexpr int kDefaultHeight = 709;

  // A page on a canvas of its own of width x height pixels; work is the composition's work
  // surface (its font name follows the font markers), a blank one of its own when null.
  explicit Page(Surface* work = nullptr, int width = kDefaultWidth, int height = kDefaultHeight);
  // A page drawn on the host's canvas (the window's picture box) with the host's work surface.
  Page(Surface& canvas, Surface& work);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  Surface& file;  // the canvas
  Surface& bghz;  // the composition's work surface
  PageCanvas canvas{file, bghz, {}};

  // The drawing a composed character is handed to (empty: composed characters stay blank).
  void setComposition(Disphz draw) { canvas.disphz = std::move(draw); }
  bool composes() const { return static_cast<bool>(canvas.disphz); }

  // A canvas of another size: the page's extent follows it (see pageExtent). Nothing is drawn.
  void resize(int width, int height);
  // Lays out and draws the page of the document that begins at position start.
  void layOut(int start) { dispfile(doc, lay, caret, canvas, start); }
  // Lays out and draws the page shown again, from where it begins.
  void redraw() { layOut(doc.pagestart); }
  // The editing procedures' context for one event on this page.
  Editor editor(ImeView ime = {}) { return Editor{doc, lay, caret, canvas, std::move(ime)}; }
};

}  // namespace mh
