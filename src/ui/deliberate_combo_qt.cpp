#include "ui/deliberate_combo_qt.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace {

class DeliberateChoiceFilter : public QObject {
 public:
  explicit DeliberateChoiceFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != combo_) return false;
    if (event->type() == QEvent::Wheel) return true;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        // Alt+Down opens the list already; a plain step would choose at once.
        combo_->showPopup();
        return true;
      default:
        // Typing would pick the first entry that starts with the letter.
        return !key->text().isEmpty() && key->text().at(0).isPrint() && key->key() != Qt::Key_Space;
    }
  }

 private:
  QComboBox* combo_;
};

}  // namespace

void AcceptOnlyDeliberateChoices(QComboBox* combo) {
  combo->installEventFilter(new DeliberateChoiceFilter(combo));
}
