// TFormFigt, the arena: the opponent choice, the versus panel, the pairing picture and the
// commentary memo, on which the match series runs.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "arena/match_ports.h"
#include "music/play_music.h"
#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace Ui {
class TFormFigt;
}

class TFormFigt : public QDialog,
                  public torvo::Commentary,
                  public torvo::Pacing,
                  public torvo::MatchBoard {
  Q_OBJECT

 public:
  // Lists the opponents, says so when there is none, and shows the first one.
  TFormFigt(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock, torvo::MusicSwitch& music,
            QWidget* parent = nullptr);
  ~TFormFigt() override;

  // The display operations of the arena.
  void FillOpponentChoice();
  void ShowFirstPairing();
  void DrawMatchBoard();
  // Lists the opponents afresh after files came in, keeping the chosen one while it is listed.
  void ReloadOpponentChoice();

  // The pairing picture as drawn so far.
  const QImage& board() const { return board_; }
  int gesture_step() const { return gesture_step_; }
  bool match_running() const { return running_; }

  // Commentary: Memo1.
  void Clear() override;
  void AddLine(std::string_view line) override;
  // Pacing: the "試合前に" group and the event loop.
  int StepChoice() override;
  void ProcessEvents() override;
  void WaitSlice() override;
  // MatchBoard: the versus panel, the pairing picture and the buttons.
  void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) override;
  void SetMatchRunning(bool running) override;
  void ShowVersus(const torvo::VersusPanel& panel) override;
  void DrawPairingLine(int opponent_row, int own_row, bool active) override;
  void DrawLoserCross(int row, int column) override;
  void RefreshOpponents() override;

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
  void FormShow();
  void RebuildChoice();
  void ReportNoPartyFile();
  void ShowTextFile(const char* file_name, const QString& heading);
  void ShowBoard();
  void GestureDoubleClick(QObject* control);

  std::unique_ptr<Ui::TFormFigt> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::Clock& clock_;
  torvo::MusicSwitch& music_;
  QButtonGroup speed_group_, detail_group_, step_group_;
  QImage board_;
  int gesture_step_ = 0;
  bool running_ = false;
};
