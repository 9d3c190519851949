/*
 * Runs the dialog around five tab pages that work out odds against a chosen opponent on work_, a
 * private copy of the game state. A showing recopies state_, lists the opponent files, loads the
 * chosen party into the copy and then has the pages start afresh. The pages share one runner_: a
 * job enters through Run, and the runner's signals come back to drive the bar, the status line and
 * the buttons. Showings, opponent choices and file changes that arrive during a run leave work_ as
 * it is, so the parties shown stay those of the run.
 */
#include "strategy/strategy_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "arena/opponent_choice.h"
#include "arena/opponent_list.h"
#include "arena/pairing_board.h"
#include "strategy/design_tab_qt.h"
#include "strategy/forecast_tab_qt.h"
#include "strategy/odds_tab_qt.h"
#include "strategy/orders_tab_qt.h"
#include "strategy/pairing_tab_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/tab_pages_qt.h"
#include "ui/text_qt.h"
#include "ui_strategy_screen.h"

// seeds_ is copied here once and not again at later showings, so the runs go on through one
// sequence without drawing from the game's own source.
TFormStrategy::TFormStrategy(torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormStrategy>()),
      state_(state),
      box_(box),
      seeds_(state.seeds),
      runner_(this) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpScreensPage, "strategy");
  // The designed size is the starting size; the tables and pictures take what the player adds.
  GrowWithWindow(this, ui_->TabWidget_parts);
  // Subtracting half the window's size puts its middle on the middle of the free screen area:
  // centre (959, 519) less (399, 299) for an 800 by 600 window moves it to (560, 220).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // The pages, in the order of their tabs.
  QTabWidget* tabs = ui_->TabWidget_parts;
  AddTab(new ForecastTab(*this, tabs));
  AddTab(new PairingTab(*this, tabs));
  // The pages that can save take the real state and the box besides the room.
  AddTab(new OrdersTab(*this, tabs, state_, box_));
  AddTab(new OddsTab(*this, tabs));
  AddTab(new DesignTab(*this, tabs, state_, box_));

  // activated answers only the player's choice, so the setCurrentIndex calls below do not come
  // back as an opponent change.
  connect(ui_->ComboBox_opponent, &QComboBox::activated, this,
          &TFormStrategy::ComboBox_opponentChange);
  connect(ui_->Button_cancel, &QPushButton::clicked, this, &TFormStrategy::Button_cancelClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormStrategy::BitBtn1Click);
  connect(&runner_, &BackgroundRunner::progress, this, &TFormStrategy::ShowProgress);
  connect(&runner_, &BackgroundRunner::runningChanged, this, &TFormStrategy::SetRunning);

  // Must follow the AddTab calls, since filling the choice already talks to the pages in tabs_.
  FormShow();
}

// The run has to end while work_, ui_ and the pages still exist.
TFormStrategy::~TFormStrategy() { runner_.Stop(); }

// tabs_ holds plain pointers for the notifications; the pages belong to their Qt parent.
void TFormStrategy::AddTab(StrategyTab* tab) {
  AddTabPage(ui_->TabWidget_parts, tab);
  tab->GrowWith(this);
  tabs_.push_back(tab);
}

void TFormStrategy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, such as a restore from the taskbar, and
  // must not throw away the results on the pages.
  if (!event->spontaneous()) FormShow();
}

// Every showing starts from the state as it is now: the line-up may have changed elsewhere.
void TFormStrategy::FormShow() {
  if (running()) return;
  // This overwrites the opponent loaded earlier as well, so FillOpponentChoice has to load one
  // again.
  work_ = state_;
  FillOpponentChoice();
  ShowNewParties();
}

void TFormStrategy::FillOpponentChoice() {
  torvo::SearchOpponents(work_);
  QComboBox* combo = ui_->ComboBox_opponent;
  combo->clear();
  for (int i = 0; i < work_.opponents.count; ++i)
    combo->addItem(FromSjis(torvo::OpponentChoiceText(work_.opponents.entries[i])));
  // The opponent the arena has loaded, kept as the arena keeps its own.
  const int selected =
      torvo::KeptOpponent(work_.opponents, torvo::FieldText(state_.last_party_file));
  // A negative index leaves nothing chosen, which is what has_opponent reads.
  combo->setCurrentIndex(selected);
  if (selected >= 0) {
    torvo::LoadOpponent(work_, selected);
    ui_->Label_status->clear();
  } else {
    torvo::ResetOpponentSlots(work_);
    ui_->Label_status->setText(QStringLiteral(
        u"パーティファイル[*.PFD]"
        u"が見つかりません。相手のパーティファイルをゲームのフォルダに置いてください。"));
  }
  // The pages are asked last, when has_opponent already gives the new answer.
  for (StrategyTab* tab : tabs_) tab->EnableControls();
}

// lineup holds slot indices in bout order: with lineup[0] at 3, the first name shown is that of
// slots[3].
void TFormStrategy::ShowParties() {
  ui_->Label_my_name->setText(FromField(work_.own_party_name));
  QStringList names;
  for (int p = 0; p < torvo::kPartySize; ++p)
    names << StrategyPositionText(p) + QStringLiteral(u" ") +
                 FromField(work_.slots[work_.lineup[p]].name);
  ui_->Label_lineup->setText(QStringLiteral(u"味方の順番：") + names.join(QStringLiteral(u"　")));
}

void TFormStrategy::ShowNewParties() {
  ShowParties();
  for (StrategyTab* tab : tabs_) tab->PartiesChanged();
  ui_->ProgressBar_run->setValue(0);
}

void TFormStrategy::ComboBox_opponentChange() {
  if (running()) return;
  torvo::LoadOpponent(work_, ui_->ComboBox_opponent->currentIndex());
  ShowNewParties();
}

// Lists the files again without losing this dialog's own choice. The choice is remembered by file
// name, because a row number shifts when files come or go: row 2 becomes row 1 once an earlier
// file is gone.
void TFormStrategy::OpponentFilesChanged() {
  if (!isVisible()) return;  // each showing lists afresh
  if (running()) {
    // SetRunning picks this up when the run ends.
    reload_waiting_ = true;
    return;
  }
  reload_waiting_ = false;
  QComboBox* combo = ui_->ComboBox_opponent;
  const int chosen = combo->currentIndex();
  std::string chosen_file, chosen_text;
  if (chosen >= 0 && chosen < work_.opponents.count) {
    chosen_file = work_.opponents.entries[chosen].file_name;
    chosen_text = torvo::OpponentChoiceText(work_.opponents.entries[chosen]);
  }
  FillOpponentChoice();
  const int kept = torvo::KeptOpponent(work_.opponents, chosen_file);
  // FillOpponentChoice has selected and loaded the arena's opponent, which may be another than the
  // one chosen here. If both are the same row, the party is already loaded.
  if (kept >= 0 && kept != combo->currentIndex()) {
    combo->setCurrentIndex(kept);
    torvo::LoadOpponent(work_, kept);
  }
  // An unchanged choice text counts as the same party, so the pages keep their results; otherwise
  // they start afresh.
  if (kept >= 0 && torvo::OpponentChoiceText(work_.opponents.entries[kept]) == chosen_text) return;
  ShowNewParties();
}

// ---------------------------------------------------------------------------------------------
// What the pages share.

bool TFormStrategy::has_opponent() const { return ui_->ComboBox_opponent->currentIndex() >= 0; }

std::uint32_t TFormStrategy::NextRunSeed() { return torvo::RunBaseSeed(seeds_); }

bool TFormStrategy::Run(std::int64_t total, BackgroundRunner::Job job, std::function<void()> done) {
  return runner_.Start(total, std::move(job), std::move(done));
}

void TFormStrategy::Say(const QString& text) { ui_->Label_status->setText(text); }

void TFormStrategy::FillProgress() {
  ui_->ProgressBar_run->setValue(ui_->ProgressBar_run->maximum());
}

void TFormStrategy::RosterSaved() {
  // Only the roster slots are copied, not the whole state, so the opponent loaded in work_ stays.
  for (int i = 0; i < torvo::kRosterSlots; ++i) work_.slots[i] = state_.slots[i];
  work_.lineup = state_.lineup;
  ShowNewParties();
}

void TFormStrategy::LineupSaved(const torvo::Lineup& lineup) {
  work_.lineup = lineup;
  // ShowNewParties would have every page start over; a new order only calls for LineupChanged.
  ShowParties();
  for (StrategyTab* tab : tabs_) tab->LineupChanged();
}

// ---------------------------------------------------------------------------------------------
// Runs in the background.

void TFormStrategy::ShowProgress(std::int64_t done, std::int64_t total) {
  ShowRunProgress(runner_, ui_->ProgressBar_run, ui_->Label_status, done, total,
                  QStringLiteral(u"計算中… %1 / %2"));
}

void TFormStrategy::SetRunning(bool running) {
  ui_->ComboBox_opponent->setEnabled(!running);
  ui_->Button_cancel->setEnabled(running);
  for (StrategyTab* tab : tabs_) tab->EnableControls();
  // The zero timer goes back to the event loop first, so the reload does not happen inside the
  // runner's signal.
  if (!running && reload_waiting_)
    QTimer::singleShot(0, this, &TFormStrategy::OpponentFilesChanged);
}

void TFormStrategy::Button_cancelClick() {
  // A cancel that was accepted cannot be pressed twice; the next run enables the button again
  // through SetRunning.
  if (CancelRun(runner_, ui_->Label_status)) ui_->Button_cancel->setEnabled(false);
}

void TFormStrategy::BitBtn1Click() { reject(); }

// Escape and BitBtn1 both end here, so the run is stopped before the dialog hides.
void TFormStrategy::reject() {
  runner_.Stop();
  QDialog::reject();
}

void TFormStrategy::closeEvent(QCloseEvent* event) {
  runner_.Stop();
  QDialog::closeEvent(event);
}

void TFormStrategy::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  for (StrategyTab* tab : tabs_) tab->Resized();
}
