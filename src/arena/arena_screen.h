// TFormFigt, the arena: the opponent choice, the versus panel, the pairing picture and the
// commentary memo, on which the match series runs. The same screen plays a recorded match again
// (the replay view): from a state of its own, with pause, step, a jump to any bout and speeds that
// change at once, reading and writing nothing in the game folder.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "arena/match_ports.h"
#include "music/play_music.h"
#include "records/match_record.h"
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
  TFormFigt(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock,
            torvo::MusicSwitch& music, QWidget* parent = nullptr);
  // The replay view of a recorded match: the recorded opponent, which cannot change; "再生"
  // plays it. Nothing of the player's state is touched, no file is read or written, no box is
  // shown for the match and the music stays as it is.
  TFormFigt(const torvo::MatchRecord& record, torvo::Box& box, torvo::Clock& clock,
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

  // The pairing picture as drawn so far.
  const QImage& board() const { return board_; }
  int gesture_step() const { return gesture_step_; }
  bool match_running() const { return running_; }
  // Whether this is the replay view, and the state it plays on (its own, not the player's).
  bool replay_view() const { return replay_ != nullptr; }
  const torvo::GameState& shown_state() const { return state_; }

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

 Q_SIGNALS:
  // A match of the arena (not a replay) has ended.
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
  // The replay's own controls: "一時停止"/"再開", "コマ送り" and the jump to bout n (1-based).
  void Button_pauseClick();
  void Button_stepClick();
  void ComboBox_jumpSelect(int index);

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
  // An opponent entry into the choice, its reason (if any) as the item's tooltip.
  void AddOpponentItem(const torvo::OpponentEntry& entry);
  void ShowOpponentReason();
  void ReportNoPartyFile();
  void ShowTextFile(const char* file_name, const QString& heading);
  void ShowMemoText(std::string_view text);
  void ShowBoard();
  void GestureDoubleClick(QObject* control);
  void SetUpForm();

  // The replay view (arena_replay_qt.cpp).
  struct ReplayRun {
    torvo::MatchRecord record;
    int detail = 0;         // the commentary detail of the next start
    int bout = 0;           // bouts begun in the running replay
    int seek_bout = 0;      // a jump under way: the bout whose heading ends it; 0 none
    bool paused = false;    // holds at the next commentary line
    int steps = 0;          // lines let through while paused
    bool dropping = false;  // the running replay is being given up
    bool restart = false;   // ... to start again (at seek_bout when set)
    bool close = false;     // ... and the window closes after it
    std::string log;        // the commentary of the last replay played to its end (CP932, CR LF)
  };
  void PlayRecord(int to_bout);
  void ReplayButtonClick();
  void DropRunningReplay(bool restart);
  void CloseAfterReplay();
  void HoldWhilePaused();
  void CountReplayBout();
  void ReplayLineShown(std::string_view line);
  bool ReplayWaits() const;
  void ShowReplayButtons();
  void ShowReplayText(bool sheet);
  void ChooseReplayDetail(int detail);
  // A replay being given up (closed, or to start again): nothing shown, no waits.
  bool Dropping() const;

  std::unique_ptr<Ui::TFormFigt> ui_;
  std::unique_ptr<torvo::GameState> own_state_;  // the replay's state; null in the arena
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::Clock& clock_;
  torvo::MusicSwitch& music_;
  QButtonGroup speed_group_, detail_group_, step_group_;
  QImage board_;
  int gesture_step_ = 0;
  bool running_ = false;
  bool reload_waiting_ = false;        // party files changed during the match
  std::unique_ptr<ReplayRun> replay_;  // null in the arena
};
