/*
 * Paints every chart into one image of fixed size, in passes whose order decides what lies on top:
 * circles, spokes and letters, then polygons and names, then the shadows of the position labels,
 * then the labels. Positions arrive ready in the chart and label data and are only converted to
 * Qt's types here.
 */
#include "ui/ability_chart_qt.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include "ui/text_qt.h"

namespace {

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QFont ChartFont(int pixels, bool italic) {
  QFont font(QStringLiteral(u"ＭＳ ゴシック"));
  font.setPixelSize(pixels);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Text with its top-left corner at p. An opaque text is drawn over a white box the size of its
// cell, as the picture's white brush always did; a transparent one leaves what lies under it.
void DrawText(QPainter& painter, torvo::ChartPoint p, const QString& text, bool opaque) {
  QFontMetrics metrics(painter.font());
  if (opaque)
    painter.fillRect(QRect(p.x, p.y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
  // drawText takes the baseline, not the top, so the ascent is added: with p.y 100 and an ascent
  // of 10 the baseline lies at 110.
  painter.drawText(QPoint(p.x, p.y + metrics.ascent()), text);
}

QPoint ToQt(torvo::ChartPoint p) { return QPoint(p.x, p.y); }

}  // namespace

QImage DrawAbilityCharts(const std::vector<torvo::ChartColumn>& charts) {
  QImage image(torvo::kChartWidth, torvo::kChartHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const auto& spokes = torvo::SpokeStyles();
  painter.setFont(ChartFont(12, true));
  for (const torvo::ChartColumn& c : charts) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(ToQt(c.centre), torvo::kChartCircleRadius, torvo::kChartCircleRadius);
    for (int k = 0; k < 6; ++k) {
      painter.setPen(QPen(Rgb(spokes[k].rgb), spokes[k].pen_width, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(ToQt(c.centre), ToQt(c.spoke_ends[k]));
      DrawText(painter, c.letters[k], FromSjis(spokes[k].letter), true);
    }
  }
  // A second pass, so that no circle or white letter box of a neighbouring chart covers a polygon
  // already drawn.
  for (const torvo::ChartColumn& c : charts) {
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPoint points[7];
    for (int k = 0; k < 7; ++k) points[k] = ToQt(c.polygon[k]);
    // drawPolyline does not join the last point to the first, so the outline closes only where
    // polygon[6] repeats polygon[0].
    painter.drawPolyline(points, 7);
    painter.setFont(ChartFont(12, false));
    DrawText(painter, c.name_at, FromSjis(c.name), true);
  }
  painter.setFont(ChartFont(32, true));
  for (const torvo::PositionLabel& label : torvo::PositionLabels()) {
    painter.setPen(Rgb(torvo::kSilver));
    DrawText(painter, label.shadow_at, FromSjis(label.text), false);
  }
  for (const torvo::PositionLabel& label : torvo::PositionLabels()) {
    painter.setPen(Rgb(label.rgb));
    DrawText(painter, label.text_at, FromSjis(label.text), false);
  }
  // The painter is destroyed only after the return value is made, so painting is ended explicitly
  // first.
  painter.end();
  return image;
}
