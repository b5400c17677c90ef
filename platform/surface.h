// A picture box: a retained image that every repaint shows, plus the screen image that direct
// drawing touches. Switching back to retained mode shows the retained image again.
//
// Every drawing call is written once and paints on each target the surface has now: its own
// pixels (the 1x picture), the fine picture of a denser screen (setPixelRatio), and the current
// page of a print or export (setMirror), each at its own resolution; a recording surface paints on
// none and counts the call. The rows a call reached are noted once, in canvas pixels, for all.
#pragma once
#include "gbk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mh {

struct PointI { int x = 0, y = 0; };
struct RectI { int x = 0, y = 0, w = 0, h = 0; };
struct RectF { double x = 0, y = 0, w = 0, h = 0; };

using Rgb = std::uint32_t;  // 0xRRGGBB
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

// How a scaled copy combines source and destination.
enum class RasterOp { Copy, And, InvertDest };

enum class Pointer { Arrow, Hourglass, ArrowHourglass, IBeam };

class PageOutput;

class Surface {
 public:
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const;
  int height() const;
  void resize(int width, int height);

  // Fills both images with the background colour.
  void clear();
  void setBackground(Rgb c);

  // Retained: drawing goes to the retained image (and is shown). Direct: to the screen only.
  void setRetained(bool on);
  bool retained() const;

  double penX = 0, penY = 0;

  void setFontName(const GText& name);
  const GText& fontName() const;
  void setFontSize(double points);
  double fontSize() const;

  // Prints text with its top-left corner at the pen; the pen x advances by the text's width.
  // With newline the pen goes to x 0 on the next line.
  void print(const GText& text, bool newline = false);
  // Prints text as print does; on a mirror it is drawn as outlines, not as text, so that a sign
  // of the page (the paragraph mark) is not part of the text a reader copies or searches; a
  // mirror that shows no signs (a sheet of paper) does not get it at all.
  void printSign(const GText& text);
  double textWidth(const GText& text) const;
  // Draws the character c as print draws a character, at the pen in the surface's font size, but
  // from the installed family `family` (see installedFamilyFor): a character of no document font.
  // The pen does not move.
  void printCharacter(char32_t c, const std::string& family);
  // Prints text as print does, but never wider than width: a glyph wider than its cell (a wide
  // Latin letter in a proportional face) is narrowed to fit, so it cannot run into the next
  // cell. The pen advances by the text's own width, as for print.
  void printWithin(const GText& text, double width);

  void line(double x1, double y1, double x2, double y2, Rgb colour = kBlack);

  // Copies the window src of source, stretched into dst (real-valued), combined by op.
  // A shrinking copy averages the source so that thin dark strokes leave ink.
  void copyFrom(const Surface& source, RectI src, RectF dst, RasterOp op);
  // Inverts the colours of a rectangle (the selection highlight).
  void invertRect(RectF r);
  void fillRect(RectI r, Rgb colour);

  // Fills a polygon of n vertices under the nonzero winding rule, without anti-aliasing.
  void fillPolygon(const PointI* pts, int n, Rgb colour = kBlack);
  // Fills a polygon given in the pixels of the window from, mapped onto to (real-valued), under
  // the nonzero winding rule, anti-aliased: a shape drawn at the size it is shown, whatever the
  // size it was designed at.
  void fillPolygonMapped(const PointI* pts, int n, RectF from, RectF to, Rgb colour = kBlack);

  // Loads a picture file (JPEG, PNG) as the surface's picture, resizing the surface to it.
  bool loadPicture(const std::string& path);
  // Loads a picture that is only ever copied from (an atlas, a sheet of part forms), never drawn
  // on: a greyscale file keeps one byte a pixel instead of four.
  bool loadSourcePicture(const std::string& path);
  // The width and height a picture file's header gives, without reading its pixels; false when
  // it is missing or not a picture.
  static bool pictureSize(const std::string& path, int& width, int& height);
  bool savePng(const std::string& path) const;

  // The retained image's pixel (0xRRGGBB); the screen image's pixel.
  Rgb pixel(int x, int y) const;
  Rgb screenPixel(int x, int y) const;

  // While a mirror is set, what is drawn in retained mode (text, lines, filled rectangles and
  // polygons, copied pictures) is drawn on the mirror's current page too, text as text. Clearing
  // and inverting are not mirrored: a page starts blank and holds no selection.
  void setMirror(PageOutput* out);
  PageOutput* mirror() const;
  // Recording: the drawing calls (clear, print, printWithin, line, copyFrom, invertRect, fillRect,
  // fillPolygon) leave the pixels alone, direct mode makes no screen image, and only count themselves in drawCalls; the font, its
  // metrics and the pen move as when drawing. For running the layout where only the places of
  // things matter (the layout's fuzz target), without the cost of rasterising glyphs.
  void setRecording(bool on);
  bool recording() const;
  long long drawCalls = 0;

  // A screen of higher density (device pixel ratio above 1): beside its pixels, which stay as they
  // are, the surface keeps a fine picture at ratio times the resolution, drawn by the same calls
  // at that resolution (text and lines anew, copied pictures from their own fine picture where
  // they have one). The window shows the fine picture. Setting the ratio starts the fine picture
  // blank; ratio 1 (the default) keeps none.
  void setPixelRatio(double ratio);
  double pixelRatio() const;
  // While off, drawing leaves the fine picture alone: for a caller that draws the coarse and the
  // fine version of a picture each by itself (a composed character composed anew, drawFine).
  void setFineDrawing(bool on);
  bool fineDrawing() const;
  // ANDs a picture made at the fine resolution into dst (canvas pixels) on the fine picture only.
  void drawFine(const Surface& picture, RectF dst);
  // The fine picture's pixel at (x, y) in its own pixels (the screen image's, as the window shows
  // it); the surface's pixel when there is no fine picture.
  Rgb finePixel(int x, int y) const;
  // Drawing in part (a page drawn again from the lines an edit changed). While rows are limited,
  // drawing changes only the rows top <= y < bottom of the image it draws on, and clear() clears
  // only them; limitRows(0, 0) lifts the limit.
  void limitRows(int top, int bottom);
  // The rows the drawing calls since resetInk() reached or, outside a limit, would have reached:
  // every pixel they changed lies in rows [inkTop, inkBottom). Nothing reached: inked() is false.
  void resetInk();
  bool inked() const;
  double inkTop() const;
  double inkBottom() const;
  // A number that changes whenever the retained image changes (drawing, clearing, loading,
  // resizing) or the pixel ratio does, so that a drawing kept from before can tell whether it is
  // still what is shown.
  long long imageRevision() const;

  void setPointer(Pointer p);
  Pointer pointer() const;

  // Called after every change of what the surface shows, so a window can repaint it.
  std::function<void()> changed;
  // What the drawing calls since it was last asked changed, so that a window repaints only that
  // (the caret's bar for a blink, the lines an edit drew again): nothing, an area (the rectangle
  // that holds every pixel they changed), or the whole picture when a call changed what it may
  // have anywhere (clearing the whole image, resizing, loading). Asking forgets it.
  enum class Change { Nothing, Area, Whole };
  Change takeChanged(RectI& area);
  // The drawing between these two calls is compared with what rows [top, bottom) showed before
  // it: there only the pixels that came out different count as changed, so that lines drawn
  // again as they were are not sent to the display again.
  void beginCompare(int top, int bottom);
  void endCompare();
  // Called when the mouse pointer shape changes, so a window can show it.
  std::function<void(Pointer)> pointerChanged;

  struct Impl;
  Impl& impl() { return *d_; }
  const Impl& impl() const { return *d_; }

 private:
  void printText(const GText& text, bool newline, bool sign);
  std::unique_ptr<Impl> d_;
};

}  // namespace mh
