// Every screen the hub opens, as the hub opens it, for tests that visit them all: the button or
// menu item that opens each, the button that closes it, the help page it declares; and a game
// with a match record, so that the records screen has something to replay.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "screens/screen_test_support.h"

namespace screen_test {

// The records screen's replay view of its first record.
inline void OpenReplayOverRecords(QWidget* records) {
  auto* list = records->findChild<QTreeWidget*>("ListView_records");
  if (list->topLevelItemCount() == 0) qFatal("no record to replay");
  list->setCurrentItem(list->topLevelItem(0));
  records->findChild<QPushButton*>("Button_replay")->click();
}

// A screen as the hub opens it, and the button that closes it.
struct Opened {
  const char* screen;  // class name
  const char* opener;  // hub button or menu item
  const char* back;
  const char* help_page;
  const char* help_anchor;
  // A view over another screen: opens it from that screen, which the opener opens.
  void (*over)(QWidget* screen) = nullptr;
};

inline const Opened kEveryScreen[] = {
    {"TFormEnt", "ButtonTouroku", "BitBtn3", "howto.html", "abilities"},
    {"TFormParty", "Button1", "BitBtn3", "howto.html", "flow"},
    {"TFormFigt", "Button2", "BitBtn1", "howto.html", "match"},
    {"TFormSkillup", "Button3", "BitBtn1", "howto.html", "training"},
    {"TFormBGM", "Button4", "BitBtn1", "howto.html", "bgm"},
    {"TFormChk", "hon1", "BitBtn1", "howto.html", "check"},
    {"TFormAddf", "KS1", "BitBtn2", "howto.html", "attach"},
    {"TFormVersion", "About1", "BitBtn2", "index.html", ""},
    {"TFormStrategy", "KS2", "BitBtn1", "screens.html", "strategy"},
    {"TFormRecords", "Records1", "Button_close", "screens.html", "records"},
    {"TFormLeague", "League1", "BitBtn1", "screens.html", "league"},
    {"TFormReplay", "Records1", "BitBtn1", "screens.html", "replay", OpenReplayOverRecords},
};

// The game built on a fresh folder with an opponent's party file and one match record, its hub
// shown.
struct HubGame {
  GameFolder folder;
  std::unique_ptr<GameApp> game;
  HubGame() {
    WriteOpponentParty(folder);
    AnswerNextMessageBox(QMessageBox::Ok);  // a fresh roster
    game = BuildGame(folder.dir());
    torvo::GameState match = game->state;
    torvo::ReloadOpponents(match);
    FixedClock clock;
    if (torvo::RunMatch(match, {}, clock).record_name.empty()) qFatal("the match wrote no record");
    game->hub->show();
  }
  // Opens the screen from the hub and runs inside(screen) once it is the modal window in front.
  void WhileOpen(const Opened& o, const std::function<void(QWidget*)>& inside) {
    auto in_front = [o](QWidget* below) {
      return [o, below] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != below &&
               QLatin1String(modal->metaObject()->className()) == o.screen;
      };
    };
    const QString what = QString::fromLatin1(o.screen) + " in front";
    if (o.over) {
      WhenReady(
          "the screen the view opens over",
          [] { return QApplication::activeModalWidget() != nullptr; },
          [o, inside, in_front, what] {
            QWidget* below = QApplication::activeModalWidget();
            WhenReady(what, in_front(below),
                      [inside] { inside(QApplication::activeModalWidget()); });
            o.over(below);
            static_cast<QDialog*>(below)->reject();
          });
    } else {
      WhenReady(what, in_front(nullptr), [inside] { inside(QApplication::activeModalWidget()); });
    }
    if (auto* button = game->hub->findChild<QPushButton*>(o.opener))
      button->click();
    else
      game->hub->findChild<QAction*>(o.opener)->trigger();
  }
};

}  // namespace screen_test
