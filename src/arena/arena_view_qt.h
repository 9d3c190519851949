// ArenaView: what the arena and the replay of a recorded match show of a match, on the face both
// windows share (forms/arena_view.ui): the opponent choice as it lists parties, the pairing board,
// the versus panel with its gauges and the commentary memo, which follows the newest line only
// while it showed the last one already. It is a match's commentary, pacing and board; what a
// match's start and end and a restored attachment mean for the window's other controls, the
// window decides, told by the view's signals. The window drives the face's controls (ui()).
#pragma once

#include <QButtonGroup>
#include <QImage>
#include <QWidget>
#include <memory>
#include <string_view>

#include "arena/match_ports.h"
#include "arena/pairing_board.h"
#include "state/game_state.h"

namespace Ui {
class ArenaView;
}

class ArenaView : public QWidget,
                  public torvo::Commentary,
                  public torvo::Pacing,
                  public torvo::MatchBoard {
  Q_OBJECT

 public:
  explicit ArenaView(QWidget* parent = nullptr);
  ~ArenaView() override;

  // The face's controls, named as the players and the tests know them.
  Ui::ArenaView& ui() { return *ui_; }
  // The radio groups of the face, by item index: the speed, the detail and "試合前に".
  QButtonGroup& speed_group() { return speed_group_; }
  QButtonGroup& detail_group() { return detail_group_; }

  // From now on the view fills its window, which may be made larger than its designed size: the
  // memo takes the growth, the controls right of it move right. Call once the window has its
  // designed size.
  void GrowWithTheWindow();

  // The opponent choice lists these entries, each one's reason for being irregular (if any) as its
  // item's tooltip and the chosen one's as the choice's; the first is chosen, none when empty.
  void ListOpponents(const torvo::OpponentEntry* entries, int count);

  // The party names over the board and on the versus panel, and the panel's first pairing.
  void ShowFirstPairing(const torvo::GameState& state);
  // The pairing board afresh: both line-ups, no line and no cross.
  void DrawMatchBoard(const torvo::GameState& state);
  // The pairing picture as drawn so far.
  const QImage& board() const { return board_; }

  // The heading over the memo: "試合の実況中継" for a match's commentary, or the name of the text
  // it shows.
  void ShowMemoHeading(const QString& heading);
  // A text's lines (CR LF or LF, CP932) in the memo in place of what it held.
  void ShowMemoText(std::string_view text);

  // Commentary: Memo1.
  void Clear() override;
  void AddLine(std::string_view line) override;
  // Pacing: the "試合前に" group and the event loop.
  int StepChoice() override;
  void ProcessEvents() override;
  void WaitSlice() override;
  // MatchBoard: the versus panel, the pairing picture; the rest is told to the window.
  void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) override;
  void SetMatchRunning(bool running) override;
  void ShowVersus(const torvo::VersusPanel& panel) override;
  void DrawPairingLine(int opponent_row, int own_row, bool active) override;
  void DrawLoserCross(int row, int column) override;
  void RefreshOpponents() override;

 Q_SIGNALS:
  // A match has started or ended: the window sets its controls for it and repaints.
  void matchRunningChanged(bool running);
  // A restored attachment reloaded the opponents, the first of them loaded (ReloadOpponents).
  void opponentsReloaded();

 private:
  void ShowChosenOpponentReason();
  void ShowBoard();

  std::unique_ptr<Ui::ArenaView> ui_;
  QButtonGroup speed_group_, detail_group_, step_group_;
  QImage board_;
  torvo::PairingBoardWords board_words_;  // the board in words, for a screen reader
};
