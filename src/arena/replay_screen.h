// TFormReplay, the replay of a recorded match ("対戦の再生", opened over the records screen): the
// arena's view, from a state of its own, with the recorded opponent, which cannot change; "再生"
// plays the match again, with pause, step, a jump to any bout and speeds that change at once.
// Nothing of the player's state is touched, no file is read or written, no box is shown and the
// music stays as it is.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>

#include "arena/match_ports.h"
#include "records/match_record.h"
#include "state/game_state.h"

class ArenaView;
namespace Ui {
class TFormReplay;
}

// The match runs inside the click that starts it, as an arena match does, through this window's
// ports, which pass what is shown on to the view: the replay holds at a commentary line while
// paused and lets one line through per step, runs a jump without waits until the heading of the
// bout jumped to, and gives a replay up (to start again or to close) by letting it finish unseen
// and without waits.
class TFormReplay : public QDialog,
                    public torvo::Commentary,
                    public torvo::Pacing,
                    public torvo::MatchBoard {
  Q_OBJECT

 public:
  explicit TFormReplay(const torvo::MatchRecord& record, QWidget* parent = nullptr);
  ~TFormReplay() override;

  bool match_running() const { return running_; }
  // The replay of a recorded match, not the arena (TFormFigt).
  bool replay_view() const { return true; }
  // The state the replay plays on: its own, not the player's.
  const torvo::GameState& shown_state() const { return state_; }

  // Commentary: the view's memo, held while paused.
  void Clear() override;
  void AddLine(std::string_view line) override;
  // Pacing: no "試合前に" choice (a replay runs on by itself), no waits while paused or given up.
  int StepChoice() override;
  void ProcessEvents() override;
  void WaitSlice() override;
  // MatchBoard: the view's panel and picture, and the replay's own buttons.
  void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) override;
  void SetMatchRunning(bool running) override;
  void ShowVersus(const torvo::VersusPanel& panel) override;
  void DrawPairingLine(int opponent_row, int own_row, bool active) override;
  void DrawLoserCross(int row, int column) override;
  void RefreshOpponents() override;

 Q_SIGNALS:
  // Paused, the replay holds its next commentary line: from now on nothing more is shown until
  // a step or "再開".
  void replayHeld();

 public Q_SLOTS:
  // "再生": plays the record from its start, or starts the running replay again.
  void BitBtn2Click();
  void BitBtn1Click();
  // "中継" and "ニュース": the last replay's commentary and the record's sheet, from memory.
  void Button1Click();
  void Button2Click();
  void Button_ffClick();
  void RadioGroup_speed_controlClick();
  void RadioGroup_ext_enClick();
  // "一時停止"/"再開", "コマ送り" and the jump to bout n (index n - 1).
  void Button_pauseClick();
  void Button_stepClick();
  void ComboBox_jumpSelect(int index);
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlayRecord(int to_bout);
  void DropRunningReplay(bool restart);
  void CloseAfterReplay();
  void HoldWhilePaused();
  void SeekLineShown(std::string_view line);
  void ShowReplayButtons();
  void ShowReplayText(bool sheet);

  std::unique_ptr<Ui::TFormReplay> ui_;
  ArenaView* view_;
  std::unique_ptr<torvo::GameState> own_state_;
  torvo::GameState& state_;
  torvo::MatchRecord record_;
  bool running_ = false;
  int detail_ = 0;         // the commentary detail of the next start
  int bout_ = 0;           // bouts begun in the running replay
  int seek_bout_ = 0;      // a jump under way: the bout whose heading ends it; 0 none
  bool paused_ = false;    // holds at the next commentary line
  int steps_ = 0;          // lines let through while paused
  bool dropping_ = false;  // the running replay is being given up: nothing shown, no waits
  bool restart_ = false;   // ... to start again (at seek_bout_ when set)
  bool close_ = false;     // ... and the window closes after it
  std::string log_;        // the commentary of the last replay played to its end (CP932, CR LF)
};
