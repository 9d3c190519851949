/*
 * Plays a recorded match on a state of its own and shows it in the arena's view. PlayRecord hands
 * this window to PlayReplay as its ports, so the running match calls back into AddLine, WaitSlice
 * and the drawing methods. Window events run inside those calls, which means the button handlers
 * work while PlayRecord is still on the stack. They therefore leave flags and counters that the
 * ports and PlayRecord's loop act on. A replay given up is not broken off: it runs to its end
 * unseen, and then the loop restarts it or closes the window.
 */
#include "arena/replay_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>

#include "arena/arena_view_qt.h"
#include "arena/match_replay.h"
#include "arena/opponent_list.h"
#include "files/game_path.h"
#include "ui/help_browser_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_arena_view.h"
#include "ui_replay_screen.h"

// state_ refers into own_state_, which the class declares before it; with the two members swapped
// the reference would bind before the object exists. The record is copied, so the caller's need
// not outlive the window.
TFormReplay::TFormReplay(const torvo::MatchRecord& record, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormReplay>()),
      own_state_(std::make_unique<torvo::GameState>()),
      state_(*own_state_),
      record_(record) {
  ui_->setupUi(this);
  view_ = ui_->View;
  view_->GrowWithTheWindow();
  Ui::ArenaView& face = view_->ui();
  // The replay's own controls take the place of the arena's "試合前に".
  face.RadioGroup_step->setVisible(false);
  face.Panel_replay->setVisible(true);
  connect(face.BitBtn2, &QPushButton::clicked, this, &TFormReplay::BitBtn2Click);
  connect(face.BitBtn1, &QPushButton::clicked, this, &TFormReplay::BitBtn1Click);
  connect(face.Button1, &QPushButton::clicked, this, &TFormReplay::Button1Click);
  connect(face.Button2, &QPushButton::clicked, this, &TFormReplay::Button2Click);
  connect(face.Button_ff, &QPushButton::clicked, this, &TFormReplay::Button_ffClick);
  connect(&view_->speed_group(), &QButtonGroup::idClicked, this,
          &TFormReplay::RadioGroup_speed_controlClick);
  connect(&view_->detail_group(), &QButtonGroup::idClicked, this,
          &TFormReplay::RadioGroup_ext_enClick);
  connect(face.Button_pause, &QPushButton::clicked, this, &TFormReplay::Button_pauseClick);
  connect(face.Button_step, &QPushButton::clicked, this, &TFormReplay::Button_stepClick);
  connect(face.ComboBox_jump, &QComboBox::activated, this, &TFormReplay::ComboBox_jumpSelect);

  // The replay belongs to the records screen: its page tells of the replay's own controls.
  SetHelpPage(this, kHelpScreensPage, "replay");
  face.Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  face.BitBtn2->setText(QStringLiteral(u"再生"));

  // Comes first, because the detail taken below and the opponent described further down are read
  // from the state it prepares.
  torvo::PrepareReplay(record_, state_);
  detail_ = state_.arena_detail;
  state_.arena_speed = 1;  // "普通"
  CheckRadioItem(view_->speed_group(), state_.arena_speed);
  CheckRadioItem(view_->detail_group(), detail_);

  // The recorded opponent, as the arena's choice lists it; it cannot change.
  const torvo::OpponentEntry opponent =
      torvo::DescribeOpponent(state_.opponent, record_.opponent_file_name);
  view_->ListOpponents(&opponent, 1);
  for (int n = 1; n <= record_.summary.bouts; ++n)
    face.ComboBox_jump->addItem(QStringLiteral(u"第%1試合へ").arg(n));
  face.ComboBox_jump->setPlaceholderText(QStringLiteral(u"試合へ移動"));
  face.ComboBox_jump->setCurrentIndex(-1);

  view_->Clear();
  view_->ShowFirstPairing(state_);
  view_->DrawMatchBoard(state_);
  ShowReplayButtons();
}

TFormReplay::~TFormReplay() = default;

void TFormReplay::Clear() {
  if (!dropping_) view_->Clear();
}

void TFormReplay::AddLine(std::string_view line) {
  if (dropping_) return;
  // Held before the line is shown, so a pause takes hold between two lines and the waiting line
  // stays unseen.
  HoldWhilePaused();
  view_->AddLine(line);
  SeekLineShown(line);
}

int TFormReplay::StepChoice() { return 1; }

void TFormReplay::ProcessEvents() {
  if (!dropping_) view_->ProcessEvents();
}

void TFormReplay::WaitSlice() {
  // While paused the match runs on without waits to its next line, where HoldWhilePaused stops it.
  // That loop calls the view's WaitSlice directly, since this one would return at once and leave
  // it spinning without events.
  if (!dropping_ && !paused_) view_->WaitSlice();
}

void TFormReplay::SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) {
  if (!dropping_) view_->SetGauges(en_vit, en_mag, my_vit, my_mag);
}

void TFormReplay::SetMatchRunning(bool running) {
  // Ignored while a replay is given up, so running_ stays true across a restart and the handlers
  // do not start a second PlayRecord inside the first; PlayRecord clears it at the end.
  if (dropping_) return;
  running_ = running;
  ShowReplayButtons();
}

void TFormReplay::ShowVersus(const torvo::VersusPanel& panel) {
  if (!dropping_) view_->ShowVersus(panel);
}

void TFormReplay::DrawPairingLine(int opponent_row, int own_row, bool active) {
  if (dropping_) return;
  // A line redrawn as inactive begins no bout and must not move the count that jumps compare with.
  if (active) ++bout_;
  view_->DrawPairingLine(opponent_row, own_row, active);
}

void TFormReplay::DrawLoserCross(int row, int column) {
  if (!dropping_) view_->DrawLoserCross(row, column);
}

// A recorded match restores no attachment.
void TFormReplay::RefreshOpponents() {}

void TFormReplay::PlayRecord(int to_bout) {
  seek_bout_ = to_bout;
  // seek_bout_ is not reset in the loop, so a jump back set during one pass still holds for the
  // next.
  do {
    dropping_ = restart_ = false;
    bout_ = 0;
    steps_ = 0;
    // The speed is carried over the preparation, so the user's choice outlasts a restart.
    const int speed = state_.arena_speed;
    torvo::PrepareReplay(record_, state_, detail_);
    state_.arena_speed = speed;
    view_->ShowMemoHeading(QStringLiteral(u"試合の実況中継"));
    view_->ShowFirstPairing(state_);
    view_->DrawMatchBoard(state_);
    torvo::MatchPorts ports;
    ports.commentary = this;
    ports.pacing = this;
    ports.board = this;
    torvo::ReplayResult result = torvo::PlayReplay(state_, record_, ports);
    // A replay given up leaves the commentary of the last one shown to its end.
    if (!dropping_) log_ = std::move(result.log);
  } while (restart_ && !close_);
  // Read before the flags are reset. A close wins over a restart asked for after it, as the loop
  // ends on close_.
  const bool close = close_;
  dropping_ = restart_ = close_ = paused_ = false;
  seek_bout_ = steps_ = 0;
  state_.fast_forward = 0;
  running_ = false;
  ShowReplayButtons();
  if (close) QDialog::reject();
}

void TFormReplay::DropRunningReplay(bool restart) {
  // Frees a paused replay too, since HoldWhilePaused returns once this is set.
  dropping_ = true;
  restart_ = restart;
  steps_ = 0;
  state_.fast_forward = 1;
}

void TFormReplay::CloseAfterReplay() {
  close_ = true;
  DropRunningReplay(false);
}

void TFormReplay::HoldWhilePaused() {
  bool held = false;
  for (;;) {
    // Tested again after each slice, because the handlers change these flags meanwhile. A jump
    // passes even when paused; paused_ stays set, so the replay holds again at the line after the
    // heading.
    if (!paused_ || dropping_ || seek_bout_ > 0) return;
    // Steps add up: two clicks during a hold let this line and the next through, and the third is
    // held.
    if (steps_ > 0) {
      --steps_;
      return;
    }
    // One signal per hold, not one per slice.
    if (!held) {
      held = true;
      Q_EMIT replayHeld();
    }
    view_->WaitSlice();  // the window's events run meanwhile
  }
}

void TFormReplay::SeekLineShown(std::string_view line) {
  if (seek_bout_ == 0) return;
  // Jumping from bout 1 to 3, lines run without waits until the third active pairing has been
  // drawn and "【第3試合】" appears; that heading restores the normal pace.
  if (bout_ == seek_bout_ && FromSjis(line) == QStringLiteral(u"【第%1試合】").arg(bout_)) {
    seek_bout_ = 0;
    state_.fast_forward = 0;
  } else {
    state_.fast_forward = 1;
  }
}

void TFormReplay::ShowReplayButtons() {
  Ui::ArenaView& face = view_->ui();
  face.BitBtn2->setEnabled(true);
  face.BitBtn1->setEnabled(true);
  face.ComboBox1->setEnabled(false);
  // The memo belongs to the running commentary, so the stored texts can be called up just between
  // replays.
  face.Button1->setEnabled(!running_ && !log_.empty());
  face.Button2->setEnabled(!running_ && !record_.sheet.empty());
  face.Button_ff->setEnabled(running_);
  face.Label_ff->setEnabled(running_);
  face.Button_pause->setEnabled(running_);
  face.Button_pause->setText(paused_ ? QStringLiteral(u"再開") : QStringLiteral(u"一時停止"));
  face.Button_step->setEnabled(running_ && paused_);
  face.ComboBox_jump->setEnabled(true);
  update();
}

void TFormReplay::ShowReplayText(bool sheet) {
  view_->ShowMemoHeading(sheet ? QStringLiteral(u"ＰＴ－ニュース")
                               : QStringLiteral(u"試合の実況中継"));
  view_->ShowMemoText(torvo::TextModeBytes(sheet ? record_.sheet : log_));
}

void TFormReplay::BitBtn2Click() {
  // Lifted first, or the new start would hold at its first line.
  paused_ = false;
  if (running_) {
    // Drops a jump under way, so the restart plays from the first bout at normal pace.
    seek_bout_ = 0;
    DropRunningReplay(true);
    return;
  }
  PlayRecord(0);
}

void TFormReplay::BitBtn1Click() { reject(); }

void TFormReplay::Button1Click() { ShowReplayText(false); }

void TFormReplay::Button2Click() { ShowReplayText(true); }

void TFormReplay::Button_ffClick() { state_.fast_forward = 1; }

void TFormReplay::RadioGroup_speed_controlClick() {
  // A replay keeps no settings and takes a new speed at once.
  state_.arena_speed = view_->speed_group().checkedId();
  if (running_) state_.bout_speed = state_.arena_speed;
}

void TFormReplay::RadioGroup_ext_enClick() {
  // Takes effect with the next start, as in the arena.
  detail_ = view_->detail_group().checkedId();
}

void TFormReplay::Button_pauseClick() {
  if (!running_) return;
  paused_ = !paused_;
  // Steps left from an earlier pause must not let lines through in the next.
  steps_ = 0;
  ShowReplayButtons();
}

void TFormReplay::Button_stepClick() {
  if (!running_ || !paused_) return;
  ++steps_;
}

void TFormReplay::ComboBox_jumpSelect(int index) {
  if (index < 0) return;
  const int to_bout = index + 1;
  // Shows the placeholder again; a change made from code does not emit activated, so this handler
  // is not re-entered.
  view_->ui().ComboBox_jump->setCurrentIndex(-1);
  if (!running_) {
    PlayRecord(to_bout);
    return;
  }
  seek_bout_ = to_bout;
  steps_ = 0;
  // The current bout counts as back, since its heading may have passed: in bout 3, index 2 asks
  // for bout 3 and starts over.
  if (to_bout > bout_)
    state_.fast_forward = 1;  // forward: on without waits to that bout's heading
  else
    DropRunningReplay(true);  // back: from the start again
}

void TFormReplay::reject() {
  // PlayRecord is still on the stack below this call, so it closes the window itself once the
  // match has run out.
  if (running_)
    CloseAfterReplay();
  else
    QDialog::reject();  // the music stays as it is
}

void TFormReplay::closeEvent(QCloseEvent* event) {
  // A replay in progress stops, and the window closes once it has.
  if (running_) {
    // Keeps the window open for now; PlayRecord's final QDialog::reject closes it.
    event->ignore();
    CloseAfterReplay();
    return;
  }
  QDialog::closeEvent(event);
}
