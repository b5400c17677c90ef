// Find and replace on the document's characters. The text is read as the layout reads it: a
// composed character (marker, expression, closing marker) is one unit, a paragraph break (CR LF)
// is one unit, and size and font markers are passed over, so that text split by a marker still
// matches. A composed character that stands for a character (told by FindOptions::characterOf)
// matches every composed character that stands for the same one, whatever their expressions;
// one that stands for none matches only the identical expression. A hit never begins or ends
// inside a unit. Pure: no window.
#pragma once
#include "document/history.h"
#include "platform/gbk.h"

#include <functional>
#include <optional>
#include <vector>

namespace mh {

// A hit: the characters at positions start to end - 1 (1-based).
struct Hit {
  int start = 0, end = 0;
  bool operator==(const Hit&) const = default;
};

struct FindOptions {
  bool matchCase = false;  // Latin letters; other characters always match exactly
  // The character a composed character (its expression with the markers) stands for, or 0 when
  // it stands for none. Asked of the needle's composed characters and, when the needle holds one
  // that stands for a character, of the text's; without it every composed character matches only
  // its identical expression.
  std::function<char32_t(const GText& expression)> characterOf;
};

// Every hit of needle in text, left to right, not overlapping. A needle of nothing but markers
// (or nothing at all) has no hits.
std::vector<Hit> findAll(const GText& text, const GText& needle, FindOptions opt = {});

// The result of a search from a position.
struct Found {
  Hit hit;
  bool wrapped = false;  // the search went past an end of the document and on from the other
};

// Forward: the first hit that starts at or after `from`; backward: the last hit that starts
// before `from`. With wrap, a search that finds nothing on its way goes on from the other end
// of the document.
std::optional<Found> findFrom(const GText& text, const GText& needle, int from, bool forward, bool wrap,
                              FindOptions opt = {});

// The size and font markers held in s (outside composed characters), in order. A replacement
// keeps them, so that the text after it keeps its size and font.
GText markersIn(const GText& s);

// The edit that replaces the hit by replacement (the hit's markers kept after it).
Edit replacementEdit(const GText& text, const Hit& hit, const GText& replacement);

// Replaces every hit of needle in text; returns the edits made, in the order they were applied
// (their positions are those of the text as each one found it).
std::vector<Edit> replaceAll(GText& text, const GText& needle, const GText& replacement, FindOptions opt = {});

}  // namespace mh
