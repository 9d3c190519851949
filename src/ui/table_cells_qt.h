// What the rooms' tables are made of: their cells, and the texts of the numbers they show (in
// their cells and in the lines around them).
#pragma once

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>

class QTableWidgetItem;

// A cell holding text, centred unless told otherwise.
QTableWidgetItem* TableCell(const QString& text, Qt::Alignment align = Qt::AlignCenter);

// A count as Japanese writes it, thousands apart: "12,000".
QString CountText(std::int64_t n);

// A 95% interval of a share, its ends as the charts write a share: "41.2％～58.7％".
QString IntervalText(const std::array<double, 2>& range);
