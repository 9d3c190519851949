/*
 * Shows the core's questions and messages as modal Qt boxes, turning the core's text into QString
 * on the way. Each call returns only when the player has answered, while the event loop goes on
 * running, so timers and other events can still reach the program meanwhile.
 */
#include "ui/qt_box.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/text_qt.h"

namespace {

QMessageBox::Icon ToQt(torvo::BoxIcon icon) {
  switch (icon) {
    case torvo::BoxIcon::kStop:
      return QMessageBox::Critical;
    case torvo::BoxIcon::kExclamation:
      return QMessageBox::Warning;
    case torvo::BoxIcon::kInformation:
      return QMessageBox::Information;
    case torvo::BoxIcon::kQuestion:
      return QMessageBox::Question;
    case torvo::BoxIcon::kNone:
      break;
  }
  // kNone and a value outside the enum both end here.
  return QMessageBox::NoIcon;
}

}  // namespace

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void ShowMessage(const QString& text, const QString& caption, torvo::BoxIcon icon) {
  QMessageBox box(ToQt(icon), caption.isEmpty() ? ApplicationTitle() : caption, text,
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtBox::Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) {
  ShowMessage(FromSjis(text), FromSjis(caption), icon);
}

bool QtBox::Ask(std::string_view text, std::string_view caption) {
  QMessageBox box(QMessageBox::Question, FromSjis(caption), FromSjis(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  // Only Yes gives true; closing the box with Escape counts as No.
  return box.exec() == QMessageBox::Yes;
}
