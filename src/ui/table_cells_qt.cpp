/*
 * Makes table cells and the number texts shown with them; a cell belongs to the caller until a
 * table takes it with setItem.
 */
#include "ui/table_cells_qt.h"

#include <QLocale>
#include <QTableWidgetItem>

#include "ui/bar_chart_qt.h"

QTableWidgetItem* TableCell(const QString& text, Qt::Alignment align) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align);
  return item;
}

QString CountText(std::int64_t n) { return QLocale(QLocale::Japanese).toString(n); }

QString IntervalText(const std::array<double, 2>& range) {
  return ChartPercent(range[0]) + QStringLiteral(u"～") + ChartPercent(range[1]);
}
