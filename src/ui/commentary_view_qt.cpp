#include "ui/commentary_view_qt.h"

#include <QPlainTextEdit>
#include <QScrollBar>

void AppendCommentaryLine(QPlainTextEdit* memo, const QString& line) {
  QScrollBar* bar = memo->verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  const int kept = bar->value();
  memo->appendPlainText(line);
  // appendPlainText scrolls by itself only for a visible memo; both cases end the same.
  bar->setValue(following ? bar->maximum() : kept);
}
