// Input and message boxes answered by a test.
#pragma once
#include "platform/controls.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace mh::testing {

class ScriptedDialogs : public Dialogs {
 public:
  std::vector<std::string> messages;                    // every message box's text
  std::vector<std::pair<std::string, std::string>> asked;  // every input box: prompt, default
  std::deque<std::string> answers;  // input answers in turn; when none is left, see below
  bool cancelWhenOutOfAnswers = false;  // else the default answer is taken
  std::deque<bool> buttons;  // OK/Cancel boxes' buttons in turn (true OK); then OK
  std::function<void(const std::string&)> whileShown;  // runs while a message box is up
  std::vector<std::string> warnings;  // the texts of the boxes with the warning icon (also in messages)
  std::deque<SaveAnswer> saveAnswers;  // answers to "save the changes?" in turn; then 取消
  std::deque<int> choices;  // buttons pressed in question boxes in turn; then the box is closed
  std::vector<std::pair<int, int>> placed;  // where boxes placed by the caller stood (page x, y)
  // The texts of the boxes given Unicode text (messageBoxUnicode and the others), as given; they are
  // in messages (and warnings) too.
  std::vector<std::string> unicodeTexts;

  GText inputBox(const GText& prompt, const GText& def) override {
    asked.emplace_back(toUtf8(prompt), toUtf8(def));
    if (answers.empty()) return cancelWhenOutOfAnswers ? GText() : def;
    GText a = fromUtf8(answers.front());
    answers.pop_front();
    return a;
  }
  bool messageBox(const GText& text, bool okCancel) override { return message(toUtf8(text), okCancel); }
  bool messageBoxUnicode(const std::string& text, bool okCancel) override {
    unicodeTexts.push_back(text);
    return message(text, okCancel);
  }
  void warningBoxUnicode(const std::string& text) override {
    unicodeTexts.push_back(text);
    warnings.push_back(text);
    message(text, false);
  }
  SaveAnswer askSaveUnicode(const std::string& text) override {
    unicodeTexts.push_back(text);
    return save(text);
  }
  int askChoiceUnicode(const std::string& text, const std::vector<GText>&, int cancelIndex) override {
    unicodeTexts.push_back(text);
    return choice(text, cancelIndex);
  }

  bool messageBoxAt(const GText& text, int x, int y) override {
    placed.emplace_back(x, y);
    return messageBox(text, false);
  }
  void warningBox(const GText& text) override {
    warnings.push_back(toUtf8(text));
    messageBox(text, false);
  }
  SaveAnswer askSave(const GText& text) override { return save(toUtf8(text)); }
  int askChoice(const GText& text, const std::vector<GText>&, int cancelIndex) override {
    return choice(toUtf8(text), cancelIndex);
  }

 private:
  bool message(const std::string& text, bool okCancel) {
    messages.push_back(text);
    if (whileShown) whileShown(messages.back());
    if (!okCancel || buttons.empty()) return true;
    bool b = buttons.front();
    buttons.pop_front();
    return b;
  }
  SaveAnswer save(const std::string& text) {
    messages.push_back(text);
    if (saveAnswers.empty()) return SaveAnswer::Cancel;
    SaveAnswer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  int choice(const std::string& text, int cancelIndex) {
    messages.push_back(text);
    if (choices.empty()) return cancelIndex;
    int c = choices.front();
    choices.pop_front();
    return c;
  }
};

}  // namespace mh::testing
