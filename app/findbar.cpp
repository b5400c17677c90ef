/*
 * Builds a non-modal tool window of the toolkit's widgets for find and replace, and hands every
 * action to its owner through the find, replace and replaceAll callbacks. Each callback is tested
 * before it is called, so an unset one leaves its button or key doing nothing. open() shows or
 * hides the replace row and places the window on first use. The accessors read the typed texts and
 * the case box back, and setNote fills the status line.
 */
#include "findbar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace mh {

namespace {
// The captions are UTF-8 literals; reading them as UTF-8 keeps the Chinese intact.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

FindBar::FindBar(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setModal(false);
  setWindowTitle(u8("查找和替换"));
  setObjectName("findBar");
  what_ = new QLineEdit;
  what_->setObjectName("findWhat");
  with_ = new QLineEdit;
  with_->setObjectName("replaceWith");
  case_ = new QCheckBox(u8("区分大小写"));
  withLabel_ = new QLabel(u8("替换为："));
  auto* next = new QPushButton(u8("查找下一个"));
  auto* prev = new QPushButton(u8("查找上一个"));
  replaceButton_ = new QPushButton(u8("替换"));
  replaceAllButton_ = new QPushButton(u8("全部替换"));
  auto* close = new QPushButton(u8("关闭"));
  note_ = new QLabel;
  note_->setObjectName("findNote");
  // As the default button, 查找下一个 is pressed by Enter anywhere in the dialog, not only in the find
  // box.
  next->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(u8("查找内容：")), 0, 0);
  grid->addWidget(what_, 0, 1);
  grid->addWidget(next, 0, 2);
  grid->addWidget(prev, 0, 3);
  grid->addWidget(withLabel_, 1, 0);
  grid->addWidget(with_, 1, 1);
  grid->addWidget(replaceButton_, 1, 2);
  grid->addWidget(replaceAllButton_, 1, 3);
  grid->addWidget(case_, 2, 0, 1, 2);
  grid->addWidget(close, 2, 3);
  // The note spans all four columns, so long wrap-around or count messages are not squeezed into
  // one cell.
  grid->addWidget(note_, 3, 0, 1, 4);
  what_->setMinimumWidth(220);

  // Buttons, Return and the F3 shortcuts all lead to the same callback; true searches forward and
  // false backward.
  connect(next, &QPushButton::clicked, this, [this] { if (find) find(true); });
  connect(prev, &QPushButton::clicked, this, [this] { if (find) find(false); });
  connect(what_, &QLineEdit::returnPressed, this, [this] { if (find) find(true); });
  connect(replaceButton_, &QPushButton::clicked, this, [this] { if (replace) replace(); });
  connect(replaceAllButton_, &QPushButton::clicked, this, [this] { if (replaceAll) replaceAll(); });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  // Parented to the dialog, the shortcuts act only while this window has focus.
  auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(f3, &QShortcut::activated, this, [this] { if (find) find(true); });
  auto* shiftF3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(shiftF3, &QShortcut::activated, this, [this] { if (find) find(false); });
}

void FindBar::open(bool withReplace) {
  withLabel_->setVisible(withReplace);
  with_->setVisible(withReplace);
  replaceButton_->setVisible(withReplace);
  replaceAllButton_->setVisible(withReplace);
  setWindowTitle(withReplace ? u8("替换") : u8("查找"));
  note_->clear();
  // placed_ makes the placement a one-time step, so a window the user has moved stays where it was
  // left. adjustSize comes first so width() is the real one: a parent 1000 wide and a bar 400 wide
  // give x = 1000 - 400 - 24 = 576; a narrower parent clamps x to 0.
  if (!placed_ && parentWidget()) {
    // The first time: at the window's top right, over the margin of the page rather than its text.
    adjustSize();
    const QWidget* p = parentWidget();
    move(p->mapToGlobal(QPoint(std::max(0, p->width() - width() - 24), 60)));
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  what_->setFocus();
  // Selecting the old text lets a new search be typed straight over it.
  what_->selectAll();
}

// toStdString yields UTF-8, which is what the callbacks receive.
std::string FindBar::needle() const { return what_->text().toStdString(); }
std::string FindBar::replacement() const { return with_->text().toStdString(); }
bool FindBar::matchCase() const { return case_->isChecked(); }
void FindBar::setNote(const QString& note) { note_->setText(note); }
QString FindBar::note() const { return note_->text(); }

}  // namespace mh
