#include "ime/ime.h"

#include "document/document.h"

#include <algorithm>

namespace mh {

namespace {

constexpr int kTab = 9, kBack = 8, kEnter = 13, kEsc = 27, kSpace = 32;
constexpr int kComma = 44, kStop = 46, kSlash = 47, kQuestion = 63;
constexpr int kLastCodeRow = 254;  // rows 0..254 are filled from zgin.txt

bool isLetterKey(int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'y'); }

// Removes the element in slot i; the slots after it move one place left.
void removeSlot(ImeState& ime, int i) {
  for (int j = i; j + 1 < kElementSlots; ++j) ime.zglist[static_cast<size_t>(j)] = ime.zglist[static_cast<size_t>(j + 1)];
  ime.zglist[kElementSlots - 1] = 0;
  --ime.zgnum;
}

}  // namespace

void clearList(ImeState& ime) {
  ime.zglist.fill(0);
  ime.zgnum = ime.zgpos = ime.zgcol = ime.firstdig = ime.inphase = 0;
}

int codeRow(Code letter, int digitCode) {
  int index;
  if (letter >= 'a' && letter <= 'z') index = letter - 'a';
  else if (letter >= 'A' && letter <= 'Z') index = letter - 'A';
  else return -1;
  if (digitCode < '0' || digitCode > '9') return -1;
  const int first = digitCode == '0' ? 9 : digitCode - '1';
  return 10 * index + first;
}

int codeElement(const Tables& tables, Code letter, int digitCode, int secondDigit) {
  const int row = codeRow(letter, digitCode);
  if (row < 0 || row > kLastCodeRow || secondDigit < 0 || secondDigit > 9) return 0;
  return tables.zgin[static_cast<size_t>(row)][static_cast<size_t>(secondDigit)];
}

ImeKey imekey(ImeState& ime, const Tables& tables, int k) {
  const ImeState before = ime;
  ImeKey out;
  bool add = false;
  int element = 0;
  bool isFirstDigit = false;

  if (k == 0) {
    // No character: nothing to do.
  } else if (k == kMarker) {
    // The marker cannot be an element: written into the list's text it would end the composed
    // character there and start another.
    out.refused = true;
  } else if (k < 0) {
    add = true;
    element = k;
    ime.inphase = 0;
    out.action = ImeAction::Wide;
  } else if (k == kEsc) {
    out.action = ImeAction::Escape;
  } else if (k == kEnter) {
    out.action = ImeAction::Enter;
  } else if (isLetterKey(k)) {
    if (ime.inphase != 3) {
      out.action = ImeAction::Hint;
      out.letter = static_cast<Code>(k);
      ime.keyletter = static_cast<Code>(k);
      ime.firstdig = 0;
    } else {
      add = true;
      element = -k;
      ime.inphase = 0;
    }
  } else if (k >= '0' && k <= '9') {
    if (ime.zgpos <= 0) ime.firstdig = 0;
    if (ime.firstdig == 0) {
      add = true;
      element = -k;
      isFirstDigit = true;
      ime.firstdig = 1;
    } else {
      // The second digit: take the first one back and look the code up.
      --ime.zgpos;
      --ime.zgnum;
      ime.zgcol = std::max(ime.zgcol - 1, 0);
      const int first = -ime.zglist[static_cast<size_t>(ime.zgpos)];
      element = codeElement(tables, ime.keyletter, first, k - '0');
      ime.firstdig = 0;
      if (element != 0) {
        add = true;
        ime.inphase = 1;
      } else {
        // The code names nothing: the first digit leaves the list and its slot closes up.
        ++ime.zgnum;
        removeSlot(ime, ime.zgpos);
      }
    }
  } else if (k == kSlash) {
    ime.firstdig = 0;
  } else if (k == kQuestion) {
    ime.inphase = 3;
    out.action = ImeAction::AskText1;
  } else if (k == kBack) {
    ime.firstdig = 0;
    if (ime.zgpos > 0) {
      removeSlot(ime, ime.zgpos - 1);
      --ime.zgpos;
      ime.zgcol = std::max(ime.zgcol - 1, 0);
    }
  } else if (k == kComma) {
    ime.firstdig = 0;
    if (ime.zgpos > 0) {
      --ime.zgpos;
      --ime.zgcol;
    }
    ime.zgcol = std::max(ime.zgcol, 0);
  } else if (k == kStop) {
    ime.firstdig = 0;
    if (ime.zgpos < ime.zgnum) {
      ++ime.zgpos;
      ++ime.zgcol;
    }
  } else if (k == kSpace) {
    out.action = ImeAction::Write;
  } else if (k == kTab) {
    add = true;
    element = 0;
  } else {
    add = true;
    element = -k;
  }

  // The add step.
  if (ime.zgcol > 9) ime.zgcol = ime.zgpos < ime.zgnum ? 9 : 2;
  if (add) {
    const bool overwrite = ime.inphase == 1;
    const bool inserting = !overwrite && ime.zgpos < ime.zgnum;
    if (ime.zgnum >= kElementSlots || (inserting && ime.zgnum >= kElementSlots - 1)) {
      ime = before;
      out.refused = true;
      return out;
    }
    if (inserting)
      for (int j = ime.zgnum; j > ime.zgpos; --j) ime.zglist[static_cast<size_t>(j)] = ime.zglist[static_cast<size_t>(j - 1)];
    ime.zglist[static_cast<size_t>(ime.zgpos)] = element;
    ++ime.zgnum;
    ++ime.zgpos;
    ++ime.zgcol;
    ime.inphase = 0;
    if (!isFirstDigit) ime.firstdig = 0;
  }
  return out;
}

GText elementText(int v) {
  if (v <= -257) return GText(1, static_cast<Code>(v + 65536));
  if (v <= -256) return {};
  if (v < 0) return GText(1, static_cast<Code>(-v));
  if (v < kFirstStroke) return GText(1, componentChar(v));
  if (v < kAtlasCells) return GText(1, static_cast<Code>(kStrokeLetters[v - kFirstStroke]));
  return {};
}

GText listExpression(const ImeState& ime) {
  GText body;
  for (int i = 0; i < ime.zgnum && i < kElementSlots; ++i) body += elementText(ime.zglist[static_cast<size_t>(i)]);
  GText expr(1, kMarker);
  if (!body.empty()) {
    const Code c = body.front();
    if (isMarkLetter(c)) expr += u' ';
  }
  expr += body;
  expr += kMarker;
  return expr;
}

}  // namespace mh
