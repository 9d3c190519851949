#include "app/game_app.h"

#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QMessageBox>
#include <exception>

#include "ui/fonts_qt.h"
#include "ui/gui_poster_qt.h"
#include "state/game_folder.h"

namespace {

// The game folder is the folder of the executable; read from /proc so that it is known before
// the application object exists (the font aliases must be loaded first).
std::string ExecutablePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0;
}

}  // namespace

std::unique_ptr<GameApp> BuildGame(const std::string& game_dir) {
  auto game = std::make_unique<GameApp>();
  game->state.program_dir = game_dir;
  game->hub = std::make_unique<TFormMain>(game->state, game->box, game->clock);
  game->ent = std::make_unique<TFormEnt>(game->state, game->box, game->hub.get());
  game->party = std::make_unique<TFormParty>(game->state, game->box, game->hub.get());
  // The player's notifications are events of the application object, which outlives it.
  game->player = std::make_unique<torvo::FluidPlayer>(GuiThreadPoster(QCoreApplication::instance()));
  game->music = std::make_unique<torvo::BackgroundMusic>(game->state, *game->player, game->box);
  game->bgm = std::make_unique<TFormBGM>(game->state, *game->music, game->hub.get());
  game->figt = std::make_unique<TFormFigt>(game->state, game->box, game->clock, *game->music,
                                           game->hub.get());
  game->skillup =
      std::make_unique<TFormSkillup>(game->state, game->box, *game->music, game->hub.get());
  game->version = std::make_unique<TFormVersion>(game_dir, game->hub.get());
  HubScreens screens;
  screens.ent = game->ent.get();
  screens.party = game->party.get();
  screens.bgm = game->bgm.get();
  screens.figt = game->figt.get();
  screens.skillup = game->skillup.get();
  screens.version = game->version.get();
  game->hub->AttachScreens(screens);
  return game;
}

int RunGame(int argc, char** argv) {
  torvo::GameState probe;
  torvo::SetProgramDir(probe, ExecutablePath(argv[0]));
  LoadFontAliases(probe.program_dir);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setApplicationVersion(QStringLiteral(TORVO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.torvo.Torvo"));
  QApplication::setWindowIcon(QIcon(QString::fromStdString(probe.program_dir + "torvo-64.png")));
  InstallFontSubstitutions();
  try {
    std::unique_ptr<GameApp> game = BuildGame(probe.program_dir);
    game->hub->move(QGuiApplication::primaryScreen()->availableGeometry().center() -
                    game->hub->rect().center());
    game->hub->show();
    TellWhyThereIsNoMusic(*game->music, game->hub.get());
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle), QString::fromUtf8(e.what()));
    return 0;
  }
}
