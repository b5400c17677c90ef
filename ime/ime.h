// The component input method: the pending element list, its cursor and window column, the code
// lookup through zgin, every key the input method takes, and the text that writes the list into
// the document as one composed character.
//
// Everything here is pure: the keys change an ImeState and report what the window has to do
// (load a hint page, switch modes, write the list); imewindow.h does those things.
#pragma once
#include "compose/expression.h"
#include "tables/tables.h"

#include <array>

namespace mh {

// The pending list has slots 0 to kElementSlots - 1, as many as a composed character keeps.
// Columns of the window onto the list drawn in file2.
constexpr int kImeColumns = 11;

// Element values of the pending list.
constexpr int kFirstStroke = 950;   // 950..999: the fifty basic strokes, written as letters
constexpr int kAtlasCells = 1000;   // 0..999 have a cell in the atlas
// The letters that stand for the strokes 950, 951, ... 999 in a written expression.
constexpr const char* kStrokeLetters = "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyY";

struct ImeState {
  bool inmode = false;  // the input method is on (file3 has the focus)
  // The pending list. Slots 0..zgnum-1 hold the elements in order, slots from zgnum on hold 0.
  // This list belongs to the input method alone: composition keeps its own, so a redisplay while
  // codes are pending leaves them alone.
  std::array<int, kElementSlots> zglist{};
  int zgnum = 0;
  int zgpos = 0;     // cursor: the next element goes into slot zgpos
  int zgcol = 0;     // column of the cursor in the eleven-cell window (0..10)
  int firstdig = 0;  // 1 while the element left of the cursor is a first code digit
  int inphase = 0;   // 0 normal; 1 a code was just completed; 3 a character is awaited from Text1
  Code keyletter = 0;  // the letter, as typed, whose row of zgin the next code reads
};

// What a key asks of the window once the list has taken it.
enum class ImeAction {
  None,
  Hint,       // load the hint page of `letter` into file3
  Escape,     // keyb(27): switch the input method off
  Enter,      // keyb(13): paragraph break, pending codes discarded
  AskText1,   // question mark: hide file3, show Text1 beside it for one character
  Write,      // space: write the list into the document and clear it
  Wide,       // a double-byte character was added: hide Text1, give file3 the focus
};

struct ImeKey {
  ImeAction action = ImeAction::None;
  Code letter = 0;       // for Hint
  bool refused = false;  // the list had no room, or the key was the marker: the key changed nothing
};

// All slots 0, and zgnum, zgpos, zgcol, firstdig and inphase 0.
void clearList(ImeState& ime);

// The row of zgin for the letter (either case) and a first digit code ('1'..'9', '0').
// -1 when the letter is not a letter a..z or the digit not a digit.
int codeRow(Code letter, int digitCode);

// The element a code names: zgin(row, column) for rows 0..254. A row past 254 names nothing
// (row 255 is never filled, 256 and later lie outside the table) and gives 0, as an empty entry
// of row 255 does. An entry -1 is the character element with code 1, as the table says.
int codeElement(const Tables& tables, Code letter, int digitCode, int secondDigit);

// Runs the key table for the character code k (a double-byte character as its GBK code - 65536),
// then the add step. The window performs the returned action and redraws file2.
//
// Bounds: a list of kElementSlots elements takes no more, and a list of kElementSlots - 1 takes no
// element in its middle; such a key is refused and leaves the state exactly as it was. So is the
// marker character, which the written list could not hold as an element.
// A code that names nothing (row past 254) takes its first digit back out of the list and adds
// nothing.
ImeKey imekey(ImeState& ime, const Tables& tables, int k);

// The text one element is written as: a character element as its character, a component 0..949
// as its component character (componentChar), a stroke 950..999 as its letter, anything else
// (1000 or more, or -256, which is no character) as nothing.
GText elementText(int v);

// The composed character the list is written as: the marker, the element characters, the marker.
// When the first element character would make the marker read back as a size or font marker
// ("0".."9", "A".."D"), a space goes first: composition ignores a space inside a stroke formula,
// which is where such a character always lands, so the character draws as typed.
GText listExpression(const ImeState& ime);

}  // namespace mh
