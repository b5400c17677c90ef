// Drawing a composed character: the grid placed (compose/grid.h), then every cell copied, in
// grid order, into its box on the document canvas: components from the atlas, shapes drawn by
// txdrw on file0, stroke formulas laid out by zganalys and painted by zgd on bghz, characters
// printed on bghz. Every copy ANDs source and destination, so cells overlay like ink.
#pragma once
#include "compose/analysis.h"
#include "compose/grid.h"
#include "platform/surface.h"
#include "tables/shipped.h"
#include "tables/tables.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mh {

// The surfaces composition draws with. zg[i] may be null for an atlas picture not loaded; its
// components then draw nothing.
struct Canvases {
  Surface& file;   // the document canvas
  Surface& bghz;   // work canvas of formulas and characters (at least 95 x 95)
  Surface& file0;  // glyph canvas of txdrw
  std::array<const Surface*, 10> zg{};
  // The high-resolution atlas (the same cells at four times the size), given where a component
  // may be drawn larger than its standard cell (print, export, a large size on the screen): such
  // a component is drawn from it, and so are stroke formulas and shapes drawn larger than their
  // work window. Null: the standard atlas alone.
  std::array<const Surface*, 10> master{};
  // The canvas is finer than the screen (print, export, a denser screen): stroke shapes are
  // filled as outlines at the size of their box, and stroke formulas painted at the size of
  // theirs (from the master atlas where given), instead of being drawn at a fixed size and
  // scaled. False: as on the screen.
  bool fine = false;
  // Positional part forms: a component or character cell standing at the left, right, top,
  // bottom or middle of a row of parts is drawn from its form for that position where one
  // exists. Null: every part drawn from the atlas (or as a character), as without forms.
  const PartForms* forms = nullptr;
};

// Where a part stands, for its positional form, and the slot it fills there (design units).
// position: 'l' 'm' 'r' in a row of parts side by side, 't' 'v' 'b' in a row of parts stacked,
// 0 where the part stands in no such row (alone, in an enclosure, in a row of mixed directions).
// A part alone in a group of its own (with blank spacer cells, as learned shares compose it)
// stands where its group stands, and its slot is the group's box; where that group is alone in
// a group too (blanks above and below a part inside its column's blanks), where that one stands
// (held out from the forms, one fold of 1,000: side by side 0.681 -> 0.704, stacked 0.506 ->
// 0.513, the worst tenth 0.345 -> 0.355: 九 in 仇 drawn from its form, not shrunk between
// blanks). Blank and shape cells are no parts. The direction is read from the placed boxes: the first part spans the row's height
// (across) or its width (down), and every other part does the same.
struct CellPlace {
  char position = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int row = -1, column = 0;  // the row and column the slot stands at (a grouped part's group's)
};
CellPlace cellPlace(const HzGrid& grid, int row, int k);

// How the parts of one row are drawn from their forms. When every part of a row is a single
// part cell and some have forms for their positions, the forms are chosen together: the
// combination whose slots (each donor's share of its character; a part without a form keeps its
// placed share) add up best to one whole, nearest the placed boxes among equals; the row's span
// is shared among the parts in those proportions, so that parts meet as in real characters, and
// a part without a form is drawn as before, its box moved and scaled with its slot. In any other
// row a part takes the form nearest its own box's shape (PartForms::find), in its own slot.
// Returns, for each part cell (row, column) so drawn, its form (null: none, drawn as before),
// the slot it is drawn into and the slot it was placed in (design units).
struct PlannedForm {
  int row = 0, column = 0;
  const PartForm* form = nullptr;
  CellPlace slot, placed;
};
// Stacked parts whose densities (PartForms::density) are all known share their column instead
// by density, weighted kDensityWeight, and placed share, the rest, whether they have forms or
// not: each takes its form nearest that share (if any); then the chosen forms' slots, and the
// density share of a part without a form, share the column in their proportions. Held out from
// the forms, stacked characters scored a median IoU of 0.452 without densities, 0.463 with 0.8 of
// the density share, 0.479 with all of it, and (another sample of 593) 0.465 with parts drawn into
// slots of their density share against 0.488 sharing the column by their forms' slots
// (tools/evaluate_compose.py). A group of parts standing in a stack (a stack or row nested in it)
// is one part there, without forms, of its parts' densities together (a stack's add up, a row's
// average over its width): it is moved and scaled into its slot, its parts sharing it among
// themselves (one fold of 1,000 held out: nested stacks 0.364 -> 0.370). Its PlannedForm has no
// form, its slot and placed box are the group cell's.
std::vector<PlannedForm> planForms(const HzGrid& grid, int lastrow, const PartForms& forms);
constexpr double kDensityWeight = 1.0;

// Where the part a frame encloses is drawn. A frame with a learned hollow (PartForms::hollow),
// a component or character cell whose relation encloses (classes 2..7 and 9: the item after it;
// class 8: the item before it), holds its enclosed item, the last of its row, in that hollow of
// the frame's placed box instead of in the box placement gave it; an enclosed group is moved and
// scaled with all it holds. The placed grid does not change. Returns each such item (row,
// column), the box it was placed in and the box it is drawn in (design units of its row).
struct EnclosedPlace {
  int row = 0, column = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // placed
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;         // drawn
  int frameColumn = 0;                           // the frame holding it, in the same row
};
// A frame holding its enclosed item in its hollow is drawn from its own form (position 'e': the
// frame's ink in the donor nearest the hollow, its slot the whole donor character) where the
// forms hold one, into its placed box: at the stroke weight a font gives it around a part.
std::vector<EnclosedPlace> planHollows(const HzGrid& grid, int lastrow, const PartForms& forms);

// Where a form's picture goes when the form's slot is drawn into slot: the slot itself, or for a
// picture that reaches past its slot (a stacked part's interlocking ink) the same box grown as
// the donor's picture reaches past the donor's slot, scaled with the slot.
RectF formPictureBox(const PartForm& form, RectF slot);

// The position letter of a character's own picture in the forms: the character cell (the window
// kWorkSource of bghz, as a character printed there at 96 pixels to the em shows) drawn in Noto
// Sans CJK SC. A character cell with one is drawn from it instead of in bghz's font.
constexpr char kCharacterForm = 'c';

// Where a cell's picture comes from on its source surface.
// of file0: kGlyphWindow (strokes/txdrw.h)
constexpr RectI kWorkSource{5, 5, 90, 90};  // of bghz
// The atlas window of element v (0..999): picture v div 100.
RectI atlasWindow(int v);
// The same window in the master atlas (kMasterScale, tables/shipped.h).
RectI masterWindow(int v);

// Pictures of cells already scaled to the size they were drawn at, by cell content: a page
// that repeats a component, a shape, a formula or a character scales it once. Drawing through
// the cache gives the same pixels as drawing from scratch. Clear it when the atlas, the tables
// or bghz's font change under it (bghz's font is part of a character's key, so a font change
// alone needs no clearing).
class CellCache {
 public:
  // The cached picture for key at w x h, or null.
  const Surface* find(const std::string& key) const;
  // Stores the window src of source scaled to w x h; returns it (null if too large to keep).
  const Surface* store(const std::string& key, const Surface& source, RectI src, int w, int h);
  void clear();
  size_t size() const { return entries_.size(); }
  long long pixels() const { return pixels_; }

  static constexpr long long kMaxPixels = 16LL << 20;     // all entries together
  static constexpr long long kMaxEntryPixels = 1LL << 20;  // one entry

 private:
  std::unordered_map<std::string, std::unique_ptr<Surface>> entries_;
  long long pixels_ = 0;
};

// What one composition reads and draws on, apart from its own state.
struct ComposeContext {
  const Tables& tables;
  Canvases canvases;
  CellCache* cache = nullptr;  // null: every cell composed from scratch
};

// Paints the laid-out strokes of bhtab from the stroke cells of zg9 (cells 50..99) on bghz,
// the formula's extent mapped onto 80 x 80 pixels. bghz is cleared first; a formula with no
// extent in either direction paints nothing.
void zgd(const Bhtab& bhtab, const Surface& zg9, Surface& bghz);

// The same formula painted on out at out's own size: out shows what the window kWorkSource of
// bghz would show, each stroke cell copied straight into its box at that size, from the master
// atlas picture 9 when fine9 is given (else from zg9). out is cleared first.
void zgdAt(const Bhtab& bhtab, const Surface& zg9, const Surface* fine9, Surface& out);

// Composes s.zglist[0 .. s.zgnum-1] and draws it with its box's top-left corner at (curx, cury)
// on the document canvas, scaled by hzscale = the canvas's font size / 500.
void Form(ComposeState& s, const ComposeContext& ctx, double curx, double cury);

// The layout's hand-over: the elements of one composed character into the composition's own
// list (at most 101; the rest is ignored), then Form. Nothing happens when zgnum is 0.
void disphz(ComposeState& s, const Element* hzlist, int zgnum, const ComposeContext& ctx,
            double curx, double cury);

// The same for a list held as ints (the layout's hzlist); values outside 16 bits are clamped.
void disphz(ComposeState& s, const int* hzlist, int zgnum, const ComposeContext& ctx, double curx,
            double cury);

// The canvas scale of the character box for a font size in points.
inline float hzscaleFor(double fontSize) { return static_cast<float>(fontSize / 500.0); }

}  // namespace mh
