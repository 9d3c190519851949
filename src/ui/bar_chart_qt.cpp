/*
 * Paints charts into a QImage with plain QPainter calls and hands the finished image back, keeping
 * no state between calls. Shares run from 0 to 1 and are turned into pixels measured upwards from
 * a bottom line. The labelled chart uses the full height for a share of 1, while the distribution
 * uses it for the largest share present.
 */
#include "ui/bar_chart_qt.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>

QString ChartPercent(double share) {
  return QString::number(share * 100.0, 'f', 1) + QStringLiteral(u"％");
}

QColor WinRateColour(double p) {
  const QColor low(238, 120, 120), mid(250, 246, 196), high(120, 205, 120);
  const QColor& from = p < 0.5 ? low : mid;
  const QColor& to = p < 0.5 ? mid : high;
  // t is the position within the chosen half, 0 to 1. For p = 0.25 it is 0.5, halfway from low to
  // mid, which gives (244, 183, 158).
  double t = p < 0.5 ? p / 0.5 : (p - 0.5) / 0.5;
  auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

QImage LabelledBarChart(QSize size, const QFont& font, const std::vector<ChartBar>& bars,
                        bool has_shares, const QString& placeholder) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(font);
  // The share above a full bar needs its own height between the bar and the top edge.
  const int label_height = QFontMetrics(font).height();
  const int left = 10, bottom = size.height() - 22, top = std::max(20, label_height + 4);
  // At least one slot, so that an empty list does not divide by zero.
  const int slots = std::max<int>(static_cast<int>(bars.size()), 1);
  // Whole pixels, the remainder staying free at the right: 420 wide with 3 bars gives 400 / 3 =
  // 133 each.
  const int slot_width = (size.width() - 2 * left) / slots;
  p.setPen(QColor(128, 128, 128));
  p.drawLine(left, bottom, size.width() - left, bottom);
  for (std::size_t k = 0; k < bars.size(); ++k) {
    const ChartBar& b = bars[k];
    const int x = left + static_cast<int>(k) * slot_width;
    p.setPen(Qt::black);
    p.drawText(QRect(x, bottom + 3, slot_width, 18), Qt::AlignHCenter | Qt::AlignTop, b.caption);
    if (!has_shares) continue;
    // Rounded to the nearest pixel: with bottom 178 and top 20, a share of 0.25 gives 39.5 + 0.5 =
    // 40.
    const int height = static_cast<int>(b.share * (bottom - top) + 0.5);
    // Half the slot wide with a quarter free on either side, which centres the bar over its
    // caption.
    p.fillRect(QRect(x + slot_width / 4, bottom - height, slot_width / 2, height), b.colour);
    p.drawText(QRect(x, bottom - height - label_height - 1, slot_width, label_height),
               Qt::AlignHCenter | Qt::AlignBottom, ChartPercent(b.share));
  }
  if (!has_shares) {
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(0, 0, size.width(), bottom), Qt::AlignCenter, placeholder);
  }
  p.end();
  return image;
}

QImage DistributionChart(QSize size, const QFont& font, const std::vector<double>& probability,
                         int min, int max, const QColor& colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  // The value axis stands right of its widest label, "100.0％", so no share is cut at the edge.
  const int left = std::max(36, QFontMetrics(font).horizontalAdvance(ChartPercent(1.0)) + 6);
  const int right = size.width() - 8, top = 10, bottom = size.height() - 20;
  // Values outside the vector count as 0, so min and max may reach beyond it.
  const auto share_of = [&](int x) {
    return x >= 0 && x < static_cast<int>(probability.size()) ? probability[x] : 0.0;
  };
  double peak = 0;
  for (int x = min; x <= max; ++x) peak = std::max(peak, share_of(x));
  p.setPen(QColor(128, 128, 128));
  p.drawLine(left, bottom, right, bottom);
  p.drawLine(left, top, left, bottom);
  p.setPen(Qt::black);
  p.drawText(QRect(0, top - 6, left - 3, 14), Qt::AlignRight | Qt::AlignVCenter,
             ChartPercent(peak));
  p.drawText(QRect(0, bottom - 7, left - 3, 14), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("0"));
  // Leaves with only the axes drawn, since the code below divides by the peak and by the number of
  // values.
  if (peak <= 0 || max < min) {
    p.end();
    return image;
  }
  const int values = max - min + 1;
  const double width = static_cast<double>(right - left - 2) / values;
  for (int x = min; x <= max; ++x) {
    const int height = static_cast<int>(share_of(x) / peak * (bottom - top) + 0.5);
    // Both edges are computed from the start of the axis, so rounding does not add up and each bar
    // begins where the last one ended. With 2.4 pixels a value, the second bar runs from offset 2
    // to 4 and the third from 4 to 7.
    const int x0 = left + 2 + static_cast<int>((x - min) * width);
    const int x1 = left + 2 + static_cast<int>((x - min + 1) * width);
    // Bars get a one-pixel gap only when they are at least 4 pixels wide, and stay 1 pixel wide
    // when there are more values than pixels.
    const int bar = std::max(1, x1 - x0 - (width >= 4 ? 1 : 0));
    p.fillRect(QRect(x0, bottom - height, bar, height), colour);
  }
  p.setPen(Qt::black);
  p.drawText(QRect(left, bottom + 2, 60, 16), Qt::AlignLeft | Qt::AlignTop, QString::number(min));
  if (max != min)
    p.drawText(QRect(right - 60, bottom + 2, 60, 16), Qt::AlignRight | Qt::AlignTop,
               QString::number(max));
  p.end();
  return image;
}
