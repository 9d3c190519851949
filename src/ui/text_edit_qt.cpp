/*
 * Holds an edit to text that ToSjis can convert: each change either becomes the last good text or
 * is rolled back to it.
 */
#include "ui/text_edit_qt.h"

#include <QFocusEvent>
#include <algorithm>

#include "registry/registration.h"
#include "ui/text_qt.h"

GameTextEdit::GameTextEdit(QLineEdit* edit, torvo::Box& box, std::function<void()> on_leave)
    : QObject(edit),
      edit_(edit),
      box_(box),
      on_leave_(std::move(on_leave)),
      last_good_(edit->text()) {
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, &GameTextEdit::TextChanged);
}

void GameTextEdit::TextChanged(const QString& text) {
  if (ToSjis(text)) {
    last_good_ = text;
    return;
  }
  // Worked out before setText moves the cursor: one bad character typed after "abc" leaves it at
  // 4, and 4 - (4 - 3) gives 3.
  int cursor = edit_->cursorPosition() - (text.size() - last_good_.size());
  // This raises textChanged again; the nested call finds convertible text and returns.
  edit_->setText(last_good_);
  edit_->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(last_good_.size())));
  box_.Show(torvo::kUnusableCharacterMessage, torvo::kUnusableCharacterCaption,
            torvo::BoxIcon::kExclamation);
}

bool GameTextEdit::eventFilter(QObject* watched, QEvent* event) {
  // Opening a context menu takes the focus too, but is not leaving.
  if (watched == edit_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && on_leave_)
    on_leave_();
  return QObject::eventFilter(watched, event);
}
