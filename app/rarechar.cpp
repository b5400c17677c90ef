/*
 * Runs the 插入 → 生僻字… dialog. Each edit of the input line does one of two things: it searches
 * characters by their parts and fills an icon list, or it composes the typed character, code point
 * or description through composeInput. showComposition keeps that answer in current_ and draws its
 * preview and details, and choosing a list item composes that item's character the same way. The
 * 插入 button, Return and a double-click all type current_'s expression into the document, then
 * close the dialog; with nothing current they do nothing.
 */
#include "app/rarechar.h"

#include "app/editing_actions.h"
#include "app/form1.h"
#include "document/entry.h"
#include "platform/surface_qt.h"
#include "unicode/describe.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mh {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(std::u32string_view s) { return QString::fromStdString(utf8(s)); }

// Parts to search by: two or more characters, none of them a structure, or any text with a
// blank between characters.
bool isPartSearch(const std::u32string& t) {
  // Both the ASCII blank and the ideographic space U+3000 are dropped before the test. For
  // example, "鱼 安" keeps "鱼安": two characters, the first not a structure, not all ASCII, so it is
  // a part search. "⿰鱼安" fails on its first character, and "2A6D6" fails by being all ASCII.
  std::u32string kept;
  for (char32_t c : t)
    if (c != U' ' && c != 0x3000) kept.push_back(c);
  if (kept.size() < 2 || isIdsCharacter(kept[0])) return false;
  // a code point typed as digits is no search
  return !std::all_of(kept.begin(), kept.end(), [](char32_t c) { return c < 0x80; });
}

}  // namespace

// Drops every structure character and joins the rest with " + " after " = ", so "⿰鱼安" gives "⿰鱼安 =
// 鱼 + 安". With no structure character, the description comes back unchanged.
std::u32string expressionInCharacters(std::u32string_view description) {
  std::u32string parts;
  bool structured = false;
  for (char32_t c : description) {
    if (isIdsCharacter(c)) {
      structured = true;
      continue;
    }
    if (!parts.empty()) parts += U" + ";
    parts.push_back(c);
  }
  if (!structured) return std::u32string(description);  // a single part: nothing to add
  return std::u32string(description) + U" = " + parts;
}

RareCharDialog::RareCharDialog(Form1& form) : QDialog(&form), form_(form) {
  setWindowTitle(QString::fromUtf8("插入生僻字"));
  // A font that draws the description characters ⿰ ⿱ …
  QFont f = font();
  f.setFamilies({"Noto Sans CJK SC", "Noto Sans CJK JP", f.family()});
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QString::fromUtf8(
      "输入汉字、码位（如 U+2A6D6）或结构描述（如 ⿰鱼安）；输入几个部件（如 鱼 安）可按部件查找："));
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  input = new QLineEdit;
  layout->addWidget(input);
  preview = new QLabel;
  preview->setFixedSize(160, 160);
  preview->setAlignment(Qt::AlignCenter);
  preview->setStyleSheet("background: white; border: 1px solid gray;");
  layout->addWidget(preview, 0, Qt::AlignHCenter);
  details = new QLabel;
  details->setWordWrap(true);
  details->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(details);
  found = new QListWidget;
  found->setViewMode(QListView::IconMode);
  found->setIconSize(QSize(48, 48));
  found->setGridSize(QSize(64, 64));
  found->setResizeMode(QListView::Adjust);
  found->setMinimumHeight(160);
  layout->addWidget(found);
  auto* buttons = new QDialogButtonBox;
  insertButton = buttons->addButton(QString::fromUtf8("插入"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("关闭"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  resize(520, 560);

  connect(input, &QLineEdit::textChanged, this, [this] { inputChanged(); });
  connect(input, &QLineEdit::returnPressed, this, [this] { insert(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { insert(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(found, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const UnicodeData& data = unicodeData(form_.basedir);
    showComposition(composeInput(item->data(Qt::UserRole).toString().toStdU32String(), data, form_.tables));
  });
  connect(found, &QListWidget::itemDoubleClicked, this, [this] { insert(); });
  // Called once so the dialog opens in its empty-input state, with 插入 disabled.
  inputChanged();
}

// Draws the elements on a px-square picture whose font size is px/1.2, so 150 gives 125. The
// window's atlas cells are hooked in, and a composition state of its own starts at the top left
// for each drawing.
QPixmap RareCharDialog::drawn(const std::vector<Element>& elements, int px) {
  Surface s(px, px);
  s.setFontSize(px / 1.2);
  s.clear();
  Canvases cv{s, form_.hz.bghz, form_.hz.strokes.file0, {}};
  const Atlas& zg = form_.atlas();
  for (size_t i = 0; i < zg.size(); ++i) cv.zg[i] = zg[i].get();
  ComposeState st;
  disphz(st, elements.data(), static_cast<int>(elements.size()), ComposeContext{form_.tables, cv, nullptr}, 0, 0);
  return QPixmap::fromImage(retainedImage(s));
}

void RareCharDialog::showComposition(const ComposeAnswer& a) {
  current_ = a.composition;
  // Insertion is possible exactly when the answer holds a composition; a failed answer shows only
  // its error text.
  insertButton->setEnabled(current_.has_value());
  if (!current_) {
    preview->clear();
    details->setText(q(a.error));
    return;
  }
  const Composition& c = *current_;
  preview->setPixmap(drawn(c.elements, 150));
  QString text;
  if (c.ids.size() == 1) text += q(c.ids) + "  " + q(codePointName(c.ids[0])) + "\n";
  if (c.placeholder) {
    QString names;
    for (char32_t m : c.missing) names += " " + q(codePointName(m));
    text += QString::fromUtf8("没有可用的部件，以方框显示：") + names + "\n";
  } else {
    // What the expression holds, in characters: its description and its parts.
    const std::u32string held = describeElements(c.elements, unicodeData(form_.basedir).table, form_.tables);
    // The structure line appears only when the description read back from the elements differs
    // from the composed one.
    if (held != c.ids) text += QString::fromUtf8("结构：") + q(c.ids) + "\n";
    text += QString::fromUtf8("组字式：") + q(expressionInCharacters(held)) + "\n";
  }
  QString elements;
  for (Element e : c.elements) elements += (elements.isEmpty() ? "" : ",") + QString::number(e);
  text += QString::fromUtf8("元素：") + elements;
  details->setText(text);
}

void RareCharDialog::inputChanged() {
  const std::u32string t = input->text().toStdU32String();
  const UnicodeData& data = unicodeData(form_.basedir);
  found->clear();
  if (isPartSearch(t)) {
    // Each character found is drawn at 48 px and carries its own character in UserRole, which the
    // selection handler composes. The current composition is dropped, so nothing can be inserted
    // until an item is chosen.
    const auto chars = charactersWithParts(t, data.table, 200);
    for (char32_t c : chars) {
      auto comp = composeCharacter(c, data, form_.tables);
      // Labelled by code point: no font need hold the character itself.
      auto* item = new QListWidgetItem(QIcon(drawn(comp->elements, 48)), q(codePointName(c)));
      item->setData(Qt::UserRole, q(std::u32string(1, c)));
      item->setToolTip(q(comp->ids));
      found->addItem(item);
    }
    current_.reset();
    insertButton->setEnabled(false);
    preview->clear();
    details->setText(chars.empty() ? QString::fromUtf8("没有找到含这些部件的字")
                                   : QString::fromUtf8("找到 %1 个字，选中一个查看").arg(chars.size()));
    return;
  }
  // Empty input leaves nothing to insert and clears the preview and details.
  if (t.empty()) {
    current_.reset();
    insertButton->setEnabled(false);
    preview->clear();
    details->clear();
    return;
  }
  showComposition(composeInput(t, data, form_.tables));
}

void RareCharDialog::insert() {
  if (!current_) return;
  {
    // The insertion is made inside its own change scope of kind Other, which closes before the
    // dialog is accepted.
    ChangeScope change(form_, ChangeKind::Other);
    Editor ed = form_.editor();
    entertext(ed, current_->expression);
  }
  accept();
}

void Form1::nIR_Click() {
  RareCharDialog d(*this);
  d.exec();
}

}  // namespace mh
