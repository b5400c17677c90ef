// JSON as moheng-tool prints it. Every string and number is encoded by QJsonDocument (escapes,
// UTF-8, number form); Json only adds what QJsonObject cannot keep: the order of an object's keys
// as the tool documents them, and the line layout of the printed text.
#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <utility>
#include <vector>

namespace mh::tool {

class Json {
 public:
  // How a container is laid out: `, ` and `: ` between parts, none at all, or (arrays) one item
  // per line indented by two spaces.
  enum class Layout { Spaced, Compact, OnePerLine };

  Json(QJsonValue v) : kind_(Kind::Leaf), leaf_(std::move(v)) {}
  Json(int v) : Json(QJsonValue(v)) {}
  Json(double v) : Json(QJsonValue(v)) {}
  Json(const QString& v) : Json(QJsonValue(v)) {}

  static Json array(Layout layout = Layout::Spaced) { return Json(Kind::Array, layout); }
  static Json object(Layout layout = Layout::Spaced) { return Json(Kind::Object, layout); }

  // Appends to an array.
  Json& add(Json v) {
    items_.emplace_back(QString(), std::move(v));
    return *this;
  }
  // Appends a key to an object; keys are printed in the order they were added.
  Json& add(const QString& key, Json v) {
    items_.emplace_back(key, std::move(v));
    return *this;
  }

  QString write() const {
    switch (kind_) {
      case Kind::Leaf:
        return encode(leaf_);
      case Kind::Array:
      case Kind::Object: {
        const bool obj = kind_ == Kind::Object;
        const bool lines = layout_ == Layout::OnePerLine;
        const QString sep = layout_ == Layout::Compact ? "," : lines ? ",\n  " : ", ";
        QString o = obj ? "{" : "[";
        if (lines && !items_.empty()) o += "\n  ";
        for (size_t i = 0; i < items_.size(); ++i) {
          if (i) o += sep;
          if (obj) o += encode(QJsonValue(items_[i].first)) + (layout_ == Layout::Compact ? ":" : ": ");
          o += items_[i].second.write();
        }
        if (lines) o += "\n";
        return o + (obj ? "}" : "]");
      }
    }
    return {};
  }

 private:
  enum class Kind { Leaf, Array, Object };
  Json(Kind k, Layout l) : kind_(k), layout_(l) {}

  // One value as QJsonDocument writes it: the document [v] without its brackets.
  static QString encode(const QJsonValue& v) {
    const QByteArray doc = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
  }

  Kind kind_;
  Layout layout_ = Layout::Spaced;
  QJsonValue leaf_;
  std::vector<std::pair<QString, Json>> items_;
};

}  // namespace mh::tool
