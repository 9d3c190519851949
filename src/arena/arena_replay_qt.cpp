// The arena's replay view: a recorded match played again on the arena's own controls, from a
// state the view owns. The match itself runs inside the click that starts it, as a match does;
// the view holds it at a commentary line while paused, lets one line through per step, runs a
// jump without waits until the heading of the bout jumped to, and gives a replay up (to start
// again or to close) by letting it finish unseen and without waits.
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "arena/arena_screen.h"
#include "arena/match_replay.h"
#include "arena/opponent_list.h"
#include "arena/pairing_board.h"
#include "files/game_path.h"
#include "state/sjis.h"
#include "ui/gauges_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_arena_screen.h"

TFormFigt::TFormFigt(const torvo::MatchRecord& record, torvo::Box& box, torvo::Clock& clock,
                     torvo::MusicSwitch& music, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormFigt>()),
      own_state_(std::make_unique<torvo::GameState>()),
      state_(*own_state_),
      box_(box),
      clock_(clock),
      music_(music),
      board_(torvo::PairingBoardGeometry::kWidth, torvo::PairingBoardGeometry::kHeight,
             QImage::Format_RGB32),
      replay_(std::make_unique<ReplayRun>()) {
  ReplayRun& r = *replay_;
  r.record = record;
  SetUpForm();
  // The view belongs to the records screen: its page tells of the replay's own controls.
  SetHelpPage(this, kHelpScreensPage, "replay");
  setWindowTitle(QStringLiteral(u"対戦の再生"));
  setAcceptDrops(false);
  ui_->Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  ui_->BitBtn2->setText(QStringLiteral(u"再生"));

  torvo::PrepareReplay(record, state_);
  r.detail = state_.arena_detail;
  state_.arena_speed = 1;  // "普通"
  CheckRadioItem(speed_group_, state_.arena_speed);
  CheckRadioItem(detail_group_, r.detail);

  // The recorded opponent, as the arena's choice lists it; it cannot change.
  AddOpponentItem(torvo::DescribeOpponent(state_.opponent, record.opponent_file_name));
  ui_->ComboBox1->setCurrentIndex(0);
  for (int n = 1; n <= record.summary.bouts; ++n)
    ui_->ComboBox_jump->addItem(QStringLiteral(u"第%1試合へ").arg(n));
  ui_->ComboBox_jump->setPlaceholderText(QStringLiteral(u"試合へ移動"));
  ui_->ComboBox_jump->setCurrentIndex(-1);

  Clear();
  ShowFirstPairing();
  DrawMatchBoard();
  ShowReplayButtons();
}

bool TFormFigt::Dropping() const { return replay_ && replay_->dropping; }

bool TFormFigt::ReplayWaits() const { return !replay_->dropping && !replay_->paused; }

void TFormFigt::PlayRecord(int to_bout) {
  ReplayRun& r = *replay_;
  r.seek_bout = to_bout;
  do {
    r.dropping = r.restart = false;
    r.bout = 0;
    r.steps = 0;
    const int speed = state_.arena_speed;
    torvo::PrepareReplay(r.record, state_, r.detail);
    state_.arena_speed = speed;
    ui_->Label_memo->setText(QStringLiteral(u"試合の実況中継"));
    ShowFirstPairing();
    DrawMatchBoard();
    torvo::MatchPorts ports;
    ports.commentary = this;
    ports.pacing = this;
    ports.board = this;
    torvo::ReplayResult result = torvo::PlayReplay(state_, r.record, ports);
    if (!r.dropping) r.log = std::move(result.log);
  } while (r.restart && !r.close);
  const bool close = r.close;
  r.dropping = r.restart = r.close = r.paused = false;
  r.seek_bout = r.steps = 0;
  state_.fast_forward = 0;
  running_ = false;
  ShowReplayButtons();
  if (close) QDialog::reject();
}

void TFormFigt::ReplayButtonClick() {
  ReplayRun& r = *replay_;
  r.paused = false;
  if (running_) {
    r.seek_bout = 0;
    DropRunningReplay(true);
    return;
  }
  PlayRecord(0);
}

void TFormFigt::DropRunningReplay(bool restart) {
  ReplayRun& r = *replay_;
  r.dropping = true;
  r.restart = restart;
  r.steps = 0;
  state_.fast_forward = 1;
}

void TFormFigt::CloseAfterReplay() {
  replay_->close = true;
  DropRunningReplay(false);
}

void TFormFigt::HoldWhilePaused() {
  ReplayRun& r = *replay_;
  for (;;) {
    if (!r.paused || r.dropping || r.seek_bout > 0) return;
    if (r.steps > 0) {
      --r.steps;
      return;
    }
    WaitPacingSlice();  // the window's events run meanwhile
  }
}

void TFormFigt::CountReplayBout() { ++replay_->bout; }

void TFormFigt::ReplayLineShown(std::string_view line) {
  ReplayRun& r = *replay_;
  if (r.seek_bout == 0) return;
  if (r.bout == r.seek_bout && FromSjis(line) == QStringLiteral(u"【第%1試合】").arg(r.bout)) {
    r.seek_bout = 0;
    state_.fast_forward = 0;
  } else {
    state_.fast_forward = 1;
  }
}

void TFormFigt::ShowReplayButtons() {
  const ReplayRun& r = *replay_;
  ui_->BitBtn2->setEnabled(true);
  ui_->BitBtn1->setEnabled(true);
  ui_->ComboBox1->setEnabled(false);
  ui_->Button1->setEnabled(!running_ && !r.log.empty());
  ui_->Button2->setEnabled(!running_ && !r.record.sheet.empty());
  ui_->Button_ff->setEnabled(running_);
  ui_->Label_ff->setEnabled(running_);
  ui_->Button_pause->setEnabled(running_);
  ui_->Button_pause->setText(r.paused ? QStringLiteral(u"再開") : QStringLiteral(u"一時停止"));
  ui_->Button_step->setEnabled(running_ && r.paused);
  ui_->ComboBox_jump->setEnabled(true);
  update();
}

void TFormFigt::ShowReplayText(bool sheet) {
  ui_->Label_memo->setText(sheet ? QStringLiteral(u"ＰＴ－ニュース")
                                 : QStringLiteral(u"試合の実況中継"));
  ShowMemoText(torvo::TextModeBytes(sheet ? replay_->record.sheet : replay_->log));
}

void TFormFigt::ChooseReplayDetail(int detail) {
  // Takes effect with the next start, as in the arena.
  replay_->detail = detail;
}

void TFormFigt::Button_pauseClick() {
  if (!replay_ || !running_) return;
  replay_->paused = !replay_->paused;
  replay_->steps = 0;
  ShowReplayButtons();
}

void TFormFigt::Button_stepClick() {
  if (!replay_ || !running_ || !replay_->paused) return;
  ++replay_->steps;
}

void TFormFigt::ComboBox_jumpSelect(int index) {
  if (!replay_ || index < 0) return;
  ReplayRun& r = *replay_;
  const int to_bout = index + 1;
  ui_->ComboBox_jump->setCurrentIndex(-1);
  if (!running_) {
    PlayRecord(to_bout);
    return;
  }
  r.seek_bout = to_bout;
  r.steps = 0;
  if (to_bout > r.bout)
    state_.fast_forward = 1;  // forward: on without waits to that bout's heading
  else
    DropRunningReplay(true);  // back: from the start again
}
