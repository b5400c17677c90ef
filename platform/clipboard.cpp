#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace mh {

const char* const kDocumentMime = "application/x-moheng-gbk";

void putClipboard(const std::string& plainUtf8, const std::string& exactBytes) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(plainUtf8));
  data->setData(kDocumentMime, QByteArray(exactBytes.data(), static_cast<qsizetype>(exactBytes.size())));
  cb->setMimeData(data, QClipboard::Clipboard);
}

std::optional<ClipboardContent> takeClipboard() {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return std::nullopt;
  const QMimeData* data = cb->mimeData(QClipboard::Clipboard);
  if (!data) return std::nullopt;
  if (data->hasFormat(kDocumentMime)) {
    const QByteArray b = data->data(kDocumentMime);
    return ClipboardContent{true, std::string(b.constData(), static_cast<size_t>(b.size()))};
  }
  if (data->hasText()) return ClipboardContent{false, data->text().toStdString()};
  return std::nullopt;
}

}  // namespace mh
