/*
 * Button ids equal item indices, so an index finds its button directly.
 */
#include "ui/radio_group_qt.h"

#include <QAbstractButton>

void AddRadioItems(QButtonGroup& group, QWidget* box, int count, const QString& prefix) {
  for (int i = 0; i < count; ++i)
    group.addButton(box->findChild<QAbstractButton*>(prefix + QString::number(i)), i);
}

void CheckRadioItem(QButtonGroup& group, int index) {
  if (QAbstractButton* b = group.button(index)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
  // clearing.
  group.setExclusive(false);
  for (QAbstractButton* b : group.buttons()) b->setChecked(false);
  group.setExclusive(true);
}
