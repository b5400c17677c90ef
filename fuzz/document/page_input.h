// The page state the layout fuzz targets read from an input: the first three bytes choose the
// start, the canvas size step and the selection; the rest is the document's bytes.
#pragma once
#include "document/layout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mh::fuzz {

// Sets doc and the canvas font from data (at least 3 bytes) and returns the position to lay
// out from.
inline int readPageInput(const uint8_t* data, size_t size, DocumentState& doc, Surface& file) {
  file.setFontSize(stepFontSize(data[1] % 10) / (data[2] & 1 ? 8 : 1));
  doc.selstart = 1 + data[2] % 32;
  doc.selend = doc.selstart + data[1] % 32;
  doc.toppara = kParaIndexMin - data[0] % 40;
  doc.doctext = bytesToText(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  return 1 + data[0] % 64;
}

}  // namespace mh::fuzz
