// Documents read by the subcommands as the editor reads them: in whatever encoding the file is,
// what GBK lacks composed.
#pragma once
#include "subcommand.h"

#include "document/readfile.h"
#include "platform/textfile.h"
#include "unicode/filetext.h"

#include <string>

namespace mh::tool {

// The tables composition needs, read once from dataDir. Null (and why set) when they cannot be.
inline const Tables* toolTables(const QString& dataDir, QString& why) {
  static Tables tables;
  static QString loadedFrom, error;
  static bool loaded = false;
  if (!loaded || loadedFrom != dataDir) {
    tables = Tables{};
    error.clear();
    if (auto e = loadTables(dataDir.toStdString(), tables)) error = QString::fromStdString(e->message());
    loadedFrom = dataDir;
    loaded = true;
  }
  why = error;
  return error.isEmpty() ? &tables : nullptr;
}

// Reads path into doc; read tells what was found. False (with why) when the file cannot be read or
// the tables cannot be. With a private use map, the code points it lists are read as their
// composed characters.
inline bool readDocumentFile(const QString& path, const QString& dataDir, DocumentState& doc, ReadText& read,
                             QString& why, const PrivateUseMap* privateUse = nullptr) {
  std::string bytes, reason;
  if (!readFileBytes(path.toStdString(), bytes, &reason)) {
    why = "cannot read " + path + ": " + QString::fromStdString(reason);
    return false;
  }
  const Tables* tables = toolTables(dataDir, why);
  if (!tables) return false;
  Composer composer(*tables, dataDir.toStdString());
  read = readText(bytes, composer, privateUse);
  TextReader in;
  in.openLines(std::move(read.lines));
  read.lines.clear();
  loadDocument(doc, in);
  return true;
}

}  // namespace mh::tool
