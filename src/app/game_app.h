// Start-up: the application object, the screens made in their fixed order, the message loop.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_instance.h"
#include "app/hub_screen.h"
#include "app/version_screen.h"
#include "arena/arena_screen.h"
#include "arena/replay_screen.h"
#include "attachment/attachment_screen.h"
#include "audio/fluid_player.h"
#include "certificate/check_screen.h"
#include "files/game_folders.h"
#include "league/league_screen.h"
#include "music/background_music.h"
#include "music/bgm_screen.h"
#include "party/party_screen.h"
#include "records/records_screen.h"
#include "registry/registry_screen.h"
#include "state/clock.h"
#include "state/game_state.h"
#include "strategy/strategy_screen.h"
#include "training/training_screen.h"
#include "ui/qt_box.h"

// Everything that lives from start-up to the end of the program. The hub owns every other screen
// (each is its Qt child); the pointers here only reach them. The music and its player are declared
// before the hub, so the screens that switch music go first.
struct GameApp {
  torvo::GameState state;
  QtBox box;
  torvo::SystemClock clock;
  // The background music: other screens switch it through music->PlayMusic (see
  // music/play_music.h, which also holds the switches' rule), taking it as a torvo::MusicSwitch&.
  std::unique_ptr<torvo::FluidPlayer> player;
  std::unique_ptr<torvo::BackgroundMusic> music;
  std::unique_ptr<TFormMain> hub;
  TFormEnt* ent = nullptr;
  TFormParty* party = nullptr;
  TFormBGM* bgm = nullptr;
  TFormFigt* figt = nullptr;
  TFormSkillup* skillup = nullptr;
  TFormChk* chk = nullptr;
  TFormAddf* addf = nullptr;
  TFormVersion* version = nullptr;
  TFormStrategy* strategy = nullptr;  // built when first opened
  TFormRecords* records = nullptr;    // built when first opened
  TFormLeague* league = nullptr;      // built when first opened
};

inline constexpr const char* kApplicationTitle = "Torvo for Win95";

// The game's application object: an exception that escapes a screen's handler is told in a box
// and the game goes on, instead of ending the program.
class GameApplication : public QApplication {
 public:
  GameApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// Makes the screens in their fixed order over the given game folder (ending with '/'), their
// lists following the folder: party files coming or going show at once in the arena's and the
// strategy room's opponent lists, text files in the check screen's. The QApplication must exist.
std::unique_ptr<GameApp> BuildGame(const std::string& game_dir,
                                   const std::string& shipped_dir = std::string());

// BuildGame in two steps: the hub (with the defaults, the roster file and the time base), then the
// screens it opens, in their order, attached to it.
std::unique_ptr<GameApp> BuildHub(const std::string& game_dir,
                                  const std::string& shipped_dir = std::string());
void BuildScreens(GameApp& game);

// Start-up as the player sees it: makes the hub, shows it centred on the screen and paints it,
// calling painted once it is on the screen; then makes the other screens before any input is
// handled, so that no button can open a screen that does not exist yet. When the arena will say at
// its making that it found no party file, every screen is made before the hub shows, so that the
// start-up messages still come before the hub.
std::unique_ptr<GameApp> StartGame(const std::string& game_dir,
                                   const std::function<void()>& painted = {},
                                   const std::string& shipped_dir = std::string());

// Brings the game to the front: the hub, and over it the screen it has open.
void RaiseGame(GameApp& game);

// Titles, icon, font substitutions and Qt's Japanese texts: what the application object gets before
// any screen is made.
void SetUpApplication(const torvo::GameFolders& folders);

// A start over a game folder once the application object exists, as RunGame makes it (and
// startup_bench, so that it measures every step of the real start): the folder's lock; when
// another copy holds it, the files are handed to that copy. Otherwise the temporary files of cut
// writes are cleared, the hand-over socket is opened and the game is started (StartGame, calling
// painted once the hub is on the screen); the given files, and those handed over meanwhile, are
// received once the message loop runs. Lives as long as the game.
class GameLaunch {
 public:
  enum class Outcome {
    kPlaying,     // this copy plays: game() is the game
    kHandedOver,  // another copy holds the folder and took the files
    kNoAnswer,    // another copy holds the folder and did not answer
    kRefused,     // another copy holds the folder; nothing was handed over (why() says why)
  };
  GameLaunch(const torvo::GameFolders& folders, std::vector<std::string> files,
             const std::function<void()>& painted = {});
  GameLaunch(const GameLaunch&) = delete;
  GameLaunch& operator=(const GameLaunch&) = delete;
  Outcome outcome() const { return outcome_; }
  // Why this start does not play, for the player (kNoAnswer, kRefused).
  const QString& why() const { return why_; }
  GameApp& game() { return *game_; }

 private:
  torvo::GameFolderLock lock_;
  std::vector<std::string> waiting_;
  std::unique_ptr<GameApp> game_;
  InstanceServer server_;
  Outcome outcome_ = Outcome::kPlaying;
  QString why_;
};

// The game's whole life: font aliases, application object, the game folder's lock, screens,
// message loop. --help and --version print and end before anything else (command_line.h); an
// option neither the game nor Qt takes ends the start with exit code 2. Files named on the command
// line are received as dropped files are. When another copy already runs over the same game folder,
// the files are handed to it instead (it comes to the front and receives them) and this start ends.
int RunGame(int argc, char** argv);
