#include "fontcmd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace mh {

namespace {

bool isSizeDigit(Code c) { return c >= u'0' && c <= u'9'; }
bool isFontLetter(Code c) { return c >= u'A' && c <= u'D'; }

// Smallest and largest size step the canvas accepts without a selection: 10 × 1.5^-5 is about
// 1.3 points, 10 × 1.5^9 about 384 points (the largest a marker can write).
constexpr double kSmallestStep = -5;
constexpr double kLargestStep = 9;

// A plain decimal number (optional sign, digits, optional decimals), nothing else but blanks
// around it.
std::optional<double> plainNumber(const GText& answer) {
  std::string s;
  for (Code c : answer) {
    if (c >= 0x80) return std::nullopt;
    s.push_back(static_cast<char>(c));
  }
  const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  if (a == std::string::npos) return std::nullopt;
  s = s.substr(a, b - a + 1);
  // A sign, digits and at most one point: no exponent, no hex, no inf or nan.
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  if (first == last || *first == '+' || s.find_first_not_of("+-.0123456789") != std::string::npos) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// Removes every marker of one kind (size or font) from positions from..end-1, passing over
// the other kind and over composed characters whole. Returns the new end; last gets the
// character of the last marker removed.
int removeMarkers(GText& text, int from, int end, bool (*kind)(Code), std::optional<Code>& last) {
  int k = from;
  auto at = [&](int p) { return text[static_cast<size_t>(p - 1)]; };
  while (k < end && k <= static_cast<int>(text.size())) {
    if (at(k) != kMarker || k + 1 > static_cast<int>(text.size())) {
      ++k;
      continue;
    }
    const Code next = at(k + 1);
    if ((isSizeDigit(next) || isFontLetter(next)) && k + 1 >= end) break;  // its letter lies outside
    if (kind(next)) {
      last = next;
      text.erase(static_cast<size_t>(k - 1), 2);
      end -= 2;
    } else if (isSizeDigit(next) || isFontLetter(next)) {
      k += 2;
    } else {
      // A composed character: over its element characters to its closing marker, then past it.
      ++k;
      while (k <= static_cast<int>(text.size()) && at(k) != kMarker) ++k;
      ++k;
    }
  }
  return end;
}

}  // namespace

int sizeStepOf(double points) {
  if (points <= 0) return 0;
  return static_cast<int>(std::nearbyint(std::log(points / 10) / std::log(1.5)));
}

Code fontLetterOf(const GText& name) {
  for (Code letter = u'A'; letter <= u'D'; ++letter)
    if (!name.empty() && name[0] == fontNameOfLetter(letter)[0]) return letter;
  return u'A';
}

int markSelection(GText& text, int start, int end, int size, Code letter, int defaultSize, Code defaultLetter) {
  // Size: the opening size marker, the inner ones removed, the closing one restoring.
  text.insert(static_cast<size_t>(start - 1), GText{kMarker, static_cast<Code>(u'0' + size)});
  end += 2;
  std::optional<Code> lastSize;
  end = removeMarkers(text, start + 2, end, isSizeDigit, lastSize);
  const Code closeSize = lastSize ? *lastSize : static_cast<Code>(u'0' + std::clamp(defaultSize, 0, 9));
  text.insert(static_cast<size_t>(end - 1), GText{kMarker, closeSize});

  // Font: the opening font marker before the size marker, the closing one before the closing
  // size marker.
  text.insert(static_cast<size_t>(start - 1), GText{kMarker, letter});
  end += 2;
  std::optional<Code> lastFont;
  end = removeMarkers(text, start + 2, end, isFontLetter, lastFont);
  text.insert(static_cast<size_t>(end - 1), GText{kMarker, lastFont ? *lastFont : defaultLetter});
  return end;
}

void fontCommand(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& display, Dialogs& dialogs) {
  Surface& file = display.file;
  const bool selection = doc.selstart < doc.selend && doc.selstart >= 1 &&
                         doc.selend <= static_cast<int>(doc.doctext.size()) + 1;
  const int defaultSize = sizeStepOf(file.fontSize());
  const GText sizeAnswer = dialogs.inputBox(gbk("请输入字体大小"), fromUtf8(std::to_string(defaultSize)));
  const auto size = plainNumber(sizeAnswer);
  if (!size) return;
  if (selection && !(sizeAnswer.size() == 1 && isSizeDigit(sizeAnswer[0]))) return;
  if (!selection && (*size < kSmallestStep || *size > kLargestStep)) return;

  const Code defaultLetter = fontLetterOf(file.fontName());
  const GText fontAnswer = dialogs.inputBox(gbk("请输入字体"), GText(1, defaultLetter));
  if (fontAnswer.empty()) return;
  Code letter = 0;
  if (fontAnswer.size() == 1) {
    const Code up = (fontAnswer[0] >= u'a' && fontAnswer[0] <= u'd') ? fontAnswer[0] - 32 : fontAnswer[0];
    if (isFontLetter(up)) letter = up;
  }
  if (selection && !letter) return;

  if (selection) {
    // The markers go in, and the inner ones out, through the document's edits: one span from
    // the first change to the last.
    GText marked = doc.doctext;
    doc.selend = markSelection(marked, doc.selstart, doc.selend, static_cast<int>(*size), letter, defaultSize,
                               defaultLetter);
    const Edit e = diffEdit(doc.doctext, marked);
    replaceInDocument(doc, e.pos, e.pos + static_cast<int>(e.removed.size()), e.inserted);
  } else {
    file.setFontSize(10 * std::pow(1.5, *size));
    lay.lineh = 15 * std::pow(1.5, *size);
    const GText& name = letter ? fontNameOfLetter(letter) : fontAnswer;
    file.setFontName(name);
    display.bghz.setFontName(name);
  }
  doc.pagestart = lay.stop(1, 0).pos;
  dispfile(doc, lay, caret, display, doc.pagestart);
  if (selection) doc.selend = doc.selstart;
}

}  // namespace mh
