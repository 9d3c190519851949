/*
 * Runs the arena dialog: it lists the opponents, loads the chosen one into state_, has the view
 * draw the pairing from there, and plays the match inside the click that starts it. Because state_
 * is what gets drawn, loading comes before drawing. The view reports a match's start and end by a
 * signal that sets running_, and the window's events go on being handled in between, so the
 * handlers that would reload the opponent list or close the window test running_ first.
 */
#include "arena/arena_screen.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QPixmap>
#include <QTimer>

#include "arena/arena_view_qt.h"
#include "arena/match_series.h"
#include "arena/member_trade.h"
#include "arena/opponent_choice.h"
#include "arena/opponent_list.h"
#include "certificate/news_sheet.h"
#include "files/game_path.h"
#include "files/roster_file.h"
#include "inbox/received_files.h"
#include "ui/file_drop_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_arena_screen.h"
#include "ui_arena_view.h"

TFormFigt::TFormFigt(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock,
                     torvo::MusicSwitch& music, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormFigt>()),
      state_(state),
      box_(box),
      clock_(clock),
      music_(music) {
  ui_->setupUi(this);
  // Kept before ShowFairOffer adds its tag, so the title is rebuilt from the plain one and tags do
  // not pile up.
  title_ = windowTitle();
  view_ = ui_->View;
  view_->GrowWithTheWindow();
  Ui::ArenaView& face = view_->ui();
  // activated comes from the player's choice only, not from setCurrentIndex, so code that sets the
  // index must load the opponent itself.
  connect(face.ComboBox1, &QComboBox::activated, this, &TFormFigt::ComboBox1Change);
  connect(face.BitBtn2, &QPushButton::clicked, this, &TFormFigt::BitBtn2Click);
  connect(face.BitBtn1, &QPushButton::clicked, this, &TFormFigt::BitBtn1Click);
  connect(face.Button1, &QPushButton::clicked, this, &TFormFigt::Button1Click);
  connect(face.Button2, &QPushButton::clicked, this, &TFormFigt::Button2Click);
  connect(face.Button_ff, &QPushButton::clicked, this, &TFormFigt::Button_ffClick);
  connect(&view_->speed_group(), &QButtonGroup::idClicked, this,
          &TFormFigt::RadioGroup_speed_controlClick);
  connect(&view_->detail_group(), &QButtonGroup::idClicked, this,
          &TFormFigt::RadioGroup_ext_enClick);
  connect(view_, &ArenaView::matchRunningChanged, this, &TFormFigt::SetMatchRunning);
  connect(view_, &ArenaView::opponentsReloaded, this, &TFormFigt::RefreshOpponents);
  // These controls report no double clicks of their own, so the filter catches them for the
  // gesture. Label3 and Label19 are no step of it: a double click there sets it back to 0.
  for (QWidget* w :
       std::initializer_list<QWidget*>{face.Label_memo, face.Label1, face.Image1, face.Label8,
                                       face.Label9, face.Label3, face.Label19})
    w->installEventFilter(this);

  SetHelpPage(this, kHelpHowToPage, "match");
  setAcceptDrops(true);
  face.Image1->setPixmap(QPixmap(
      QString::fromStdString(torvo::ShippedFilePath(torvo::FoldersOf(state_), "torvo-32.png"))));

  FillOpponentChoice();
  // ListOpponents leaves index 0, or -1 for an empty list, so a negative index means that no party
  // file was found.
  if (face.ComboBox1->currentIndex() < 0) ReportNoPartyFile();
  view_->Clear();
  CheckRadioItem(view_->speed_group(), state_.arena_speed);
  CheckRadioItem(view_->detail_group(), state_.arena_detail);
  torvo::LoadOpponent(state_, face.ComboBox1->currentIndex());
  ShowFirstPairing();
  DrawMatchBoard();
  ShowFairOffer();
  gesture_step_ = 0;
}

void TFormFigt::ShowFairOffer() {
  // The result stays in fair_offer_, where BitBtn2Click takes it up. It is looked for in state_,
  // so the opponent must be loaded before this is called.
  fair_offer_ = torvo::LookForFairMatch(state_);
  setWindowTitle(fair_offer_.offer == torvo::FairOffer::kFair
                     ? title_ + QStringLiteral(u"　［公正な対戦］")
                     : title_);
}

TFormFigt::~TFormFigt() = default;

void TFormFigt::ReportNoPartyFile() {
  box_.Show(ScreenSjis(QStringLiteral(u"パーティファイル[*.PFD]が見つかりません")),
            ScreenSjis(QStringLiteral(u"パーティファイルの検索")), torvo::BoxIcon::kStop);
  torvo::ResetOpponentSlots(state_);
}

// Only the list is renewed here. The first entry ends up chosen but not loaded; the caller must
// follow with LoadOpponent.
void TFormFigt::FillOpponentChoice() {
  torvo::SearchOpponents(state_);
  state_.party_theme_found = 0;
  RebuildChoice();
}

void TFormFigt::RebuildChoice() {
  view_->ListOpponents(state_.opponents.entries.data(), state_.opponents.count);
}

void TFormFigt::ShowFirstPairing() { view_->ShowFirstPairing(state_); }

void TFormFigt::DrawMatchBoard() { view_->DrawMatchBoard(state_); }

// Called at both ends of a match, through the view's signal. The speed and detail choices are left
// enabled and can be changed while it runs.
void TFormFigt::SetMatchRunning(bool running) {
  running_ = running;
  Ui::ArenaView& face = view_->ui();
  for (QWidget* w : std::initializer_list<QWidget*>{face.BitBtn2, face.BitBtn1, face.Button1,
                                                    face.Button2, face.ComboBox1})
    w->setEnabled(!running);
  face.Button_ff->setEnabled(running);
  face.Label_ff->setEnabled(running);
  // Paints at once, without waiting for control to return to the event loop.
  repaint();
  if (running) return;
  // After the match's own last steps, once its handler has returned.
  if (reload_waiting_) QTimer::singleShot(0, this, &TFormFigt::OpponentFilesChanged);
  // Cleared after one reload is queued, so several file changes during a match cost a single
  // reload.
  reload_waiting_ = false;
  // Sent while the match's handler is still on the stack, so a slot connected here runs before
  // BitBtn2Click has finished.
  Q_EMIT matchEnded();
}

// Answers the view's opponentsReloaded. It shows the list as it stands in state_, without a new
// search and without loading an opponent.
void TFormFigt::RefreshOpponents() {
  RebuildChoice();
  ShowFirstPairing();
  DrawMatchBoard();
}

void TFormFigt::ReloadOpponentChoice() {
  QComboBox* choice = view_->ui().ComboBox1;
  const int chosen = choice->currentIndex();
  // The name is copied before FillOpponentChoice replaces the entries, because an index does not
  // survive a new search: a file at 1 stands at 2 once another is listed before it.
  const std::string chosen_file = chosen >= 0 && chosen < state_.opponents.count
                                      ? state_.opponents.entries[chosen].file_name
                                      : std::string();
  FillOpponentChoice();
  const int index = torvo::KeptOpponent(state_.opponents, chosen_file);
  choice->setCurrentIndex(index);
  if (index < 0)
    torvo::ResetOpponentSlots(state_);
  else
    torvo::LoadOpponent(state_, index);
  ShowFirstPairing();
  DrawMatchBoard();
  ShowFairOffer();
}

void TFormFigt::OpponentFilesChanged() {
  if (!isVisible()) return;  // each showing lists afresh
  if (running_) {
    // SetMatchRunning queues a new call of this method when the match ends, and visibility is
    // tested again then.
    reload_waiting_ = true;
    return;
  }
  ReloadOpponentChoice();
}

void TFormFigt::dragEnterEvent(QDragEnterEvent* event) {
  if (!running_ && CarriesReceivableFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFormFigt::dropEvent(QDropEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The questions and messages come after the drop has ended, not inside the drag's own loop.
  QTimer::singleShot(0, this, [this, paths = DroppedFilePaths(event->mimeData())] {
    // The paths were copied out of the event, whose data does not outlast the drop. With the
    // dialog as context object, the call is cancelled if the dialog is destroyed first.
    if (torvo::ReceiveFiles(state_, box_, paths) > 0 && !running_) ReloadOpponentChoice();
  });
}

void TFormFigt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored, and
  // must not list the files again or reset the choice.
  if (!event->spontaneous()) FormShow();
}

void TFormFigt::FormShow() {
  FillOpponentChoice();
  const int chosen = view_->ui().ComboBox1->currentIndex();
  if (chosen < 0) {
    // Without an opponent the method ends here, and the arena's music is not started either.
    ReportNoPartyFile();
    return;
  }
  torvo::LoadOpponent(state_, chosen);
  ShowFirstPairing();
  DrawMatchBoard();
  ShowFairOffer();
  view_->ProcessEvents();
  torvo::MusicForScreenShown(state_.bgm_index, music_, torvo::kArenaPiece);
}

void TFormFigt::closeEvent(QCloseEvent* event) {
  // A match in progress keeps the window: its opponent must not change under it.
  if (running_) {
    event->ignore();
    return;
  }
  // QDialog::closeEvent closes through reject(), which switches the music back once.
  QDialog::closeEvent(event);
}

// The close button, the Escape key and the window's own closing all meet here, so the music is
// handled in this one place.
void TFormFigt::reject() {
  if (running_) return;
  torvo::MusicForScreenClosed(state_.bgm_index, music_);
  QDialog::reject();
}

void TFormFigt::ComboBox1Change() {
  // Loaded first: the board, the pairing and the offer are all worked out from state_.
  torvo::LoadOpponent(state_, view_->ui().ComboBox1->currentIndex());
  DrawMatchBoard();
  ShowFirstPairing();
  ShowFairOffer();
}

void TFormFigt::BitBtn2Click() {
  // A challenge beside the opponent's file that answers the own pledge makes the match fair; one
  // that cannot be answered is told before the match, which is then played as any other.
  ShowFairOffer();
  // At most one of the two gets filled. A fair offer yields a proof or a refusal, one answered
  // before yields neither, and the others yield their text, where empty means nothing to tell.
  std::optional<torvo::FairProof> proof;
  std::string refusal;
  if (fair_offer_.offer == torvo::FairOffer::kFair) {
    torvo::FairStart start = torvo::TakeFairMatch(state_, fair_offer_);
    proof = std::move(start.proof);
    refusal = std::move(start.refusal);
  } else if (fair_offer_.offer != torvo::FairOffer::kAnsweredBefore) {
    // A challenge already answered is the match that was played: nothing to tell.
    refusal = torvo::FairOfferText(fair_offer_);
  }
  if (!refusal.empty())
    box_.Show(refusal, ScreenSjis(QStringLiteral(u"公正な対戦")), torvo::BoxIcon::kInformation);
  // The heading goes by the proof, not the offer, so a fair offer that was refused is announced as
  // an ordinary match.
  view_->ShowMemoHeading(proof ? QStringLiteral(u"公正な対戦の実況中継")
                               : QStringLiteral(u"試合の実況中継"));
  DrawMatchBoard();
  torvo::MatchPorts ports;
  ports.commentary = view_;
  ports.pacing = view_;
  ports.board = view_;
  ports.music = &music_;
  ports.box = &box_;
  // Returns when the match is over, so ports and proof can live on this stack. A null pointer
  // stands for a match without proof.
  torvo::RunMatch(state_, ports, clock_, proof ? &*proof : nullptr);
  // The pledge is answered now: the next match against this file is an ordinary one.
  ShowFairOffer();
}

void TFormFigt::BitBtn1Click() { reject(); }

void TFormFigt::ShowTextFile(const char* file_name, const QString& heading) {
  // Set before the file is read: if reading fails, the new heading stands over the memo's former
  // text.
  view_->ShowMemoHeading(heading);
  std::optional<std::string> text = torvo::ReadGameTextFile(torvo::FoldersOf(state_), file_name);
  if (!text) {
    box_.Show(
        ScreenSjis(QStringLiteral(u"ファイル %1 を開けません").arg(QString::fromLatin1(file_name))),
        "", torvo::BoxIcon::kStop);
    return;
  }
  view_->ShowMemoText(*text);
}

void TFormFigt::Button1Click() {
  ShowTextFile(torvo::kMatchLogFileName, QStringLiteral(u"試合の実況中継"));
}

void TFormFigt::Button2Click() {
  ShowTextFile(torvo::kNewsFileName, QStringLiteral(u"ＰＴ－ニュース"));
}

// The click arrives while RunMatch is still on the stack, so a flag in the shared state is enough
// to reach the match.
void TFormFigt::Button_ffClick() { state_.fast_forward = 1; }

void TFormFigt::RadioGroup_speed_controlClick() {
  state_.arena_speed = view_->speed_group().checkedId();
  torvo::SaveRoster(state_, box_);
}

void TFormFigt::RadioGroup_ext_enClick() {
  state_.arena_detail = view_->detail_group().checkedId();
  torvo::SaveRoster(state_, box_);
}

bool TFormFigt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) GestureDoubleClick(watched);
  // The event is passed on, so the controls still get their double clicks.
  return QDialog::eventFilter(watched, event);
}

void TFormFigt::GestureDoubleClick(QObject* control) {
  // Label_memo, Label1, Image1, Label8, Label9 in this order open the member trade.
  const Ui::ArenaView& face = view_->ui();
  // Starts the gesture at 1 from any step. Each later control counts only directly after its
  // predecessor: Label1 turns 1 into 2, but at step 3 it gives 0.
  if (control == face.Label_memo) {
    gesture_step_ = 1;
  } else if (control == face.Label1) {
    gesture_step_ = gesture_step_ == 1 ? 2 : 0;
  } else if (control == face.Image1) {
    gesture_step_ = gesture_step_ == 2 ? 3 : 0;
  } else if (control == face.Label8) {
    gesture_step_ = gesture_step_ == 3 ? 4 : 0;
  } else if (control == face.Label9) {
    bool complete = gesture_step_ == 4;
    // Reset before the trade opens, so the gesture must be made from the start to open it again.
    gesture_step_ = 0;
    if (complete) torvo::OfferTrade(state_, box_);
  } else {
    gesture_step_ = 0;
  }
}
