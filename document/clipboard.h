// The document's text on the system clipboard: as plain text for other programs, and as the
// document's exact bytes for the editor itself. Pure conversions; the platform layer puts them on
// the clipboard and takes them off.
#pragma once
#include "platform/gbk.h"

#include <string>

namespace mh {

// The brackets a composed character's expression stands between in plain text.
const GText& composedOpen();   // 〖
const GText& composedClose();  // 〗

// Plain text (UTF-8) of a stretch of the document: paragraph breaks as line feeds, size and font
// markers left out, a composed character as its expression between the brackets.
std::string plainTextOf(const GText& text);

// Text pasted from another program (UTF-8) as document characters: every line break (CR LF, CR
// or LF) becomes a paragraph break. ok turns false, and nothing is returned, when the text holds a
// character GBK cannot hold (the marker's byte among them: pasted text never opens a marker).
GText textFromPlain(const std::string& utf8, bool* ok);

}  // namespace mh
