// The file menu, and work never lost: the caption that shows unsaved changes, the question before
// they would be thrown away, recovery copies while the document is modified, and files named at
// start.
#include "form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QTimer>

#include <filesystem>

namespace mh {

// ---- file menu (the commands are in commands/files) ----

FileContext Form1::fileContext() {
  return FileContext{doc,
                     lay,
                     caret,
                     canvas,
                     files,
                     Chooser{dirFrame, Drive1, Dir1, File1, fil, FileOp, dirDel, encodingList, lineEndList},
                     dialogs(),
                     composer()};
}

Composer& Form1::composer() {
  if (!composer_) composer_ = std::make_unique<Composer>(tables, basedir);
  return *composer_;
}

void Form1::showFileOpCaption() {
  FileOp.setCaption(files.fileop);
  // The chooser grows by the encoding row when it saves.
  const bool saving = files.fileop == saveCaption();
  for (Control* c : std::initializer_list<Control*>{&encodingLabel, &encodingList, &lineEndLabel, &lineEndList})
    c->setVisible(saving);
  dirFrame.resize(409, saving ? 421 : 401);
}

void Form1::guarded(const std::function<void()>& next) {
  auto c = fileContext();
  guardChanges(c, next);
  if (dirFrame.visible()) {  // 保存 of a document without a name: the chooser waits for one
    showFileOpCaption();
    Text1.setEnabled(false);
  }
}

void Form1::nNEW_Click() {
  guarded([this] {
    ime.inmode = false;
    auto c = fileContext();
    fileNew(c);
    fileStateChanged();
  });
}

void Form1::nFO_Click() {
  guarded([this] {
    auto c = fileContext();
    fileOpen(c);
    showFileOpCaption();
  });
}

void Form1::nFC_Click() {
  guarded([this] {
    auto c = fileContext();
    fileClose(c);
    // The document stays in memory, but its changes were saved or given up.
    markSaved(c);
    fileStateChanged();
  });
}

void Form1::nFS_Click() {
  auto c = fileContext();
  fileSave(c);
  if (dirFrame.visible()) {  // with no file yet the chooser opens as for 保存为
    showFileOpCaption();
    Text1.setEnabled(false);
  }
  fileStateChanged();
}

void Form1::nFA_Click() {
  auto c = fileContext();
  fileSaveAs(c);
  showFileOpCaption();
  Text1.setEnabled(false);  // the caret timer enables it again
}

void Form1::nFX_Click() {
  guarded([this] { leave(); });
}

void Form1::refreshCaption() {
  const QString caption = QString::fromStdString(windowCaption(doc, files));
  if (windowTitle() != caption) setWindowTitle(caption);
}

void Form1::watchCaption() {
  for (QAction* a : findChildren<QAction*>())
    connect(a, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, [this] { refreshCaption(); }); });
}

void Form1::noteUserEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
      // After the event has changed the document.
      QTimer::singleShot(0, this, [this] { refreshCaption(); });
      break;
    default:
      break;
  }
}

void Form1::fileStateChanged() {
  refreshCaption();
  if (recovery.store && !isModified(doc)) {
    recovery.store->remove();
    recovery.copied.clear();
  }
}

void Form1::leave() {
  // The program ends without unwinding: the store goes first, so that this run's lock file goes
  // with it.
  if (recovery.store) recovery.store->remove();
  recovery.store.reset();
  endProgram(0);
}

void Form1::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
  guarded([this] {
    if (recovery.store) recovery.store->remove();
    closing_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
  });
}

void Form1::enableRecovery(const std::string& folder, int seconds) {
  recovery.store = std::make_unique<RecoveryStore>(folder);
  recovery.timer.tick = [this] { recoveryTick(); };
  recovery.timer.setInterval(seconds * 1000);
}

void Form1::recoveryTick() {
  if (!recovery.store) return;
  if (!isModified(doc)) {
    if (!recovery.copied.empty()) fileStateChanged();
    return;
  }
  if (doc.doctext == recovery.copied) return;  // nothing changed since the last copy
  recovery.copied = doc.doctext;
  recovery.store->writeInBackground(files.docpath, textToBytes(doc.doctext));
}

void Form1::saveRecoveryNow() {
  if (!recovery.store || !isModified(doc)) return;
  recovery.store->finish();
  recovery.copied = doc.doctext;
  recovery.store->write(files.docpath, textToBytes(doc.doctext));
}

void Form1::offerRecovery() {
  if (!recovery.store) return;
  const std::vector<RecoveryCopy> copies = recovery.store->orphans();
  for (size_t i = 0; i < copies.size(); ++i) {
    const RecoveryCopy& copy = copies[i];
    const std::string name = copy.docpath.empty() ? "无标题" : copy.docpath;
    const std::string when =
        QDateTime::fromSecsSinceEpoch(copy.written).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    const std::string question = "墨衡上次没有正常退出。发现文档 " + name + " 的恢复副本（" + when + "，" +
                                 std::to_string(copy.bytes.size()) + " 字节）。\n恢复：打开副本中的文字（尚未保存）；丢弃：删除这份副本。";
    const int answer = dialogs().askChoiceUnicode(question, {gbk("恢复"), gbk("丢弃"), gbk("以后再说")}, 2);
    if (answer == 1) {
      RecoveryStore::discard(copy);
    } else if (answer == 0) {
      ime.inmode = false;
      doc.selstart = doc.selend = 1;
      caret.curcol = 1;
      caret.curline = 0;
      auto c = fileContext();
      loadDocumentBytes(c, copy.bytes, copy.docpath);
      // The text is this run's to keep safe now: its own copy replaces the old one.
      saveRecoveryNow();
      RecoveryStore::discard(copy);
      refreshCaption();
      if (i + 1 < copies.size())
        dialogs().messageBox(fromUtf8("还有 " + std::to_string(copies.size() - i - 1) +
                                      " 份恢复副本，下次启动时再询问。"));
      return;
    }
  }
}

bool Form1::openAtStart(const std::string& path) {
  std::error_code ec;
  const std::string absolute = path.empty() ? std::string() : std::filesystem::absolute(path, ec).lexically_normal().string();
  auto c = fileContext();
  const auto startEmpty = [&](const std::string& name) {
    fileNew(c);
    files.docpath = name;
    fileStateChanged();
  };
  if (path.empty() || (!std::filesystem::exists(path, ec) && !ec)) {
    startEmpty(ec ? path : absolute);
    return true;
  }
  // As 打开 does: the caret at the start of the document it reads.
  const DocumentState before = doc;
  const CaretState caretBefore = caret;
  doc.selstart = doc.selend = 1;
  caret.curcol = 1;
  caret.curline = 0;
  // A large file's first page shows as soon as it is laid out, while the rest is read.
  c.showEarly = [this] { file.showNow(300); };
  const bool ok = openDocument(c, ec ? path : absolute);
  if (!ok) {
    doc = before;
    caret = caretBefore;
    startEmpty("");
    return false;
  }
  refreshCaption();
  return ok;
}

}  // namespace mh
