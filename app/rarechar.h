// 插入 → 生僻字…: a character typed as itself, as its code point or as a description, shown
// composed large with its expression and parts, and inserted at the caret; or found by its parts
// (鱼 安) among the characters of the decomposition table, each drawn composed.
#pragma once
#include "unicode/convert.h"

#include <QDialog>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mh {

class Form1;

// The expression line of a composition: the description of what its expression holds and its
// parts, each as its character ("⿰鱼安 = 鱼 + 安"); a part without a character of its own (a shape,
// a stroke formula) is 〓. A single part is itself alone.
std::u32string expressionInCharacters(std::u32string_view description);

class RareCharDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RareCharDialog(Form1& form);

  QLineEdit* input = nullptr;
  QLabel* preview = nullptr;    // the composed character, large
  QLabel* details = nullptr;    // code point, description, expression, or why nothing composes
  QListWidget* found = nullptr; // characters found by their parts
  QPushButton* insertButton = nullptr;

  // The composition on show, if any.
  const std::optional<Composition>& current() const { return current_; }
  // Inserts the composition on show at the caret and closes the dialog.
  void insert();

 private:
  void inputChanged();
  void showComposition(const ComposeAnswer& a);
  QPixmap drawn(const std::vector<Element>& elements, int px);

  Form1& form_;
  std::optional<Composition> current_;
};

}  // namespace mh
