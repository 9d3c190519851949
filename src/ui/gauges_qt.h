// What the screens with bouts and ability rows share: gauges, the six ability rows, the pacing
// of a bout on the event loop.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <array>

#include "state/game_state.h"

// A gauge of points (hit points, magic points left): it draws GaugePercent of its length, full
// from 160 on, and says the points to a screen reader.
void ShowPointsGauge(QProgressBar* gauge, int points);

// The six ability rows (gauge and value label by ability index) and the class label of a.
void ShowAbilityRows(const torvo::AbilitySet& a, const std::array<QProgressBar*, 6>& gauges,
                     const std::array<QLabel*, 6>& values, QLabel* class_label);

// What a screen reader calls the six ability rows: each gauge by its ability ("攻撃力"), a slider
// of its points from 0 to 160 that the row's buttons set, and the buttons "攻撃力を下げる" /
// "攻撃力を上げる".
void NameAbilityRows(const std::array<QProgressBar*, 6>& gauges,
                     const std::array<QAbstractButton*, 6>& lower,
                     const std::array<QAbstractButton*, 6>& raise);

// A bout's pacing on the event loop: pending events run, and a 40 ms slice passes in an event
// loop of its own, so the window stays alive while it waits.
void ProcessPendingEvents();
void WaitPacingSlice();
