#include "compose/form.h"

#include "strokes/txdrw.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace mh {

RectI atlasWindow(int v) {
  const int rest = v % 100;
  const int row = rest / 10, column = rest % 10;
  return RectI{65 * column, 64 * row + 3, 55, 56};
}

RectI masterWindow(int v) {
  const RectI w = atlasWindow(v);
  return RectI{w.x * kMasterScale, w.y * kMasterScale, w.w * kMasterScale, w.h * kMasterScale};
}

RectF formPictureBox(const PartForm& form, RectF slot) {
  const double sw = form.x1 - form.x0, sh = form.y1 - form.y0;
  if (!(sw > 0) || !(sh > 0)) return slot;
  const double kx = slot.w / sw, ky = slot.h / sh;
  return RectF{slot.x + (form.px0 - form.x0) * kx, slot.y + (form.py0 - form.y0) * ky, (form.px1 - form.px0) * kx,
               (form.py1 - form.py0) * ky};
}

// ---- cache ----

const Surface* CellCache::find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.get();
}

const Surface* CellCache::store(const std::string& key, const Surface& source, RectI src, int w, int h) {
  const long long px = static_cast<long long>(w) * h;
  if (w <= 0 || h <= 0 || px > kMaxEntryPixels) return nullptr;
  if (pixels_ + px > kMaxPixels) clear();
  auto pic = std::make_unique<Surface>(w, h);
  // The same scaling as a direct copy into a w x h box; a Copy of opaque pixels keeps them.
  pic->copyFrom(source, src, RectF{0, 0, double(w), double(h)}, RasterOp::Copy);
  const Surface* p = pic.get();
  entries_[key] = std::move(pic);
  pixels_ += px;
  return p;
}

void CellCache::clear() {
  entries_.clear();
  pixels_ = 0;
}

// ---- zgd ----

namespace {

// Calls paint(kind, box) for every basic stroke of the formula, box in bghz's pixels: the
// formula's extent mapped onto 80 x 80 of them.
template <typename Paint>
void eachFormulaStroke(const Bhtab& bhtab, Paint paint) {
  const BhEntry& ext = bhtab[kComponentLevel][0];
  const int extw = ext.x1 - ext.x0, exth = ext.y1 - ext.y0;
  if (extw <= 0 || exth <= 0) return;  // no extent: nothing to scale
  const double kx = 80.0 / extw, ky = 80.0 / exth;
  for (int level = 0; level < kComponentLevel; ++level) {
    const auto& lv = bhtab[static_cast<size_t>(level)];
    const int count = std::clamp<int>(lv[0].kind, 0, kPositions - 1);
    for (int p = 1; p <= count; ++p) {
      const BhEntry& e = lv[static_cast<size_t>(p)];
      // Only basic strokes are painted: references are skipped, and a blank (250) has no cell
      // in the atlas picture.
      if (e.kind < 0 || e.kind > 49) continue;
      const double left = e.x0 * kx, right = e.x1 * kx, top = e.y0 * ky, bottom = e.y1 * ky;
      // A box far outside the 80 x 80 square (possible only with extreme table values) is not
      // drawn rather than scaled to an enormous picture.
      if (std::max({std::abs(left), std::abs(right), std::abs(top), std::abs(bottom)}) > 4000) continue;
      paint(e.kind, RectF{left, top, right - left, bottom - top});
    }
  }
}

}  // namespace

void zgd(const Bhtab& bhtab, const Surface& zg9, Surface& bghz) {
  bghz.clear();
  eachFormulaStroke(bhtab, [&](int kind, RectF box) {
    bghz.copyFrom(zg9, atlasWindow(kind + 50), box, RasterOp::And);
  });
}

void zgdAt(const Bhtab& bhtab, const Surface& zg9, const Surface* fine9, Surface& out) {
  out.clear();
  const double sx = out.width() / double(kWorkSource.w), sy = out.height() / double(kWorkSource.h);
  eachFormulaStroke(bhtab, [&](int kind, RectF box) {
    const RectF to{(box.x - kWorkSource.x) * sx, (box.y - kWorkSource.y) * sy, box.w * sx, box.h * sy};
    // A stroke box far larger than the picture shows only a sliver of itself: not drawn, rather
    // than scaled to an enormous picture.
    if (std::abs(to.w) * std::abs(to.h) > 64.0 * out.width() * out.height() + 1e6) return;
    if (fine9) out.copyFrom(*fine9, masterWindow(kind + 50), to, RasterOp::And);
    else out.copyFrom(zg9, atlasWindow(kind + 50), to, RasterOp::And);
  });
}

// ---- Form ----

namespace {

// A cache key: the kind, the length and every code of the text, so that no two contents meet.
std::string keyOf(char kind, const GText& text) {
  std::string k(1, kind);
  k += std::to_string(text.size()) + ':';
  for (Code c : text) {
    k.push_back(static_cast<char>(c & 0xFF));
    k.push_back(static_cast<char>(c >> 8));
  }
  return k;
}

int pixelSpan(double at, double length) {
  return static_cast<int>(std::nearbyint(at + length) - std::nearbyint(at));
}

// Draws one cell: its picture, rendered on source by render() when needed, copied from the
// window src of source into dst on the canvas. Through the cache the picture is rendered and
// scaled once per content and size.
template <typename Render>
void drawCell(const ComposeContext& ctx, std::string key, const Surface& source, RectI src, RectF dst,
              Render render) {
  Surface& file = ctx.canvases.file;
  const int w = pixelSpan(dst.x, dst.w), h = pixelSpan(dst.y, dst.h);
  if (w <= 0 || h <= 0) return;  // an empty box shows nothing
  if (!ctx.cache) {
    render();
    file.copyFrom(source, src, dst, RasterOp::And);
    return;
  }
  key += '@' + std::to_string(w) + 'x' + std::to_string(h);
  const Surface* pic = ctx.cache->find(key);
  if (!pic) {
    render();
    pic = ctx.cache->store(key, source, src, w, h);
    if (!pic) {
      file.copyFrom(source, src, dst, RasterOp::And);
      return;
    }
  }
  file.copyFrom(*pic, RectI{0, 0, w, h}, dst, RasterOp::And);
}

// Draws one cell rendered straight at the size of its box: render(pic) draws on a white picture
// of that size. Through the cache it is rendered once per content and size.
template <typename Render>
void drawSizedCell(const ComposeContext& ctx, std::string key, RectF dst, Render render) {
  const int w = pixelSpan(dst.x, dst.w), h = pixelSpan(dst.y, dst.h);
  if (w <= 0 || h <= 0) return;
  const RectI all{0, 0, w, h};
  key += '@' + std::to_string(w) + 'x' + std::to_string(h);
  const Surface* pic = ctx.cache ? ctx.cache->find(key) : nullptr;
  if (!pic) {
    Surface drawn(w, h);
    render(drawn);
    if (ctx.cache) pic = ctx.cache->store(key, drawn, all, w, h);
    if (!pic) {
      ctx.canvases.file.copyFrom(drawn, all, dst, RasterOp::And);
      return;
    }
  }
  ctx.canvases.file.copyFrom(*pic, all, dst, RasterOp::And);
}

// Draws a part from its form into its slot dst; false when the form's sheet cannot be read.
bool drawForm(const PartForm& form, const ComposeContext& ctx, RectF dst) {
  const Surface* sheet = ctx.canvases.forms->sheet(form.sheet);
  if (!sheet) return false;
  const std::string key = 'P' + std::to_string(form.sheet) + ':' + std::to_string(form.window.x) + ',' +
                          std::to_string(form.window.y);
  drawCell(ctx, key, *sheet, form.window, formPictureBox(form, dst), [] {});
  return true;
}

void drawGridCell(const HzCell& cell, const ComposeContext& ctx, RectF dst) {
  const Canvases& cv = ctx.canvases;
  // On the screen a shape or formula drawn larger than its work window is drawn at the size of
  // its box too (when the master atlas is given, as it is where parts may be enlarged).
  const bool enlargedStroke = cv.master[9] && (dst.w > kGlyphWindow.w || dst.h > kGlyphWindow.h);
  const bool enlargedFormula = cv.master[9] && (dst.w > kWorkSource.w || dst.h > kWorkSource.h);
  if ((cv.fine || enlargedStroke) && cell.kind == CellKind::Stroke) {
    drawSizedCell(ctx, keyOf('S', cell.text), dst, [&](Surface& pic) {
      const RectF from{double(kGlyphWindow.x), double(kGlyphWindow.y), double(kGlyphWindow.w), double(kGlyphWindow.h)};
      pic.fillPolygonMapped(buildOutline(cell.text).vertex.data(), kFillVertices, from,
                            RectF{0, 0, double(pic.width()), double(pic.height())});
    });
    return;
  }
  if ((cv.fine || enlargedFormula) && cell.kind == CellKind::Formula) {
    if (!cv.zg[9]) return;
    drawSizedCell(ctx, keyOf(cv.master[9] ? 'F' : 'G', cell.text), dst, [&](Surface& pic) {
      zgdAt(zganalys(cell.text, ctx.tables), *cv.zg[9], cv.master[9], pic);
    });
    return;
  }
  switch (cell.kind) {
    case CellKind::Stroke:
      drawCell(ctx, keyOf('s', cell.text), cv.file0, kGlyphWindow, dst,
               [&] { txdrw(cell.text, cv.file0); });
      break;
    case CellKind::Formula:
      if (!cv.zg[9]) return;
      drawCell(ctx, keyOf('f', cell.text), cv.bghz, kWorkSource, dst, [&] {
        zgd(zganalys(cell.text, ctx.tables), *cv.zg[9], cv.bghz);
      });
      break;
    case CellKind::Component: {
      // Components 0..999 have atlas cells; there is no picture for 1000.
      if (cell.code < 0 || cell.code > 999) return;
      const size_t picture = static_cast<size_t>(cell.code / 100);
      const RectI win = atlasWindow(cell.code);
      const Surface* fine = cv.master[picture];
      if (fine && (dst.w > win.w || dst.h > win.h)) {
        drawCell(ctx, keyOf('C', GText(1, static_cast<Code>(cell.code))), *fine, masterWindow(cell.code), dst, [] {});
        return;
      }
      const Surface* pic = cv.zg[picture];
      if (!pic) return;
      drawCell(ctx, keyOf('c', GText(1, static_cast<Code>(cell.code))), *pic, win, dst, [] {});
      break;
    }
    case CellKind::Character: {
      // A character held as a part is drawn from its own picture in the forms where they hold
      // one (the cell drawn in the font the forms and the atlas come from), else in bghz's font.
      if (cv.forms)
        if (const std::vector<PartForm>* own = cv.forms->all(cell.code, kCharacterForm))
          if (!own->empty() && drawForm(own->front(), ctx, dst)) break;
      const GText ch(1, static_cast<Code>(cell.code + 65536));
      const std::string font = keyOf('n', cv.bghz.fontName()) + '/' + std::to_string(cv.bghz.fontSize());
      drawCell(ctx, keyOf('h', ch) + font, cv.bghz, kWorkSource, dst, [&] {
        cv.bghz.clear();
        cv.bghz.penX = 0;
        cv.bghz.penY = 0;
        cv.bghz.print(ch, true);
      });
      break;
    }
    case CellKind::Group:  // drawn when its own row comes
    case CellKind::Empty:
      break;
  }
}

// The stroke weight a part drawn without a form keeps when its box is smaller than the whole
// character box. A whole character or an atlas cell drawn into a box s of the width has its
// upright strokes s as thick as drawn alone; a font draws a part there with strokes thinner
// than alone but far less so, about the square root of s as thick (a part in half the width
// keeps seven tenths of its weight), which leaves room between the strokes of a dense part. The
// difference is added back: kStemShare is the font's stem (Noto Sans CJK SC's upright and level
// strokes are 0.08 of the em, about 0.085 of its characters' ink) against a box the parts fill.
constexpr double kStemShare = 0.08;

// Draws a component or character cell into dst thickened by tx across and ty down (canvas
// pixels): the cell drawn at `fine` times dst's pixels, that picture laid over itself shifted by
// every whole pixel up to tx (then ty) times fine, and the result scaled into dst grown by the
// thickening on every side but never past bounds (the character's box: a part at its edge
// keeps its ink inside). Through the cache this is done once per content, size and weight.
void drawWeighted(const HzCell& cell, const ComposeContext& ctx, RectF dst, double tx, double ty, RectF bounds) {
  const int w = pixelSpan(dst.x, dst.w), h = pixelSpan(dst.y, dst.h);
  if (w <= 0 || h <= 0) return;
  // Small boxes are thickened at four times their pixels so that a fraction of a pixel counts.
  const int fine = w * h <= 64 * 64 ? 4 : w * h <= 160 * 160 ? 2 : 1;
  const int ex = static_cast<int>(std::lround(tx * fine)), ey = static_cast<int>(std::lround(ty * fine));
  if (ex < 1 && ey < 1) {
    drawGridCell(cell, ctx, dst);
    return;
  }
  // Grown by the thickening, within bounds (where dst lies inside them).
  double gx0 = dst.x - 0.5 * ex / fine, gy0 = dst.y - 0.5 * ey / fine;
  double gx1 = dst.x + dst.w + 0.5 * ex / fine, gy1 = dst.y + dst.h + 0.5 * ey / fine;
  gx0 = std::max(gx0, std::min(dst.x, bounds.x)), gy0 = std::max(gy0, std::min(dst.y, bounds.y));
  gx1 = std::min(gx1, std::max(dst.x + dst.w, bounds.x + bounds.w));
  gy1 = std::min(gy1, std::max(dst.y + dst.h, bounds.y + bounds.h));
  const RectF grown{gx0, gy0, gx1 - gx0, gy1 - gy0};
  const int gw = pixelSpan(grown.x, grown.w), gh = pixelSpan(grown.y, grown.h);
  if (gw <= 0 || gh <= 0) return;
  std::string key = "W" + std::to_string(int(cell.kind)) + ':' + std::to_string(cell.code);
  if (cell.kind == CellKind::Character) {
    const std::vector<PartForm>* own = ctx.canvases.forms ? ctx.canvases.forms->all(cell.code, kCharacterForm) : nullptr;
    if (own && !own->empty()) key += "/form";
    else key += keyOf('n', ctx.canvases.bghz.fontName()) + '/' + std::to_string(ctx.canvases.bghz.fontSize());
  }
  // The grown box's pixels depend on where it falls as well as on its size: both in the key.
  key += '@' + std::to_string(w) + 'x' + std::to_string(h) + '+' + std::to_string(ex) + ',' + std::to_string(ey) + '/' +
         std::to_string(fine) + '=' + std::to_string(gw) + 'x' + std::to_string(gh);
  const Surface* pic = ctx.cache ? ctx.cache->find(key) : nullptr;
  if (!pic) {
    const int W = w * fine + ex, H = h * fine + ey;
    Surface base(W, H), across(W, H), down(W, H);
    base.clear();
    const Canvases& cv = ctx.canvases;
    Canvases on{base, cv.bghz, cv.file0, cv.zg, cv.master, cv.fine, cv.forms};
    drawGridCell(cell, ComposeContext{ctx.tables, on, nullptr}, RectF{0, 0, double(w * fine), double(h * fine)});
    const RectI all{0, 0, W, H};
    across.clear();
    for (int i = 0; i <= ex; ++i) across.copyFrom(base, all, RectF{double(i), 0, double(W), double(H)}, RasterOp::And);
    down.clear();
    for (int i = 0; i <= ey; ++i) down.copyFrom(across, all, RectF{0, double(i), double(W), double(H)}, RasterOp::And);
    if (ctx.cache) pic = ctx.cache->store(key, down, all, gw, gh);
    if (!pic) {
      ctx.canvases.file.copyFrom(down, all, grown, RasterOp::And);
      return;
    }
  }
  ctx.canvases.file.copyFrom(*pic, RectI{0, 0, gw, gh}, grown, RasterOp::And);
}

}  // namespace

namespace {

bool isPart(const HzCell& c) { return c.kind != CellKind::Stroke && c.kind != CellKind::Empty; }

// The place of item k in its own row.
CellPlace placeInRow(const HzGrid& grid, int row, int k) {
  CellPlace out;
  const HzCell& cell = grid[row][k];
  out.left = cell.left, out.top = cell.top, out.right = cell.right, out.bottom = cell.bottom;
  const HzCell& h = grid[row][0];
  const int count = std::clamp<int>(h.rel, 0, kHzCols - 1);
  int rl = 0, rt = 0, rr = kBoxSize, rb = kBoxSize;
  if (row > 0) rl = h.left, rt = h.top, rr = h.right, rb = h.bottom;
  auto fullH = [&](const HzCell& c) { return c.top <= rt + 1 && c.bottom >= rb - 1; };
  auto fullW = [&](const HzCell& c) { return c.left <= rl + 1 && c.right >= rr - 1; };
  int first = 0, last = 0, parts = 0;
  for (int j = 1; j <= count; ++j)
    if (isPart(grid[row][j])) {
      if (!first) first = j;
      last = j;
      ++parts;
    }
  if (parts < 2 || !isPart(cell)) return out;
  const HzCell& f = grid[row][first];
  const bool across = fullH(f) && !fullW(f), down = fullW(f) && !fullH(f);
  if (!across && !down) return out;
  for (int j = first; j <= last; ++j)
    if (isPart(grid[row][j]) && !(across ? fullH(grid[row][j]) : fullW(grid[row][j]))) return out;
  const char* names = across ? "lmr" : "tvb";
  out.position = k == first ? names[0] : k == last ? names[2] : names[1];
  out.row = row;
  out.column = k;
  return out;
}

// How many parts (components, characters, groups) row holds.
int partsInRow(const HzGrid& grid, int row) {
  const int count = std::clamp<int>(grid[row][0].rel, 0, kHzCols - 1);
  int parts = 0;
  for (int j = 1; j <= count; ++j) parts += isPart(grid[row][j]);
  return parts;
}

}  // namespace

CellPlace cellPlace(const HzGrid& grid, int row, int k) {
  if (row < 0 || row >= kHzRows || k < 1 || k >= kHzCols) return {};
  const HzCell& h = grid[row][0];
  if (row > 0 && partsInRow(grid, row) == 1 && isPart(grid[row][k])) {
    // A part alone in its group: where the group stands in its parent row (and where that group
    // is alone in its own group, where that one stands: blank spacers around a part, as learned
    // shares place it, may nest).
    const int parent = -h.code;
    int column = 0;
    for (Code c : h.text) {
      if (c < '0' || c > '9' || column > 100) break;
      column = column * 10 + (c - '0');
    }
    if (parent >= 0 && parent < row && column >= 1 && column < kHzCols &&
        grid[parent][column].kind == CellKind::Group && -grid[parent][column].code == row)
      return cellPlace(grid, parent, column);
    return {};
  }
  return placeInRow(grid, row, k);
}

namespace {

// The row a group cell holds, or -1.
int heldRow(const HzGrid& grid, int row, int k) {
  const HzCell& g = grid[row][k];
  if (g.kind != CellKind::Group || -g.code <= row || -g.code >= kHzRows) return -1;
  return -g.code;
}

// The density of the parts of a row taken together (0: unknown): a stack's parts' densities add
// up (each column crosses all of them), a row across averages its parts' over its width; a
// part alone (with blank spacers) has its own.
double rowDensity(const HzGrid& grid, int row, const PartForms& forms, int depth = 0);

// The density of the part at row, column k: a component's or character's own, a group's that of
// the row it holds (0: unknown).
double partDensity(const HzGrid& grid, int row, int k, const PartForms& forms, int depth = 0) {
  const HzCell& c = grid[row][k];
  if (c.kind != CellKind::Group) return forms.density(c.code);
  const int sub = heldRow(grid, row, k);
  return sub < 0 ? 0.0 : rowDensity(grid, sub, forms, depth);
}

double rowDensity(const HzGrid& grid, int row, const PartForms& forms, int depth) {
  if (depth > 8) return 0;
  const int count = std::clamp<int>(grid[row][0].rel, 0, kHzCols - 1);
  std::vector<int> ks;
  for (int j = 1; j <= count; ++j)
    if (isPart(grid[row][j])) ks.push_back(j);
  if (ks.empty()) return 0;
  auto densityOf = [&](int k) { return partDensity(grid, row, k, forms, depth + 1); };
  if (ks.size() == 1) return densityOf(ks[0]);
  const CellPlace first = placeInRow(grid, row, ks[0]);
  if (!first.position) return 0;
  const bool down = first.position == 't';
  double sum = 0, width = 0;
  for (int k : ks) {
    const double d = densityOf(k);
    if (!(d > 0)) return 0;
    const HzCell& c = grid[row][k];
    if (down) sum += d;
    else sum += d * (c.right - c.left), width += c.right - c.left;
  }
  return down ? sum : width > 0 ? sum / width : 0;
}

}  // namespace

std::vector<PlannedForm> planForms(const HzGrid& grid, int lastrow, const PartForms& forms) {
  struct Part {
    int row, column;
    CellPlace place;
  };
  std::map<int, std::vector<Part>> byRow;  // the row the slots stand in -> its parts
  for (int r = 0; r <= std::min(lastrow, kHzRows - 1); ++r) {
    const int count = std::clamp<int>(grid[r][0].rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      const HzCell& cell = grid[r][k];
      // A group of two or more parts standing in a stack shares the stack's column as one part
      // (its parts then share the group's box among themselves); a part alone in its group
      // stands where the group does.
      if (cell.kind == CellKind::Group) {
        const int sub = heldRow(grid, r, k);
        if (sub < 0) continue;
        if (partsInRow(grid, sub) < 2) continue;
        const CellPlace p = cellPlace(grid, r, k);
        if ((p.position == 't' || p.position == 'v' || p.position == 'b') && p.right > p.left && p.bottom > p.top)
          byRow[p.row].push_back({r, k, p});
        continue;
      }
      if (cell.kind != CellKind::Component && cell.kind != CellKind::Character) continue;
      const CellPlace p = cellPlace(grid, r, k);
      if (p.position && p.right > p.left && p.bottom > p.top) byRow[p.row].push_back({r, k, p});
    }
  }
  std::vector<PlannedForm> out;
  for (auto& rowParts : byRow) {
    const int row = rowParts.first;
    std::vector<Part>& parts = rowParts.second;  // a plain name: lambdas below capture it
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.place.column < b.place.column; });
    const int inRow = partsInRow(grid, row);
    const bool across = parts.front().place.position == 'l' || parts.front().place.position == 'm' ||
                        parts.front().place.position == 'r';
    auto isGroup = [&](const Part& p) { return grid[p.row][p.column].kind == CellKind::Group; };
    auto densityOf = [&](const Part& p) { return partDensity(grid, p.row, p.column, forms); };
    std::vector<const std::vector<PartForm>*> cands;
    for (const Part& p : parts)
      cands.push_back(isGroup(p) ? nullptr : forms.all(grid[p.row][p.column].code, p.place.position));
    // Stacked parts whose densities are all known share their column by them even where none
    // has a form (each then keeps its drawing, moved and scaled with its slot).
    const bool dense = !across && std::all_of(parts.begin(), parts.end(), [&](const Part& p) { return densityOf(p) > 0; });
    const bool grouped = std::any_of(parts.begin(), parts.end(), isGroup);
    const bool together = static_cast<int>(parts.size()) == inRow && parts.size() >= 2 &&
                          (dense || std::any_of(cands.begin(), cands.end(), [](auto* c) { return c && !c->empty(); }));
    if (!together || (grouped && !dense)) {
      for (const Part& p : parts) {
        if (isGroup(p)) continue;
        const double aspect = double(p.place.right - p.place.left) / double(p.place.bottom - p.place.top);
        if (const PartForm* f = forms.find(grid[p.row][p.column].code, p.place.position, aspect))
          out.push_back({p.row, p.column, f, p.place, p.place});
      }
      continue;
    }
    // The row's span along its direction, from the first slot's start to the last one's end.
    const int start = across ? parts.front().place.left : parts.front().place.top;
    const int end = across ? parts.back().place.right : parts.back().place.bottom;
    if (end <= start) continue;
    auto boxShare = [&](const Part& p) {
      return double(across ? p.place.right - p.place.left : p.place.bottom - p.place.top) / (end - start);
    };
    // A part's share: its form's slot, or where it has none its placed box's.
    auto share = [&](size_t i, size_t pick) {
      if (!cands[i] || cands[i]->empty()) return boxShare(parts[i]);
      const PartForm& f = (*cands[i])[pick];
      return across ? f.x1 - f.x0 : f.y1 - f.y0;
    };
    auto choices = [&](size_t i) { return cands[i] && !cands[i]->empty() ? cands[i]->size() : size_t{1}; };
    // Stacked parts whose densities are all known: each part's share of the column is mostly its
    // share of the row's density (a part of many strokes down stands tall beside one of few,
    // whatever partner its forms' donors had), a little its placed share; each part takes the
    // form whose slot is nearest that share, drawn into a slot of that share.
    std::vector<double> portion;
    if (!across) {
      std::vector<double> dens;
      for (const Part& p : parts) dens.push_back(densityOf(p));
      double sum = 0;
      for (double d : dens) sum += d;
      if (std::all_of(dens.begin(), dens.end(), [](double d) { return d > 0; }) && sum > 0) {
        double total = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
          portion.push_back(kDensityWeight * dens[i] / sum + (1 - kDensityWeight) * boxShare(parts[i]));
          total += portion.back();
        }
        for (double& v : portion) v /= total;
      }
    }
    std::vector<size_t> pick(parts.size(), 0), best;
    if (!portion.empty()) {
      best.assign(parts.size(), 0);
      for (size_t i = 0; i < parts.size(); ++i)
        for (size_t k = 1; k < choices(i); ++k)
          if (std::abs(share(i, k) - portion[i]) < std::abs(share(i, best[i]) - portion[i]) - 1e-12) best[i] = k;
      // The chosen forms' slots then share the column (a part without a form keeps its density
      // share): a donor's slot knows how tall the part stands better than its density alone,
      // which makes a part of few strokes (艹 over 勺) as tall as its strokes are many.
      double total = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        if (cands[i] && !cands[i]->empty()) portion[i] = share(i, best[i]);
        total += portion[i];
      }
      for (double& v : portion) v /= total;
    }
    // Else every combination (at most a few forms for each of two or three parts).
    double bestScore = 1e9;
    while (portion.empty()) {
      double sum = 0, off = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        const double sh = share(i, pick[i]);
        sum += sh;
        off += std::abs(sh - boxShare(parts[i]));
      }
      const double score = std::abs(sum - 1) + 0.25 * off;
      if (score < bestScore - 1e-12) bestScore = score, best = pick;
      size_t i = 0;
      while (i < pick.size() && ++pick[i] == choices(i)) pick[i++] = 0;
      if (i == pick.size()) break;
    }
    if (portion.empty()) {
      double total = 0;
      for (size_t i = 0; i < parts.size(); ++i) total += share(i, best[i]);
      for (size_t i = 0; i < parts.size(); ++i) portion.push_back(share(i, best[i]) / total);
    }
    double at = start;
    for (size_t i = 0; i < parts.size(); ++i) {
      const PartForm* f = cands[i] && !cands[i]->empty() ? &(*cands[i])[best[i]] : nullptr;
      CellPlace slot = parts[i].place;
      const double next = i + 1 == parts.size() ? end : at + (end - start) * portion[i];
      if (across) slot.left = static_cast<int>(std::lround(at)), slot.right = static_cast<int>(std::lround(next));
      else slot.top = static_cast<int>(std::lround(at)), slot.bottom = static_cast<int>(std::lround(next));
      at = next;
      out.push_back({parts[i].row, parts[i].column, f, slot, parts[i].place});
    }
  }
  return out;
}

std::vector<EnclosedPlace> planHollows(const HzGrid& grid, int lastrow, const PartForms& forms) {
  std::vector<EnclosedPlace> out;
  for (int r = 0; r <= std::min(lastrow, kHzRows - 1); ++r) {
    const int count = std::clamp<int>(grid[r][0].rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      const HzCell& frame = grid[r][k];
      if (frame.kind != CellKind::Component && frame.kind != CellKind::Character) continue;
      const int c = static_cast<int>(std::floor(frame.rel / 100.0));
      if (c < 2 || c > 9) continue;
      // Class 8 holds the item before it; the others the item after them, the row's last.
      const int held = c == 8 ? k - 1 : k + 1;
      if (held < 1 || (c != 8 && held != count)) continue;
      const HzCell& in = grid[r][held];
      if (!isPart(in) || in.right <= in.left || in.bottom <= in.top) continue;
      const FrameHollow* h = forms.hollow(frame.code);
      if (!h) continue;
      const double fl = frame.left, ft = frame.top, fw = frame.right - frame.left, fh = frame.bottom - frame.top;
      if (fw <= 0 || fh <= 0) continue;
      out.push_back({r, held, in.left, in.top, in.right, in.bottom, fl + h->x0 * fw, ft + h->y0 * fh, fl + h->x1 * fw,
                     ft + h->y1 * fh, k});
    }
  }
  return out;
}

namespace {

// A map of design units, each axis by itself: x -> ax x + bx, y -> ay y + by.
struct BoxMap {
  double ax = 1, bx = 0, ay = 1, by = 0;
  double x(double v) const { return ax * v + bx; }
  double y(double v) const { return ay * v + by; }
  // This map after inner: inner first.
  BoxMap after(const BoxMap& inner) const { return {ax * inner.ax, ax * inner.bx + bx, ay * inner.ay, ay * inner.by + by}; }
};

// A top-right frame (class 3: 气, 勹, 弋) holds a narrow part against the hollow's open left side,
// as a font draws 丿 in 氕 at the left edge, not in the hollow's middle where the part's atlas
// cell (its ink centred) would put it. A part whose ink spans three quarters of its cell or more
// fills the hollow as before (held out, moving every part to the left edge, or also down to the
// bottom edge, lost as much on the others, 申 in 氠, 艹 in 戒, as 氕 gained).
void alignToFrameCorner(const HzGrid& grid, EnclosedPlace& e, const Canvases& cv) {
  const HzCell& frame = grid[e.row][e.frameColumn];
  const HzCell& in = grid[e.row][e.column];
  if (static_cast<int>(std::floor(frame.rel / 100.0)) != 3) return;
  if (in.kind != CellKind::Component || in.code < 0 || in.code > 999) return;
  const Surface* pic = cv.zg[static_cast<size_t>(in.code / 100)];
  if (!pic) return;
  const RectI win = atlasWindow(in.code);
  int x0 = win.w, x1 = -1;
  for (int y = 0; y < win.h; ++y)
    for (int x = 0; x < win.w; ++x)
      if ((pic->pixel(win.x + x, win.y + y) & 0xFF) < 128) x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
  if (x1 < 0 || 4 * (x1 - x0) >= 3 * win.w) return;  // blank, or nearly as wide as the hollow takes it
  const double dx = -(e.x1 - e.x0) * x0 / win.w;
  e.x0 += dx, e.x1 += dx;
}

}  // namespace

void Form(ComposeState& s, const ComposeContext& ctx, double curx, double cury) {
  const double hzscale = hzscaleFor(ctx.canvases.file.fontSize());
  composeGrid(s, ctx.tables);
  std::vector<PlannedForm> plan;
  std::vector<EnclosedPlace> held;
  if (ctx.canvases.forms) {
    plan = planForms(s.hzgrid, s.lastrow, *ctx.canvases.forms);
    held = planHollows(s.hzgrid, s.lastrow, *ctx.canvases.forms);
    for (EnclosedPlace& e : held) alignToFrameCorner(s.hzgrid, e, ctx.canvases);
  }
  // Each row's map (its group moved into a hollow, or inside such a group) and each enclosed
  // item's own: from the placed box to the box drawn.
  std::array<BoxMap, kHzRows> rowMap{};
  auto ownMap = [&](int r, int k) {
    for (const EnclosedPlace& e : held)
      if (e.row == r && e.column == k) {
        BoxMap m;
        m.ax = (e.x1 - e.x0) / (e.right - e.left), m.bx = e.x0 - m.ax * e.left;
        m.ay = (e.y1 - e.y0) / (e.bottom - e.top), m.by = e.y0 - m.ay * e.top;
        return m;
      }
    return BoxMap{};
  };
  for (int r = 0; r <= s.lastrow; ++r) {
    const int count = std::clamp<int>(s.hzgrid[r][0].rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      const HzCell& g = s.hzgrid[r][k];
      if (g.kind != CellKind::Group || -g.code <= r || -g.code >= kHzRows) continue;
      // A group planned into a slot of its stack: moved and scaled from its placed box to it.
      BoxMap slotMap;
      for (const PlannedForm& p : plan)
        if (p.row == r && p.column == k && p.placed.right > p.placed.left && p.placed.bottom > p.placed.top) {
          slotMap.ax = double(p.slot.right - p.slot.left) / (p.placed.right - p.placed.left);
          slotMap.bx = p.slot.left - slotMap.ax * p.placed.left;
          slotMap.ay = double(p.slot.bottom - p.slot.top) / (p.placed.bottom - p.placed.top);
          slotMap.by = p.slot.top - slotMap.ay * p.placed.top;
        }
      rowMap[static_cast<size_t>(-g.code)] = rowMap[static_cast<size_t>(r)].after(ownMap(r, k)).after(slotMap);
    }
  }
  for (int r = 0; r <= s.lastrow; ++r) {
    const int count = std::clamp<int>(s.hzgrid[r][0].rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      const HzCell& cell = s.hzgrid[r][k];
      const BoxMap map = rowMap[static_cast<size_t>(r)].after(ownMap(r, k));
      auto planned = std::find_if(plan.begin(), plan.end(), [&](const PlannedForm& p) { return p.row == r && p.column == k; });
      double left = cell.left, top = cell.top, right = cell.right, bottom = cell.bottom;
      const bool holds = std::any_of(held.begin(), held.end(), [&](const EnclosedPlace& e) {
        return e.row == r && e.frameColumn == k;
      });
      if (holds && planned == plan.end()) {
        const std::vector<PartForm>* own = ctx.canvases.forms->all(cell.code, 'e');
        if (own && !own->empty() &&
            drawForm(own->front(), ctx,
                     RectF{curx + hzscale * map.x(left), cury + hzscale * map.y(top), hzscale * map.ax * (right - left),
                           hzscale * map.ay * (bottom - top)}))
          continue;
      }
      if (planned != plan.end()) {
        const CellPlace& p = planned->slot;
        if (planned->form && drawForm(*planned->form, ctx,
                                      RectF{curx + hzscale * map.x(p.left), cury + hzscale * map.y(p.top),
                                            hzscale * map.ax * (p.right - p.left), hzscale * map.ay * (p.bottom - p.top)}))
          continue;
        // A part without a form in a row drawn from forms: its box moved and scaled with its slot.
        const CellPlace& was = planned->placed;
        if (was.right > was.left && was.bottom > was.top) {
          const double kx = double(p.right - p.left) / (was.right - was.left);
          const double ky = double(p.bottom - p.top) / (was.bottom - was.top);
          left = p.left + (cell.left - was.left) * kx, right = p.left + (cell.right - was.left) * kx;
          top = p.top + (cell.top - was.top) * ky, bottom = p.top + (cell.bottom - was.top) * ky;
        }
        // A stacked part stands across its slot where its ink lies in the characters that show it
        // in a stack, not stretched across the whole width.
        if (cell.kind == CellKind::Component && p.right > p.left)
          if (const StackedWidth* w = ctx.canvases.forms->width(cell.code, p.position)) {
            left = p.left + w->x0 * (p.right - p.left);
            right = p.left + w->x1 * (p.right - p.left);
          }
      }
      const double draww = hzscale * map.ax * (right - left);
      const double drawh = hzscale * map.ay * (bottom - top);
      const double boxl = curx + hzscale * map.x(left);
      const double boxt = cury + hzscale * map.y(top);
      if (cell.kind == CellKind::Component || cell.kind == CellKind::Character) {
        // A part squeezed into a part of the box keeps the weight of the font's strokes.
        const double box = hzscale * kBoxSize;
        // An item a frame holds in its hollow keeps more: about the fourth root of its share, as a
        // font draws the part inside 气, 广 or 囗 at nearly the frame's weight (held out, 5,000:
        // ⿸ 0.539 -> 0.559, ⿹ 0.442 -> 0.455, ⿴ 0.672 -> 0.691, ⿵ 0.669 -> 0.675 against the
        // square root; a power of 0.15 scored a little more and drew heavier than the font).
        const bool enclosed = std::any_of(held.begin(), held.end(), [&](const EnclosedPlace& e) {
          return e.row == r && e.column == k;
        });
        auto kept = [&](double span) {
          const double share = std::clamp(span / box, 0.0, 1.0);
          return kStemShare * box * ((enclosed ? std::sqrt(std::sqrt(share)) : std::sqrt(share)) - share);
        };
        // Both ways by the smaller span: a part squeezed one way only (full across in a stack, full
        // down in a row) is a smaller part to the font, drawn at the weight of that size every way
        // (held out from the forms, one fold of 1,000: stacked characters 0.489 -> 0.506, the worst
        // tenth 0.323 -> 0.345, against each way by its own span).
        const double t = kept(std::min(draww, drawh));
        drawWeighted(cell, ctx, RectF{boxl, boxt, draww, drawh}, t, t,
                     RectF{curx, cury, hzscale * kBoxSize, hzscale * kBoxSize});
        continue;
      }
      drawGridCell(cell, ctx, RectF{boxl, boxt, draww, drawh});
    }
  }
}

void disphz(ComposeState& s, const Element* hzlist, int zgnum, const ComposeContext& ctx, double curx,
            double cury) {
  const int n = std::clamp(zgnum, 0, kElementSlots);
  if (n == 0 || !hzlist) return;
  ElementList list{};  // hzlist may be the composition's own list
  std::copy(hzlist, hzlist + n, list.begin());
  s.zglist = list;
  s.zgnum = n;
  Form(s, ctx, curx, cury);
}

void disphz(ComposeState& s, const int* hzlist, int zgnum, const ComposeContext& ctx, double curx,
            double cury) {
  const int n = std::clamp(zgnum, 0, kElementSlots);
  if (n == 0 || !hzlist) return;
  Element list[kElementSlots];
  for (int k = 0; k < n; ++k) list[k] = static_cast<Element>(std::clamp(hzlist[k], -32768, 32767));
  disphz(s, list, n, ctx, curx, cury);
}

}  // namespace mh
