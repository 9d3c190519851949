/*
 * Forecasts the chosen match by playing it many times, once as it stands and once with the roles
 * swapped, and shows both win rates with a chart of survivors. Button_forecastClick hands the work
 * to room_.Run and collects the two results in a shared array, which the finishing lambda passes
 * to ShowForecast. The first forecast is kept in forecast_, because the chart is a fixed-size
 * picture that has to be drawn again when the window changes size. New parties or a cancelled run
 * go through ClearForecast, which brings back the empty state.
 */
#include "strategy/forecast_tab_qt.h"

#include <QPixmap>
#include <array>
#include <memory>
#include <vector>

#include "stats/intervals.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_forecast_tab_qt.h"

ForecastTab::ForecastTab(StrategyRoom& room, QWidget* tabs)
    : StrategyTab(room, tabs), ui_(std::make_unique<Ui::ForecastTab>()) {
  ui_->setupUi(this);
  connect(ui_->Button_forecast, &QPushButton::clicked, this, &ForecastTab::Button_forecastClick);
}

ForecastTab::~ForecastTab() = default;

// Works from the outside in: the group box follows the window within the tab, then the picture
// follows it within the box.
void ForecastTab::GrowWith(QWidget* window) {
  GrowInsideWithWindow(window, this, ui_->GroupBox_survivors);
  GrowInsideWithWindow(window, ui_->GroupBox_survivors, ui_->Image_survivors);
}

void ForecastTab::PartiesChanged() { ClearForecast(); }

void ForecastTab::EnableControls() {
  ui_->Button_forecast->setEnabled(!room_.running() && room_.has_opponent());
}

// The picture is drawn for its label's size, which has just changed with the window.
void ForecastTab::Resized() { DrawSurvivors(forecast_ ? &*forecast_ : nullptr); }

// Resetting forecast_ matters as much as the labels: otherwise the next resize would draw the old
// chart again.
void ForecastTab::ClearForecast() {
  ui_->Label_win_rate->setText(QStringLiteral(u"－"));
  ui_->Label_win_interval->setText(QStringLiteral(u"「予想する」を押すと始まります"));
  ui_->Label_swapped->setText(QStringLiteral(u"－"));
  ui_->Label_mean_bouts->setText(QStringLiteral(u"－"));
  ui_->Label_toughest->setText(QStringLiteral(u"－"));
  forecast_.reset();
  DrawSurvivors(nullptr);
}

void ForecastTab::Button_forecastClick() {
  const int matches = ui_->SpinBox_matches->value();
  // Both forecasts get this one seed, so the swapped matches differ from the first ones by the
  // roles and not by a fresh draw of luck.
  const std::uint32_t seed = room_.NextRunSeed();
  // The own line-up as it plays, then the same parties with the roles swapped, on the same seeds.
  auto result = std::make_shared<std::array<torvo::MatchForecast, 2>>();
  ClearForecast();
  // The total covers both forecasts, so 500 matches in the box announce 1000. The widening to 64
  // bits comes before the doubling, which therefore cannot overflow an int.
  room_.Run(
      2 * static_cast<std::int64_t>(matches),
      [prepared = room_.parties(), matches, seed, result](torvo::RunControl& control) {
        (*result)[0] =
            torvo::ForecastMatches(prepared, matches, torvo::WorkerThreads(), seed, &control);
        // A cancel during the first forecast skips the second, whose entry then stays as it was
        // created. The finishing step still sees the cancel in the first entry.
        if ((*result)[0].cancelled) return;
        (*result)[1] = torvo::ForecastMatches(torvo::SwapRoles(prepared), matches,
                                              torvo::WorkerThreads(), seed, &control);
      },
      [this, result] {
        const auto& [forecast, swapped] = *result;
        // A cancel in either half discards both, so a win rate is never shown beside an unfinished
        // swapped one.
        if (forecast.cancelled || swapped.cancelled) {
          ClearForecast();
          room_.Say(QStringLiteral(u"予想を中止しました"));
          return;
        }
        ShowForecast(forecast, swapped);
        room_.Say(QStringLiteral(u"%1試合の予想が出ました").arg(CountText(forecast.matches)));
      });
}

void ForecastTab::ShowForecast(const torvo::MatchForecast& f, const torvo::MatchForecast& swapped) {
  ui_->Label_win_rate->setText(ChartPercent(f.win_rate()));
  ui_->Label_win_interval->setText(
      QStringLiteral(u"95％信頼区間 ") + IntervalText(f.win_rate_interval()) +
      QStringLiteral(u"（%1試合中%2勝）").arg(CountText(f.matches), CountText(f.own_wins)));
  // Swapped, the own five are the file's side: their wins are the swapped forecast's losses.
  const std::int64_t file_wins = swapped.own_losses();
  // No matches gives 0 instead of a division by zero. With 620 such wins in 1000 matches the share
  // is 0.62.
  ui_->Label_swapped->setText(
      ChartPercent(swapped.matches ? static_cast<double>(file_wins) / swapped.matches : 0.0) +
      QStringLiteral(u"（95％信頼区間 ") +
      IntervalText(torvo::WilsonInterval(file_wins, swapped.matches)) + QStringLiteral(u"）"));
  ui_->Label_mean_bouts->setText(QString::number(f.mean_bouts(), 'f', 2) + QStringLiteral(u" 戦"));
  // An index among the opponent's positions, counted from 0; kOpponentFirst is added below to
  // reach the warrior's slot.
  const int e = f.toughest_opponent();
  // Bouts won by that opponent per match, which is how many own warriors it beats on average: 1300
  // wins in 1000 matches show as 1.30.
  const double per_match =
      f.matches ? static_cast<double>(f.opponent_bouts_won[e]) / f.matches : 0.0;
  ui_->Label_toughest->setText(
      StrategyPositionText(e) + QStringLiteral(u" ") +
      StrategyWarriorText(room_.parties().slots[torvo::kOpponentFirst + e]) +
      QStringLiteral(u"\n1試合に平均%1人の味方を倒します").arg(QString::number(per_match, 'f', 2)));
  // Copied because f belongs to the run's shared result, while Resized may need it long after that
  // is gone.
  forecast_ = f;
  DrawSurvivors(&f);
}

// Draws one bar for each number of survivors from 0 to kPartySize, 0 being a lost match. A null f
// draws the same captions with the hint that a forecast is still to be made.
void ForecastTab::DrawSurvivors(const torvo::MatchForecast* f) {
  std::vector<ChartBar> bars;
  for (int k = 0; k <= torvo::kPartySize; ++k) {
    ChartBar bar;
    bar.caption = k == 0 ? QStringLiteral(u"負け（0人）") : QStringLiteral(u"%1人").arg(k);
    if (f && f->matches > 0) bar.share = static_cast<double>(f->survivors[k]) / f->matches;
    // The green grows lighter with the survivors, from 140 for one to 220 for five; adding 20 a
    // step must stay within 255.
    bar.colour = k == 0 ? QColor(220, 90, 90) : QColor(70, 120 + 20 * k, 70);
    bars.push_back(bar);
  }
  QFont font = this->font();
  font.setPixelSize(12);
  survivors_chart_ =
      LabelledBarChart(ui_->Image_survivors->size(), font, bars, f && f->matches > 0,
                       f ? QString() : QStringLiteral(u"予想をするとここにグラフが出ます"));
  ui_->Image_survivors->setPixmap(QPixmap::fromImage(survivors_chart_));
}
