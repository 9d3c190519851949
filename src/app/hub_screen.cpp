/*
 * Runs the hub window: its buttons and menu items open the other screens, move the roster to and
 * from CSV, show help and take in files from outside. The constructor builds the window with no
 * screens attached and then runs the start-up over the shared game state; AttachScreens brings the
 * real screens later. Screens open through OpenScreen, and three rooms are first made by a factory
 * at their first use. Dropped or opened files end in ReceiveNow, which may lead on to a hill
 * challenge; opened files that come at a busy moment wait in waiting_files_.
 */
#include "app/hub_screen.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "arena/arena_screen.h"
#include "files/game_folders.h"
#include "files/roster_csv.h"
#include "files/start_up.h"
#include "inbox/received_files.h"
#include "league/league_screen.h"
#include "state/sjis_literal.h"
#include "ui/file_dialog_qt.h"
#include "ui/file_drop_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/qt_box.h"
#include "ui_hub_screen.h"

using torvo::operator""_sj;

namespace {

QString CsvFilter() { return QStringLiteral(u"パーティデータベース(*.CSV);;全てのファイル(*.*)"); }

}  // namespace

// Keeps references to state, box and clock, so all three must outlive the hub.
TFormMain::TFormMain(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock)
    : ui_(std::make_unique<Ui::TFormMain>()), state_(state), box_(box), clock_(clock) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpIndexPage);
  // The client area below the menu bar is 498 x 242, single border.
  ui_->centralwidget->setFixedSize(498, 242);
  // Makes the layout take in the fixed client size at once, so that sizeHint on the next line
  // already counts it together with the menu bar.
  layout()->activate();
  setFixedSize(sizeHint());
  // A window that cannot grow offers no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  ui_->Image1->setPixmap(
      QPixmap(QString::fromStdString(torvo::ShippedFilePath(torvo::FoldersOf(state_), "hub.png"))));
  // Each step's caption and line beside its button are what a screen reader says of the button.
  const struct {
    QPushButton* button;
    QLabel *step, *line;
  } steps[] = {{ui_->ButtonTouroku, ui_->Label_step0, ui_->Label_desc0},
               {ui_->Button1, ui_->Label_step1, ui_->Label_desc1},
               {ui_->Button2, ui_->Label_step2, ui_->Label_desc2},
               {ui_->Button3, ui_->Label_step3, ui_->Label_desc3},
               {ui_->Button4, ui_->Label_step4, ui_->Label_desc4}};
  for (const auto& s : steps)
    s.button->setAccessibleDescription(s.step->text() + QStringLiteral(u"　") + s.line->text());
  // Double clicks on the banner reach the hub through eventFilter, so the label needs no class of
  // its own.
  ui_->Panel2->installEventFilter(this);
  setAcceptDrops(true);
  ui_->ButtonTouroku->setFocus();

  // A button and its menu item share one slot, so both open a screen under the same checks.
  connect(ui_->ButtonTouroku, &QPushButton::clicked, this, &TFormMain::ButtonTourokuClick);
  connect(ui_->KT1, &QAction::triggered, this, &TFormMain::ButtonTourokuClick);
  connect(ui_->Button1, &QPushButton::clicked, this, &TFormMain::Button1Click);
  connect(ui_->KP1, &QAction::triggered, this, &TFormMain::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TFormMain::Button2Click);
  connect(ui_->KR1, &QAction::triggered, this, &TFormMain::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &TFormMain::Button3Click);
  connect(ui_->KK1, &QAction::triggered, this, &TFormMain::Button3Click);
  connect(ui_->Button4, &QPushButton::clicked, this, &TFormMain::Button4Click);
  connect(ui_->K1, &QAction::triggered, this, &TFormMain::Button4Click);
  connect(ui_->hon1, &QAction::triggered, this, &TFormMain::hon1Click);
  connect(ui_->KS1, &QAction::triggered, this, &TFormMain::KS1Click);
  connect(ui_->KS2, &QAction::triggered, this, &TFormMain::KS2Click);
  connect(ui_->Records1, &QAction::triggered, this, &TFormMain::Records1Click);
  connect(ui_->League1, &QAction::triggered, this, &TFormMain::League1Click);
  connect(ui_->About1, &QAction::triggered, this, &TFormMain::About1Click);
  connect(ui_->Contents1, &QAction::triggered, this, &TFormMain::Contents1Click);
  connect(ui_->Tutorial1, &QAction::triggered, this, &TFormMain::Tutorial1Click);
  connect(ui_->OpenGameFolder1, &QAction::triggered, this, &TFormMain::OpenGameFolder1Click);
  // "終了(&X)" ends the game like "ゲーム終了".
  connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->KCSVS1, &QAction::triggered, this, &TFormMain::KCSVS1Click);
  connect(ui_->KCSVL1, &QAction::triggered, this, &TFormMain::KCSVL1Click);

  // An empty set disables every opener until the real screens are attached.
  AttachScreens(HubScreens{});

  // Comes last: any message of the start-up finds the window fully built and its openers already
  // disabled.
  torvo::StartUp(state_, box_, clock_);
}

TFormMain::~TFormMain() = default;

// Replaces the whole set, so the caller must fill in every screen and factory it wants reachable.
// The constructor's call has no arena and therefore connects nothing.
void TFormMain::AttachScreens(const HubScreens& screens) {
  screens_ = screens;
  EnableOpeners(false);
  if (auto* arena = qobject_cast<TFormFigt*>(screens_.figt)) {
    // Queued, so the files are received from the event loop after the arena's own code has
    // returned, not in the middle of its signal. The list is emptied by the swap before receiving
    // starts, so files that arrive during the questions gather in a fresh one.
    connect(
        arena, &TFormFigt::matchEnded, this,
        [this] {
          std::vector<std::string> paths;
          paths.swap(waiting_files_);
          if (!paths.empty()) ReceiveNow(paths);
        },
        Qt::QueuedConnection);
  }
}

// Changes only how the controls look: the screen pointers stay null, and OpenScreen ignores a null
// screen until AttachScreens has run.
void TFormMain::ExpectScreens() { EnableOpeners(true); }

void TFormMain::EnableOpeners(bool all) {
  const HubScreens& screens = screens_;
  struct Opener {
    QDialog* screen;
    std::initializer_list<QObject*> controls;
  };
  for (const Opener& o :
       {Opener{screens.ent, {ui_->ButtonTouroku, ui_->KT1}},
        Opener{screens.party, {ui_->Button1, ui_->KP1}},
        Opener{screens.figt, {ui_->Button2, ui_->KR1}},
        Opener{screens.skillup, {ui_->Button3, ui_->KK1}},
        Opener{screens.bgm, {ui_->Button4, ui_->K1}}, Opener{screens.chk, {ui_->hon1}},
        Opener{screens.addf, {ui_->KS1}}, Opener{screens.version, {ui_->About1}}}) {
    // QPushButton and QAction share only QObject as a base, which has no setEnabled; both have an
    // "enabled" property, so it is set by name. A misspelt name would still build and merely add
    // an unused dynamic property.
    for (QObject* control : o.controls) control->setProperty("enabled", all || o.screen != nullptr);
  }
  // These three do not follow all: each needs a room already made or a factory that can make it.
  ui_->KS2->setEnabled(strategy_ != nullptr || bool(screens.make_strategy));
  ui_->Records1->setEnabled(records_ != nullptr || bool(screens.make_records));
  ui_->League1->setEnabled(league_ != nullptr || bool(screens.make_league));
  // A disabled button cannot take the focus; once registration can be opened it takes it, so
  // that a stray Space at start-up never presses "ゲーム終了".
  if (ui_->ButtonTouroku->isEnabled()) ui_->ButtonTouroku->setFocus();
}

// Does nothing for a missing screen or one already showing, so the same dialog is never run twice
// at once. Otherwise it returns only when the player closes the screen. For example, a 500 x 300
// dialog on an available area of 1920 x 1040 at 0,0 goes to 959 - 249 = 710 across and 519 - 149 =
// 370 down.
void TFormMain::OpenScreen(QDialog* screen) {
  if (!screen || screen->isVisible()) return;
  // Centred on the screen every time, not wherever the last showing left it.
  if (QScreen* display = QGuiApplication::primaryScreen())
    screen->move(display->availableGeometry().center() - screen->rect().center());
  screen->exec();
}

void TFormMain::ButtonTourokuClick() { OpenScreen(screens_.ent); }
void TFormMain::Button1Click() { OpenScreen(screens_.party); }
void TFormMain::Button2Click() { OpenScreen(screens_.figt); }
void TFormMain::Button3Click() { OpenScreen(screens_.skillup); }
void TFormMain::Button4Click() { OpenScreen(screens_.bgm); }
void TFormMain::hon1Click() { OpenScreen(screens_.chk); }
void TFormMain::KS1Click() { OpenScreen(screens_.addf); }
void TFormMain::About1Click() { OpenScreen(screens_.version); }

// The room made at the first click is kept and shown again later. Should the factory give null,
// nothing opens and the next click tries again.
void TFormMain::KS2Click() {
  if (!strategy_ && screens_.make_strategy) strategy_ = screens_.make_strategy();
  OpenScreen(strategy_);
}

void TFormMain::Records1Click() {
  if (!records_ && screens_.make_records) records_ = screens_.make_records();
  OpenScreen(records_);
}

void TFormMain::League1Click() {
  if (!league_ && screens_.make_league) league_ = screens_.make_league();
  OpenScreen(league_);
}

// The question comes before the factory, so a player who declines does not cause the league room
// to be built. Only the first file challenges: of three received parties, the other two are just
// copied.
void TFormMain::OfferHillChallenge(const std::vector<std::string>& party_files) {
  if (party_files.empty() || !(league_ || screens_.make_league)) return;
  if (!box_.Ask("受け取ったパーティでヒルに挑戦しますか？"_sj, "リーグ戦"_sj)) return;
  if (!league_) league_ = screens_.make_league();
  auto* league = qobject_cast<TFormLeague*>(league_);
  if (!league || league->isVisible()) return;
  // Must come before OpenScreen, which does not return until the room is closed.
  league->ChallengeWith(party_files.front());
  OpenScreen(league);
}

// Returns the same dialog at every call, which lets the import handler run it and then read the
// selection from it.
QFileDialog* TFormMain::OpenDialog1() {
  if (!open_dialog_) {
    open_dialog_ = MakeFileDialog(this, QStringLiteral("OpenDialog1"), QString(),
                                  state_.program_dir, CsvFilter(), FileDialogUse::kOpen);
  }
  return open_dialog_;
}

QFileDialog* TFormMain::SaveDialog1() {
  if (!save_dialog_) {
    // A name typed without extension would be a file the load dialog's "*.CSV" never shows.
    save_dialog_ =
        MakeFileDialog(this, QStringLiteral("SaveDialog1"), QString(), state_.program_dir,
                       CsvFilter(), FileDialogUse::kSave, QStringLiteral("CSV"));
    // The export appends a block to an existing file, so choosing one replaces nothing.
    save_dialog_->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return save_dialog_;
}

// A cancelled dialog or an empty selection ends here, before anything is exported.
void TFormMain::KCSVS1Click() {
  if (SaveDialog1()->exec() != QDialog::Accepted || SaveDialog1()->selectedFiles().isEmpty())
    return;
  // The path goes on as the bytes the file system uses, not as a QString.
  std::string path = QFile::encodeName(SaveDialog1()->selectedFiles().first()).toStdString();
  torvo::ExportRosterCsv(state_, path, box_);
}

void TFormMain::KCSVL1Click() {
  if (OpenDialog1()->exec() != QDialog::Accepted || OpenDialog1()->selectedFiles().isEmpty())
    return;
  std::string path = QFile::encodeName(OpenDialog1()->selectedFiles().first()).toStdString();
  torvo::RunCsvImport(state_, path, box_);
}

void TFormMain::Contents1Click() {
  ShowHelpPage(this, torvo::ShippedFilePath(torvo::FoldersOf(state_), kHelpIndexPage),
               state_.program_dir);
}
void TFormMain::Tutorial1Click() {
  ShowHelpPage(this, torvo::ShippedFilePath(torvo::FoldersOf(state_), kHelpHowToPage),
               state_.program_dir);
}

void TFormMain::OpenGameFolder1Click() {
  const QString folder = QString::fromStdString(state_.program_dir);
  // fromLocalFile escapes the path, so a '#' or '%' in the folder's name stays part of it. When no
  // file manager opens, the message shows the path so that the player can go there by hand.
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return;
  ShowMessage(
      QStringLiteral(u"ファイルマネージャーでゲームフォルダを開けませんでした\n%1").arg(folder),
      QStringLiteral(u"ゲームフォルダ"), torvo::BoxIcon::kInformation);
}

// A second double click changes nothing more: the same value is set and the old colour is no
// longer there to replace.
void TFormMain::Panel2DblClick() {
  state_.start_seconds = -7200;
  // A new style sheet would take the lettering from the application's font instead of the
  // hub's: the banner keeps the font it has and changes only its colour.
  const QFont lettering = ui_->Panel2->font();
  ui_->Panel2->setStyleSheet(ui_->Panel2->styleSheet().replace("#0000ff", "#000080"));
  ui_->Panel2->setFont(lettering);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Panel2 && event->type() == QEvent::MouseButtonDblClick) {
    Panel2DblClick();
    // True ends the event here; the banner itself does not see the double click. All other events
    // go on as usual.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Qt delivers a drop only after the drag was accepted, so a drag refused here never reaches
// dropEvent.
void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  if (CarriesReceivableFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// The paths are read out now and held by the lambda, because the event and its mime data do not
// outlast this call. With the hub as the timer's context, nothing runs if the hub is gone by then.
void TFormMain::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // The questions and messages come after the drop has ended, not inside the drag's own loop.
  QTimer::singleShot(0, this,
                     [this, paths = DroppedFilePaths(event->mimeData())] { ReceiveNow(paths); });
}

// receiving_ stays set through the copying, the questions and the league room if it opens, since
// OpenScreen blocks; files opened meanwhile wait until that room closes. If B and C are handed
// over while A is asked about, they are received together afterwards. When nothing was copied, the
// opponent list stays as it is and no challenge is offered.
void TFormMain::ReceiveNow(const std::vector<std::string>& paths) {
  auto* arena = qobject_cast<TFormFigt*>(screens_.figt);
  receiving_ = true;
  std::vector<std::string> party_files;
  const int copied = torvo::ReceiveFiles(state_, box_, paths, &party_files);
  if (copied > 0 && arena) arena->ReloadOpponentChoice();
  if (copied > 0) OfferHillChallenge(party_files);
  receiving_ = false;
  // Files opened while these were asked about come next, one set at a time.
  if (!waiting_files_.empty() && !(arena && arena->match_running())) {
    // The waiting files move to a local list because the nested call holds a reference to its
    // paths, while waiting_files_ may grow during its questions.
    std::vector<std::string> next;
    next.swap(waiting_files_);
    ReceiveNow(next);
  }
}

// Files that must wait are added at the end, keeping their order of arrival. They are taken up by
// the end of the running ReceiveNow or, after a match, by the handler of matchEnded.
void TFormMain::ReceiveOpenedFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  auto* arena = qobject_cast<TFormFigt*>(screens_.figt);
  if (receiving_ || (arena && arena->match_running())) {
    waiting_files_.insert(waiting_files_.end(), paths.begin(), paths.end());
    return;
  }
  ReceiveNow(paths);
}
