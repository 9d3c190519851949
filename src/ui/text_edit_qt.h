// Edits of game text: refuse characters the game cannot hold, tidy the text when focus leaves.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <functional>

#include "state/box.h"

// Watches one edit. A change that brings in a character CP932 cannot hold (an emoji) is undone
// at once and the player is told why; leaving the edit runs the given tidy step.
class GameTextEdit : public QObject {
  Q_OBJECT

 public:
  GameTextEdit(QLineEdit* edit, torvo::Box& box, std::function<void()> on_leave);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged(const QString& text);

  QLineEdit* edit_;
  torvo::Box& box_;
  std::function<void()> on_leave_;
  QString last_good_;
};
