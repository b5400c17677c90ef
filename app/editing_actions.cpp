// Undo and redo, 清除, 全选, find and replace, the system clipboard and the mouse wheel: the
// window's handlers. The work itself is done by document/ (history, find, selection, clipboard).
#include "app/editing_actions.h"

#include "app/findbar.h"
#include "document/clipboard.h"
#include "document/edit.h"
#include "document/selection.h"
#include "platform/clipboard.h"
#include "unicode/convert.h"
#include "unicode/ids.h"

#include <QAction>
#include <QResizeEvent>
#include <QWidget>
#include <QKeySequence>

#include <chrono>

namespace mh {

EditView currentView(const Form1& f) {
  EditView v;
  v.selstart = f.doc.selstart;
  v.selend = f.doc.selend;
  v.caretpos = stopPos(f.lay, f.caret.curcol, f.caret.curline);
  if (v.caretpos < 1) v.caretpos = f.doc.selstart;
  v.pagestart = stopPos(f.lay, 1, 0);
  return v;
}

ChangeScope::ChangeScope(Form1& f, ChangeKind kind) : f_(f), kind_(kind), outer_(!f.doc.history.grouping()) {
  if (outer_) view_ = currentView(f_);
  f_.doc.history.open(view_, kind_);
}

ChangeScope::~ChangeScope() {
  if (!outer_) {
    f_.doc.history.close({}, 0);
    return;
  }
  const EditView after = currentView(f_);
  if (f_.doc.history.close(after, f_.clock())) {
    f_.file.caretMoved();
    return;
  }
  if (after.caretpos != view_.caretpos) f_.file.caretMoved();
  if (after.selstart != view_.selstart || after.selend != view_.selend || after.caretpos != view_.caretpos)
    f_.doc.history.breakRun();
}

namespace {

// Shows the text as a step of the history left it: its selection and caret, on its page.
void showView(Form1& f, const EditView& v) {
  Editor ed = f.editor();
  eraseCaret(f.lay, f.file.surface());
  const int len = static_cast<int>(f.doc.doctext.size());
  const int pagestart = v.pagestart >= 1 && v.pagestart <= len ? v.pagestart : 1;
  reindexAt(f.doc, pagestart);
  showSelection(ed, v.selstart, v.selend, v.caretpos, pagestart, f.doc.toppara);
}

QString u8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void Form1::nEU_Click() { replayHistory(true); }
void Form1::nER_Click() { replayHistory(false); }

void Form1::replayHistory(bool back) {
  Editor ed = editor();
  if (!documentReady(ed) || doc.history.grouping()) return;
  EditView v;
  const Replay r = back ? doc.history.undo(doc.doctext, &v) : doc.history.redo(doc.doctext, &v);
  if (r == Replay::Done) showView(*this, v);
  if (r == Replay::Refused)
    dialogs().messageBox(gbk("文档已在撤消记录之外被改动，无法再撤消或重复。撤消记录已清除，文档保持现状。"));
}

void Form1::nEA_Click() {
  ChangeScope change(*this, ChangeKind::Other);
  Editor ed = editor();
  clearsel(ed);
}

void Form1::nEL_Click() {
  Editor ed = editor();
  selectall(ed);
  doc.history.breakRun();
}

// ---- the system clipboard ----

void Form1::putDocumentClipboard() {
  // Other programs get the real characters: each composed character as the character it stands
  // for, or its description when it stands for none.
  putClipboard(utf8(unicodeTextOf(doc.cliptext, composer(), &files.origins)), textToBytes(doc.cliptext));
}

bool Form1::takeDocumentClipboard() {
  const auto content = takeClipboard();
  if (!content) return true;  // nothing there: the editor's own copy stands
  if (content->exact) {
    doc.cliptext = bytesToText(content->bytes);
    return true;
  }
  bool ok = true;
  GText text = textFromPlain(content->bytes, &ok);
  if (!ok) {
    // Characters GBK lacks are composed; only what nothing can compose is refused.
    std::optional<GText> composed = composedFromPlain(content->bytes);
    if (!composed) {
      refuseText();
      return false;
    }
    text = std::move(*composed);
  }
  doc.cliptext = std::move(text);
  return true;
}

// ---- find and replace ----

FindBar* Form1::findBar() {
  if (!findBar_) {
    findBar_ = new FindBar(this);
    // A text of the bar for the document; false, with a note, when it holds a character nothing
    // composes.
    auto typed = [this](const std::string& text, const char* what, TypedText& out) {
      std::vector<char32_t> refused;
      std::optional<TypedText> t = findBarText(text, &refused);
      if (!t) {
        std::string names;
        for (char32_t c : refused)
          names += (names.empty() ? "" : "、") + utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）";
        findBar_->setNote(u8(std::string(what) + "的文字含有 GBK 字符集以外、无法组字的字符：" + names + "。"));
        return false;
      }
      out = std::move(*t);
      return true;
    };
    auto needle = [=, this](TypedText& out) {
      if (!typed(findBar_->needle(), "查找", out)) return false;
      if (out.text.empty()) findBar_->setNote(QString::fromUtf8("请输入要查找的文字。"));
      return !out.text.empty();
    };
    auto opts = [this](const TypedText& what) { return findOptions(findBar_->matchCase(), what.origins); };
    auto quoted = [this] { return "“" + findBar_->needle() + "”"; };
    findBar_->find = [=, this](bool forward) {
      TypedText what;
      if (!needle(what)) return;
      const auto found = findText(what.text, forward, opts(what));
      if (!found) findBar_->setNote(u8("找不到 " + quoted() + "。"));
      else if (found->wrapped)
        findBar_->setNote(forward ? u8("已到文档末尾，从开头继续查找。") : u8("已到文档开头，从末尾继续查找。"));
      else findBar_->setNote(QString());
    };
    // The replacement goes into the document: what its composed characters were typed as is kept,
    // so that saving in Unicode writes them as those characters.
    auto replacement = [=, this](TypedText& out) { return typed(findBar_->replacement(), "替换", out); };
    auto keep = [this](const TypedText& with) { files.origins.insert(with.origins.begin(), with.origins.end()); };
    findBar_->replace = [=, this] {
      TypedText what, with;
      if (!needle(what) || !replacement(with)) return;
      const GText before = doc.doctext;
      const bool found = replaceText(what.text, with.text, opts(what));
      if (doc.doctext != before) keep(with);
      findBar_->setNote(found ? QString() : u8("找不到 " + quoted() + "。"));
    };
    findBar_->replaceAll = [=, this] {
      TypedText what, with;
      if (!needle(what) || !replacement(with)) return;
      const int n = replaceAllText(what.text, with.text, opts(what));
      if (n > 0) keep(with);
      findBar_->setNote(n == 0 ? u8("找不到 " + quoted() + "。") : u8("已替换 " + std::to_string(n) + " 处。"));
    };
  }
  return findBar_;
}

std::optional<TypedText> Form1::findBarText(const std::string& text, std::vector<char32_t>* refused) {
  TypedText t = readTyped(utf32(text), composer());
  // A character outside a description that typing refuses (no ideograph: an emoji, a lone ⿰) is
  // refused here too, rather than looked for as its placeholder box.
  std::vector<char32_t> out;
  for (const auto& [expression, what] : t.origins)
    if (what.size() == 1 && !isIdeograph(what[0])) out.push_back(what[0]);
  if (out.empty()) return t;
  if (refused) *refused = std::move(out);
  return std::nullopt;
}

FindOptions Form1::findOptions(bool matchCase, Origins typed) {
  FindOptions opt;
  opt.matchCase = matchCase;
  opt.characterOf = [this, typed = std::move(typed)](const GText& e) -> char32_t {
    for (const Origins* o : {static_cast<const Origins*>(&files.origins), &typed})
      if (auto it = o->find(e); it != o->end() && it->second.size() == 1) return it->second[0];
    const UnicodeForm f = composer().unicodeForm(e, nullptr);
    return f.character && f.text.size() == 1 ? f.text[0] : 0;
  };
  return opt;
}

void Form1::nEF_Click() { findBar()->open(false); }
void Form1::nEE_Click() { findBar()->open(true); }

std::optional<Found> Form1::findText(const GText& needle, bool forward, FindOptions opt) {
  Editor ed = editor();
  if (!documentReady(ed) || needle.empty()) return std::nullopt;
  const int from = forward ? std::max(doc.selstart, doc.selend) : std::min(doc.selstart, doc.selend);
  const auto found = findFrom(doc.doctext, needle, from, forward, true, opt);
  if (!found) return std::nullopt;
  doc.history.breakRun();
  eraseCaret(lay, file.surface());
  // The hit selected, the caret after it, on a page that shows it.
  showSelection(ed, found->hit.start, found->hit.end, found->hit.end);
  return found;
}

bool Form1::replaceText(const GText& needle, const GText& replacement, FindOptions opt) {
  Editor ed = editor();
  if (!documentReady(ed) || needle.empty()) return false;
  const Hit selected{doc.selstart, doc.selend};
  const auto hits = findAll(doc.doctext, needle, opt);
  if (std::find(hits.begin(), hits.end(), selected) != hits.end()) {
    ChangeScope change(*this, ChangeKind::Other);
    const Edit e = replacementEdit(doc.doctext, selected, replacement);
    replaceInDocument(doc, e.pos, e.pos + static_cast<int>(e.removed.size()), e.inserted);
    const int end = e.pos + static_cast<int>(e.inserted.size());
    eraseCaret(lay, file.surface());
    showSelection(ed, end, end, end);
  }
  // On to the next hit.
  return findText(needle, true, opt).has_value() || !hits.empty();
}

int Form1::replaceAllText(const GText& needle, const GText& replacement, FindOptions opt) {
  Editor ed = editor();
  if (!documentReady(ed) || needle.empty()) return 0;
  std::vector<Edit> wanted;
  for (const Hit& h : findAll(doc.doctext, needle, opt)) wanted.push_back(replacementEdit(doc.doctext, h, replacement));
  if (wanted.empty()) return 0;
  // Each edit at its position in the text as the ones before it leave it.
  int shift = 0;
  for (Edit& e : wanted) {
    e.pos += shift;
    shift += static_cast<int>(e.inserted.size()) - static_cast<int>(e.removed.size());
  }
  ChangeScope change(*this, ChangeKind::Other);
  const EditView before = currentView(*this);
  const std::vector<Edit> edits = applyEditsInDocument(doc, std::move(wanted));
  // The page keeps its first paragraph; the caret stays by its text.
  int top = std::max(before.pagestart, 1), caretpos = before.caretpos;
  for (const Edit& e : edits) {
    top = mapThrough(e, top);
    caretpos = mapThrough(e, caretpos);
  }
  const int pagestart = paragraphStart(doc.doctext, top);
  reindexAt(doc, pagestart);
  eraseCaret(lay, file.surface());
  showSelection(ed, caretpos, caretpos, caretpos, pagestart, doc.toppara);
  return static_cast<int>(edits.size());
}

// ---- the mouse wheel ----

void Form1::file_MouseWheel(int notches) {
  Editor ed = editor();
  wheel(ed, notches);
}

// ---- the system input method ----

namespace {

// The caret's stop and line, or the first stop of the page before a document exists.
void caretPlace(const Form1& f, double& x, double& y, double& h) {
  const int col = std::max(f.caret.curcol, 1), line = std::max(f.caret.curline, 0);
  x = stopX(f.lay, col, line);
  y = lineTop(f.lay, line);
  if (x <= 0) x = kLeftMargin;
  if (y <= 0) y = kFirstTop;
  h = lineTop(f.lay, line + 1) - lineTop(f.lay, line);
  if (h <= 0) h = f.lay.lineh;
}

}  // namespace

void Form1::showComposing(const std::string& text, int cursor) {
  Preedit p;
  p.text = text;
  p.cursor = cursor;
  if (!text.empty()) {
    caretPlace(*this, p.x, p.y, p.height);
    // The font and size in force at the caret: its markers, else what the canvas has.
    const MarkersAt m = markersAt(doc.doctext, doc.selstart);
    p.fontName = m.letter ? fontNameOfLetter(m.letter) : file.surface().fontName();
    p.fontSize = m.step >= 0 ? stepFontSize(m.step) : file.surface().fontSize();
  }
  file.setPreedit(p);
  file.caretMoved();
}

RectF Form1::imeCaretRect() const {
  double x = 0, y = 0, h = 0;
  caretPlace(*this, x, y, h);
  if (!file.preedit().text.empty()) x += file.preeditCursorX();
  return RectF{x, y, 1, h};
}

Surrounding Form1::imeSurrounding() const {
  Surrounding s;
  const GText& t = doc.doctext;
  if (t.empty() || doc.selstart < 1) return s;
  const int pos = std::min(doc.selstart, static_cast<int>(t.size()) + 1);
  const int start = paragraphStart(t, pos);
  std::size_t end = t.find(CR, static_cast<std::size_t>(pos - 1));
  if (end == GText::npos) end = t.size();
  const std::string before = plainTextOf(t.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos - start)));
  const std::string after = plainTextOf(t.substr(static_cast<std::size_t>(pos - 1), end - static_cast<std::size_t>(pos - 1)));
  s.text = before + after;
  s.cursor = static_cast<int>(QString::fromStdString(before).size());
  return s;
}

// ---- menu items and keys ----

void Form1::connectEditing() {
  if (!clock)
    clock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
  // The usual other keys of redo.
  menuItem("nER")->setShortcuts({QKeySequence(QString("Ctrl+R")), QKeySequence(QString("Ctrl+Y")),
                                 QKeySequence(QString("Ctrl+Shift+Z"))});
  // F3 and Shift+F3 search again with the find bar's text, from the window too.
  auto again = [this](const char* keys, bool forward) {
    auto* a = new QAction(this);
    a->setShortcut(QKeySequence(QString(keys)));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, forward] {
      if (findBar()->needle().empty()) {
        nEF_Click();
        return;
      }
      if (findBar()->find) findBar()->find(forward);
    });
  };
  again("F3", true);
  again("Shift+F3", false);
  file.wheel = [this](int notches) { file_MouseWheel(notches); };
  file.composing = [this](const std::string& text, int cursor) { showComposing(text, cursor); };
  file.caretRect = [this] { return imeCaretRect(); };
  file.surrounding = [this] { return imeSurrounding(); };
  Text1.composeOn = &file;
}

// ---- the page's size, the scroll bar and the selection keys ----

namespace {

// The window's client area: the page's default size to start with, then whatever size the user
// gives the window; the page follows it.
class PageClient : public QWidget {
 public:
  PageClient(QWidget* parent, std::function<void(int, int)> resized) : QWidget(parent), resized_(std::move(resized)) {
    setMinimumSize(320, 240);
    resize(1133, 709);
  }
  QSize sizeHint() const override { return {1133, 709}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (resized_) resized_(width(), height());
  }

 private:
  std::function<void(int, int)> resized_;
};

}  // namespace

QWidget* makePageClient(QWidget* parent, std::function<void(int, int)> resized) {
  return new PageClient(parent, std::move(resized));
}

void Form1::pageResized(int width, int height) {
  if (width == page.file.width() && height == page.file.height()) return;
  const int caretpos = stopPos(lay, caret.curcol, caret.curline);
  file.resize(width, height);
  page.resize(width, height);  // the canvas and the page's extent
  vbar.move(width - 17, 0);
  vbar.resize(17, height);
  forgetDrawnPage(lay);
  Editor ed = editor();
  if (!documentReady(ed)) return;
  // The page laid out again from its top at the new width and height, the caret where it was.
  showSelection(ed, doc.selstart, doc.selend, caretpos >= 1 ? caretpos : doc.selstart, doc.pagestart, doc.toppara);
}

void Form1::followPage() {
  followPending_ = false;
  Editor ed = editor();
  if (!documentReady(ed)) {
    vbar.setRange(0, 1);
    vbar.setValue(0);
    return;
  }
  const int last = lastEntryInUse(doc);
  vbar.setRange(last, std::max(lastLineStarted(lay) - 1, 1));
  vbar.setValue(std::clamp(doc.toppara, 0, last));
}

void Form1::scrollBarMoved(int entry) {
  Editor ed = editor();
  if (!documentReady(ed)) return;
  doc.history.breakRun();
  if (!showEntry(ed, entry) && entry == 0) mh::editkey(ed, key::Home);
}

// Shift with a caret key selects from the anchor; every other key-down goes to editkey.
void Form1::keyDown(int keyCode, int shift) {
  if ((shift & 1) && isCaretKey(keyCode) && !ime.inmode) {
    ChangeScope change(*this, ChangeKind::Other);
    Editor ed = editor();
    extendByKey(ed, keyCode);
    return;
  }
  // A selection shown on the screen goes when a caret key ends it.
  if (isCaretKey(keyCode) && !ime.inmode) file.surface().setRetained(true);
  editkey(keyCode);
}

}  // namespace mh
