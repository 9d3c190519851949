/*
 * Fills and names gauges and ability rows, and gives a bout its pauses. The row functions walk one
 * ability index through all their arrays, so slot k of each array must belong to ability k. The
 * pacing functions run events from inside the caller, so a click or timer can call back into code
 * that is still waiting.
 */
#include "ui/gauges_qt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "registry/abilities.h"
#include "ui/accessible_qt.h"
#include "ui/text_qt.h"

void ShowPointsGauge(QProgressBar* gauge, int points) {
  ShowGauge(gauge, torvo::GaugePercent(points), points);
}

void ShowAbilityRows(const torvo::AbilitySet& a, const std::array<QProgressBar*, 6>& gauges,
                     const std::array<QLabel*, 6>& values, QLabel* class_label) {
  for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k) {
    ShowGauge(gauges[k], torvo::GaugePercent(a[k]), a[k]);
    values[k]->setText(QString::number(a[k]));
  }
  class_label->setText(FromSjis(torvo::ClassLabel(a.class_code)));
}

void NameAbilityRows(const std::array<QProgressBar*, 6>& gauges,
                     const std::array<QAbstractButton*, 6>& lower,
                     const std::array<QAbstractButton*, 6>& raise) {
  for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k) {
    // Before anything that tells a reader of the gauge: its kind is settled when first asked for.
    MakeAdjustableGauge(gauges[k], lower[k], raise[k], torvo::kAbilityMax);
    const QString ability = FromSjis(torvo::AbilityLabel(k));
    gauges[k]->setAccessibleName(ability);
    lower[k]->setAccessibleName(ability + QStringLiteral(u"を下げる"));
    raise[k]->setAccessibleName(ability + QStringLiteral(u"を上げる"));
  }
}

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitPacingSlice() {
  QEventLoop loop;
  // The loop is also the timer's context, so the shot cannot reach a loop already gone; exec
  // returns when quit runs.
  QTimer::singleShot(40, &loop, &QEventLoop::quit);
  loop.exec();
}
