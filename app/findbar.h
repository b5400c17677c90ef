// The find bar: a small window beside the editor, made of the toolkit's own widgets, with the
// text to find, the replacement, "match case", next and previous, replace and replace all, and a
// line for notes (wrap-around, counts, no hit).
#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mh {

class FindBar : public QDialog {
  Q_OBJECT

 public:
  explicit FindBar(QWidget* parent);

  // Shows the bar, with or without its replace row, and puts the keys in the find box.
  void open(bool withReplace);

  // The texts as typed (UTF-8); the window composes what GBK lacks.
  std::string needle() const;
  std::string replacement() const;
  bool matchCase() const;
  void setNote(const QString& note);
  QString note() const;

  QLineEdit* findBox() const { return what_; }
  QLineEdit* replaceBox() const { return with_; }
  QCheckBox* caseBox() const { return case_; }

  std::function<void(bool forward)> find;
  std::function<void()> replace;
  std::function<void()> replaceAll;

 private:
  QLineEdit* what_;
  QLineEdit* with_;
  QCheckBox* case_;
  QLabel* withLabel_;
  QPushButton* replaceButton_;
  QPushButton* replaceAllButton_;
  QLabel* note_;
  bool placed_ = false;
};

}  // namespace mh
