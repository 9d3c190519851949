// Bar charts drawn into an image, for a screen to show in a label: a few labelled shares side by
// side, or a distribution over a range of whole numbers.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

// A share as the charts write it: one decimal and a full-width percent sign, "12.5％".
QString ChartPercent(double share);

// The colour of a win rate p (0..1) in a table of pairings: a light red through pale yellow to
// light green, dark enough at both ends to tell apart and light enough everywhere for black text.
QColor WinRateColour(double p);

struct ChartBar {
  QString caption;   // under the bar's slot
  double share = 0;  // 0..1 of the chart's height, written above the bar
  QColor colour;
};

// One slot per caption along the bottom line. Without shares (has_shares false) only the
// captions and the placeholder in the middle are drawn.
QImage LabelledBarChart(QSize size, const QFont& font, const std::vector<ChartBar>& bars,
                        bool has_shares, const QString& placeholder);

// probability[x] for x in min..max as bars scaled to the largest, the largest share written at
// the top of the value axis, min and max under the first and last bar.
QImage DistributionChart(QSize size, const QFont& font, const std::vector<double>& probability,
                         int min, int max, const QColor& colour);
