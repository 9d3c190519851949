#include "app/game_app.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/command_line.h"
#include "app/game_instance.h"
#include "arena/opponent_list.h"
#include "files/game_folders.h"
#include "files/start_up.h"
#include "state/party_shelf.h"
#include "ui/accessible_qt.h"
#include "ui/folder_watch_qt.h"
#include "ui/fonts_qt.h"
#include "ui/gui_poster_qt.h"
#include "ui/keyboard_habits_qt.h"
#include "ui/translations_qt.h"

namespace {

// The game folder follows from the folder of the executable; read from /proc so that it is known
// before the application object exists (the font aliases must be loaded first).
std::string ExecutablePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0;
}

}  // namespace

std::unique_ptr<GameApp> BuildHub(const std::string& game_dir, const std::string& shipped_dir) {
  auto game = std::make_unique<GameApp>();
  game->state.program_dir = game_dir;
  game->state.shipped_dir = shipped_dir;
  // Every screen's list of the folder's parties reads a party file once.
  game->state.party_shelf = std::make_shared<torvo::PartyShelf>();
  game->hub = std::make_unique<TFormMain>(game->state, game->box, game->clock);
  PressFocusedButtonsWithEnter();
  OpenHelpWithF1(game->hub.get(), torvo::FoldersOf(game->state));
  return game;
}

void BuildScreens(GameApp& game) {
  QWidget* hub = game.hub.get();
  game.ent = new TFormEnt(game.state, game.box, hub);
  game.party = new TFormParty(game.state, game.box, hub);
  // The player's notifications are events of the application object, which outlives it.
  game.player = std::make_unique<torvo::FluidPlayer>(GuiThreadPoster(QCoreApplication::instance()));
  game.music = std::make_unique<torvo::BackgroundMusic>(game.state, *game.player, game.box);
  game.bgm = new TFormBGM(game.state, *game.music, hub);
  game.figt = new TFormFigt(game.state, game.box, game.clock, *game.music, hub);
  game.skillup = new TFormSkillup(game.state, game.box, *game.music, hub);
  game.chk = new TFormChk(game.state, hub);
  game.addf = new TFormAddf(game.state, game.box, hub);
  game.version =
      new TFormVersion(torvo::ShippedFolder(torvo::FoldersOf(game.state), "torvo-32.png"), hub);
  HubScreens screens;
  screens.ent = game.ent;
  screens.party = game.party;
  screens.bgm = game.bgm;
  screens.figt = game.figt;
  screens.skillup = game.skillup;
  screens.chk = game.chk;
  screens.addf = game.addf;
  screens.version = game.version;
  screens.make_strategy = [app = &game, hub]() -> QDialog* {
    app->strategy = new TFormStrategy(app->state, app->box, hub);
    return app->strategy;
  };
  // "再生" opens the chosen record in its replay, on the arena's own view, over the records
  // screen, where the player picks a speed and starts it.
  screens.make_records = [app = &game, hub]() -> QDialog* {
    auto replay = [app](const torvo::MatchRecord& record) {
      TFormReplay view(record, app->records);
      view.exec();
    };
    app->records = new TFormRecords(app->state, app->box, replay, hub);
    return app->records;
  };
  screens.make_league = [app = &game, hub]() -> QDialog* {
    app->league = new TFormLeague(app->state, app->box, hub);
    return app->league;
  };
  game.hub->AttachScreens(screens);

  const QString folder = QFile::decodeName(QByteArray::fromStdString(game.state.program_dir));
  auto* party_files = new FolderWatch(folder, {QStringLiteral("*.PFD")}, hub);
  QObject::connect(party_files, &FolderWatch::Changed, game.figt, &TFormFigt::OpponentFilesChanged);
  QObject::connect(party_files, &FolderWatch::Changed, hub, [app = &game] {
    if (app->strategy) app->strategy->OpponentFilesChanged();
  });
  auto* sheet_files = new FolderWatch(folder, {QStringLiteral("*.TXT")}, hub);
  QObject::connect(sheet_files, &FolderWatch::Changed, game.chk, &TFormChk::SheetFilesChanged);
}

std::unique_ptr<GameApp> BuildGame(const std::string& game_dir, const std::string& shipped_dir) {
  std::unique_ptr<GameApp> game = BuildHub(game_dir, shipped_dir);
  BuildScreens(*game);
  return game;
}

std::unique_ptr<GameApp> StartGame(const std::string& game_dir,
                                   const std::function<void()>& painted,
                                   const std::string& shipped_dir) {
  std::unique_ptr<GameApp> game = BuildHub(game_dir, shipped_dir);
  // The arena says so at its making when no party file reads; looked for without touching the
  // state, so that the screens made before the arena see the state they always saw.
  const bool screens_first = !torvo::AnyOpponent(game->state);
  if (screens_first)
    BuildScreens(*game);
  else
    game->hub->ExpectScreens();  // its first picture is the hub as it will be once they exist

  TFormMain& hub = *game->hub;
  if (QScreen* display = QGuiApplication::primaryScreen())
    hub.move(display->availableGeometry().center() - hub.rect().center());
  hub.show();
  // Input waits in its queue until every screen exists.
  QElapsedTimer waited;
  waited.start();
  while (hub.windowHandle() && !hub.windowHandle()->isExposed() && waited.elapsed() < 1000)
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
  hub.repaint();
  if (painted) painted();
  if (!screens_first) BuildScreens(*game);
  return game;
}

void RaiseGame(GameApp& game) {
  TFormMain& hub = *game.hub;
  if (hub.isMinimized()) hub.setWindowState(hub.windowState() & ~Qt::WindowMinimized);
  hub.show();
  hub.raise();
  hub.activateWindow();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != &hub) {
    modal->raise();
    modal->activateWindow();
  }
}

bool GameApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    QMessageBox::critical(activeWindow(), QString::fromLatin1(kApplicationTitle),
                          QString::fromUtf8(e.what()));
    return false;
  }
}

void SetUpApplication(const torvo::GameFolders& folders) {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setApplicationVersion(QStringLiteral(TORVO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.torvo.Torvo"));
  QApplication::setWindowIcon(
      QIcon(QString::fromStdString(torvo::ShippedFilePath(folders, "torvo-64.png"))));
  InstallFontSubstitutions();
  InstallJapaneseQtTexts();
  InstallAccessibleKinds();
  MakeFocusClearlyVisible();
}

GameLaunch::GameLaunch(const torvo::GameFolders& folders, std::vector<std::string> files,
                       const std::function<void()>& painted)
    : lock_(folders.game_dir), waiting_(std::move(files)) {
  PrivateFolder sockets = PrivateFolder::ForThisUser();
  const QString socket = InstanceSocketName(folders.game_dir);
  if (lock_.state() == torvo::GameFolderLock::State::kTaken) {
    // The folder is held, so this start ends whether or not its files could be handed over.
    if (!sockets.usable()) {
      outcome_ = Outcome::kRefused;
      why_ = QStringLiteral(
                 u"このゲームフォルダのゲームがもう動いていますが、ファイルを渡す場所が"
                 u"使えないため、渡せません\n") +
             sockets.problem();
      return;
    }
    switch (HandOverToRunningCopy(sockets.PathOf(socket), waiting_)) {
      case HandOver::kDelivered:
        outcome_ = Outcome::kHandedOver;
        return;
      case HandOver::kAnotherUser:
        outcome_ = Outcome::kRefused;
        why_ = QStringLiteral(
            u"このゲームフォルダで動いているゲームは別のユーザーのものです。"
            u"ファイルは渡していません");
        return;
      case HandOver::kNoAnswer:
        outcome_ = Outcome::kNoAnswer;
        why_ = QStringLiteral(u"このゲームフォルダのゲームがもう動いていますが、応答がありません");
        return;
    }
  }
  // Files handed over while the screens are still being made (a start-up message may wait for the
  // player) are received with the command line's once the game is up.
  QObject::connect(&server_, &InstanceServer::FilesOpened,
                   [this](const std::vector<std::string>& paths) {
                     if (!game_) {
                       waiting_.insert(waiting_.end(), paths.begin(), paths.end());
                       return;
                     }
                     RaiseGame(*game_);
                     game_->hub->ReceiveOpenedFiles(paths);
                   });
  // Only the copy that holds the folder removes what writes cut short left there: another copy's
  // write under way looks the same.
  if (lock_.state() == torvo::GameFolderLock::State::kHeld) {
    torvo::ClearCutWrites(folders.game_dir);
    // Without its socket the game still runs; only later starts cannot hand it their files.
    if (!server_.Listen(std::move(sockets), socket))
      std::fprintf(stderr, "torvo: %s\n",
                   QStringLiteral(u"ファイルを受け取る口を開けません: %1")
                       .arg(server_.error())
                       .toUtf8()
                       .constData());
  }
  game_ = StartGame(folders.game_dir, painted, folders.shipped_dir);
  QTimer::singleShot(0, game_->hub.get(), [this] {
    std::vector<std::string> paths;
    paths.swap(waiting_);
    game_->hub->ReceiveOpenedFiles(paths);
  });
}

int RunGame(int argc, char** argv) {
  // The help and the version need no display and touch no folder.
  QStringList line;
  for (int i = 0; i < argc; ++i) line << QString::fromLocal8Bit(argv[i]);
  const GameOptions asked = ReadGameOptions(line);
  if (asked.request == GameOptions::Request::kHelp ||
      asked.request == GameOptions::Request::kVersion) {
    const std::string text =
        asked.request == GameOptions::Request::kHelp ? GameHelpText() : GameVersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  const torvo::GameFolders folders =
      torvo::ChooseGameFolders(torvo::ExecutableFolder(ExecutablePath(argv[0])));
  LoadFontAliases(torvo::ShippedFolder(folders, "fonts.conf"));

  GameApplication app(argc, argv);
  SetUpApplication(folders);
  // Qt has taken its own options off the line: what is left and looks like an option is unknown.
  const GameOptions left = ReadGameOptions(QCoreApplication::arguments());
  if (left.request == GameOptions::Request::kUnknownOption) {
    const std::string text = UnknownOptionText(left.unknown);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  }
  const std::vector<std::string> files = FileArguments(QCoreApplication::arguments());

  try {
    GameLaunch launch(folders, files);
    if (launch.outcome() == GameLaunch::Outcome::kHandedOver) return 0;
    if (launch.outcome() != GameLaunch::Outcome::kPlaying) {
      std::fprintf(stderr, "torvo: %s\n", launch.why().toUtf8().constData());
      QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle), launch.why());
      return 1;
    }
    TellWhyThereIsNoMusic(launch.game().state.program_dir, *launch.game().music,
                          launch.game().hub.get());
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle),
                          QString::fromUtf8(e.what()));
    return 1;
  }
}
