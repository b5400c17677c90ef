// Text files through code page 936, read and written byte for byte.
#pragma once
#include "gbk.h"

#include <string>
#include <vector>

namespace mh {

// Reads the whole file. On failure returns false and puts the reason, in Chinese, in error.
bool readFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Writes the file so that it is either wholly replaced or left exactly as it was: the bytes go
// to a new temporary file in the same folder, are flushed and synced to the disk, and only then
// is the temporary file renamed over the old one (and the folder synced). Any failure on the way
// (open, write, sync, close, rename) removes the temporary file and returns false with the
// reason, in Chinese, in error. A symbolic link is followed: the file it points to is replaced.
// An existing file keeps its permissions; a new one gets newMode (less the umask).
bool writeFileBytes(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                    unsigned newMode = 0666);

// The reason for a failed file operation, in Chinese, from the system's error number.
std::string fileErrorReason(int errorNumber);

// Splits text into lines as a text file is read: a line ends at CR or at CR LF (neither part of
// the line); a lone LF stays inside its line. A last line without an end still counts.
std::vector<GText> splitLines(const GText& text);

// A file opened for reading line by line.
class TextReader {
 public:
  bool open(const std::string& path, std::string* error = nullptr);
  // Reads from bytes already in memory, as open reads a file's.
  void openBytes(const std::string& bytes);
  // Reads lines already split (a file read in another encoding).
  void openLines(std::vector<GText> lines);
  // Reads a whole text as a document holds it: count paragraphs, each ended by CR LF.
  void openDocumentText(GText text, size_t count);
  bool eof() const { return whole_ ? at_ >= text_.size() : next_ >= lines_.size(); }
  // Reads one line; returns false past the end of the file. The reader lets go of it.
  bool readLine(GText& line);
  // The lines not read yet, and their characters.
  size_t linesLeft() const { return whole_ ? wholeLeft_ : lines_.size() - next_; }
  size_t charactersLeft() const;
  // Whether the reader holds a whole text not read from yet; takeDocumentText then hands it over
  // (every paragraph ended by CR LF) and leaves the reader at its end.
  bool holdsDocumentText() const { return whole_ && at_ == 0; }
  GText takeDocumentText();

 private:
  std::vector<GText> lines_;
  size_t next_ = 0;
  bool whole_ = false;
  GText text_;
  size_t at_ = 0, wholeLeft_ = 0;
};

// The program's own folder, without a trailing separator.
std::string programFolder();
// The user's home folder, without a trailing separator ("/" when there is none).
std::string homeFolder();

}  // namespace mh
