// The system clipboard: plain text that every program reads, and beside it, under a private
// type of the editor's own, the document's exact bytes.
#pragma once
#include <optional>
#include <string>

namespace mh {

// The private type of the document's exact bytes (GBK, markers as the byte 0xFF).
extern const char* const kDocumentMime;

// Puts plainUtf8 on the clipboard as text, and exactBytes under kDocumentMime.
void putClipboard(const std::string& plainUtf8, const std::string& exactBytes);

struct ClipboardContent {
  bool exact = false;  // bytes are the document's own (kDocumentMime); else UTF-8 plain text
  std::string bytes;
};
// What the clipboard holds: our own type when present, else its plain text; nothing when it
// holds neither.
std::optional<ClipboardContent> takeClipboard();

}  // namespace mh
