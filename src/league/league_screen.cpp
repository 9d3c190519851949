#include "league/league_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "arena/match_simulation.h"
#include "league/hill_tab_qt.h"
#include "league/league_tab_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/tab_pages_qt.h"
#include "ui_league_screen.h"

TFormLeague::TFormLeague(const torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormLeague>()),
      seeds_(state.seeds),
      runner_(this) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpScreensPage, "league");
  // The designed size is the starting size: the head-to-head table and the hill take what the
  // player adds, the standings and the lines above them the width.
  GrowWithWindow(this, ui_->TabWidget_parts);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  QTabWidget* tabs = ui_->TabWidget_parts;
  league_ = new LeagueTab(tabs, state, box, runner_, seeds_);
  AddTabPage(tabs, league_);
  league_->GrowWith(this);
  hill_ = new HillTab(tabs, state, box, runner_, seeds_);
  AddTabPage(tabs, hill_);
  hill_->GrowWith(this);

  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormLeague::BitBtn1Click);
  connect(&runner_, &BackgroundRunner::progress, this, &TFormLeague::ShowProgress);
  connect(&runner_, &BackgroundRunner::runningChanged, this, &TFormLeague::SetRunning);

  FormShow();
}

// The callbacks use this dialog, so the run is stopped before its members are destroyed.
TFormLeague::~TFormLeague() { runner_.Stop(); }

std::uint32_t TFormLeague::next_seed() const {
  torvo::SeedSource copy = seeds_;
  return torvo::RunBaseSeed(copy);
}

void TFormLeague::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and do not reread the folder.
  if (!event->spontaneous()) FormShow();
}

// Every showing reads the folder afresh: party files and the hill may have come or changed.
void TFormLeague::FormShow() {
  if (running()) return;
  hill_->ReadFolder();
  league_->SetRunning(false);
}

void TFormLeague::ChallengeWith(const std::string& party_file_name) {
  if (running()) return;
  FormShow();
  ui_->TabWidget_parts->setCurrentWidget(hill_);
  hill_->ChallengeWith(party_file_name);
}

// The one runner's signals go to both pieces: each shows its own runs, and neither starts one
// while the other's goes on.
void TFormLeague::ShowProgress(std::int64_t done, std::int64_t total) {
  league_->ShowProgress(done, total);
  hill_->ShowProgress(done, total);
}

void TFormLeague::SetRunning(bool running) {
  league_->SetRunning(running);
  hill_->SetRunning(running);
}

void TFormLeague::BitBtn1Click() { reject(); }

// The close button and the Esc key come through here; the run is stopped before the dialog goes
// away.
void TFormLeague::reject() {
  runner_.Stop();
  QDialog::reject();
}

void TFormLeague::closeEvent(QCloseEvent* event) {
  // Closing by the window frame must stop the run as well.
  runner_.Stop();
  QDialog::closeEvent(event);
}
