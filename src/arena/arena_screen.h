// TFormFigt, the arena: the opponent choice, the start of a match series on the arena's view (the
// versus panel, the pairing picture, the commentary memo), the speed and detail kept in the roster
// file, the match log and the sheet shown from their files, the hidden trade, and party files and
// containers dropped on it.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "fair/fair_match.h"
#include "music/play_music.h"
#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

class ArenaView;
namespace Ui {
class TFormFigt;
}

class TFormFigt : public QDialog {
  Q_OBJECT

 public:
  // Lists the opponents, says so when there is none, and shows the first one.
  TFormFigt(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock,
            torvo::MusicSwitch& music, QWidget* parent = nullptr);
  ~TFormFigt() override;

  // The display operations of the arena.
  void FillOpponentChoice();
  void ShowFirstPairing();
  void DrawMatchBoard();
  // Lists the opponents afresh after files came in, keeping the chosen one while it is listed,
  // else the first (KeptOpponent, as the strategy room keeps its own).
  void ReloadOpponentChoice();
  // Party files came into the game folder or left it: the shown list follows at once, or, during
  // a match, once it has ended.
  void OpponentFilesChanged();

  // The view the match series runs on: its commentary, pacing and board.
  ArenaView& view() { return *view_; }
  int gesture_step() const { return gesture_step_; }
  bool match_running() const { return running_; }
  // Not the replay of a recorded match (TFormReplay).
  bool replay_view() const { return false; }
  // What a challenge beside the chosen opponent's party file makes of the next match.
  const torvo::FairMatchOffer& fair_offer() const { return fair_offer_; }

 Q_SIGNALS:
  // A match has ended.
  void matchEnded();

 public Q_SLOTS:
  void ComboBox1Change();
  void BitBtn2Click();
  void BitBtn1Click();
  void Button1Click();
  void Button2Click();
  void Button_ffClick();
  void RadioGroup_speed_controlClick();
  void RadioGroup_ext_enClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Party files and containers dropped on the arena are copied into the game folder; not while a
  // match runs, whose opponent must not change under it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What the view tells of the match series.
  void SetMatchRunning(bool running);
  void RefreshOpponents();

  void FormShow();
  void RebuildChoice();
  void ReportNoPartyFile();
  void ShowTextFile(const char* file_name, const QString& heading);
  // Looks for a challenge beside the chosen opponent's party file; the title says when the match
  // will be fair.
  void ShowFairOffer();
  void GestureDoubleClick(QObject* control);

  std::unique_ptr<Ui::TFormFigt> ui_;
  ArenaView* view_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::Clock& clock_;
  torvo::MusicSwitch& music_;
  int gesture_step_ = 0;
  bool running_ = false;
  bool reload_waiting_ = false;  // party files changed during the match
  QString title_;                // the form's own title
  torvo::FairMatchOffer fair_offer_;
};
