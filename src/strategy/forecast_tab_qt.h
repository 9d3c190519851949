// The strategy room's forecast (勝敗予想): many matches of the own line-up as it stands against the
// chosen opponent, then the same parties with the roles swapped on the same seeds; the win rate
// with its interval, the swapped one, the mean bouts, the toughest opponent and the chart of the
// own warriors left standing.
#pragma once

#include <QImage>
#include <memory>
#include <optional>

#include "strategy/strategy.h"
#include "strategy/strategy_tab_qt.h"

namespace Ui {
class ForecastTab;
}

class ForecastTab : public StrategyTab {
  Q_OBJECT

 public:
  ForecastTab(StrategyRoom& room, QWidget* tabs);
  ~ForecastTab() override;

  // The chart as last drawn.
  const QImage& survivors_chart() const { return survivors_chart_; }

  void GrowWith(QWidget* window) override;
  void PartiesChanged() override;
  void EnableControls() override;
  void Resized() override;

 public Q_SLOTS:
  void Button_forecastClick();

 private:
  void ClearForecast();
  void ShowForecast(const torvo::MatchForecast& forecast, const torvo::MatchForecast& swapped);
  void DrawSurvivors(const torvo::MatchForecast* forecast);

  std::unique_ptr<Ui::ForecastTab> ui_;
  // The forecast shown, to draw again at another size.
  std::optional<torvo::MatchForecast> forecast_;
  QImage survivors_chart_;
};
