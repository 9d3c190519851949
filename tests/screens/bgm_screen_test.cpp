// TFormBGM driven through its widgets over a recording player, and opened from the hub.
#include "music/bgm_screen.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/game_app.h"
#include "core/music_fake_player.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"

using Calls = std::vector<std::string>;

namespace {

// The tests build a Screen, which puts a TFormBGM over BackgroundMusic and a fake player, and then
// work its list and buttons. What happened is read from the calls the player recorded, from
// bgm_index in the state, and from the copy of that index in the roster file, which SavedBgmIndex
// fetches. A title chosen while another plays is started only by player.Deliver(), so that must
// run before played is read; from silence it starts at once. The last test builds the whole game
// and opens the screen through the hub.
int SavedBgmIndex(const screen_test::GameFolder& folder) {
  QByteArray bytes = folder.Read(QString::fromLatin1(torvo::kRosterFileName));
  // A file too short to hold the index gives -999, a number no test expects, so a failed save
  // cannot pass for -1, the value saved for no music.
  if (bytes.size() < 2902) return -999;
  // Low byte first. The cast to int16_t brings the sign back: FF FF joins to 65535 and becomes -1,
  // while 04 00 stays 4.
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2900]) |
                                   static_cast<unsigned char>(bytes[2901]) << 8);
}

// A music screen over a copy of the game folder with the shipped music.
struct Screen {
  explicit Screen(int bgm_index, torvo::OpenResult open = torvo::OpenResult::kOpened) {
    state.program_dir = folder.dir();
    torvo::InitGameState(state);
    // The index and fail_all must be set before the form is made, because making the form already
    // opens and plays the remembered title.
    state.bgm_index = bgm_index;
    player.fail_all = open;
    form = std::make_unique<TFormBGM>(state, music, nullptr);
    list = form->findChild<QListWidget*>("ListBox1");
    choose = form->findChild<QPushButton*>("BitBtn_BGM_sel");
  }
  screen_test::GameFolder folder;
  torvo::GameState state;
  torvo_test::FakePlayer player;
  screen_test::RecordingBox box;
  // Built from the three members above it, so it has to stay below them; the form comes later
  // still and is destroyed before the music it uses.
  torvo::BackgroundMusic music{state, player, box};
  std::unique_ptr<TFormBGM> form;
  QListWidget* list = nullptr;
  QPushButton* choose = nullptr;
};

}  // namespace

class BgmScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ListsTheShippedTitlesAndPlaysTheRememberedOne() {
    Screen s(2);
    QCOMPARE(s.form->windowTitle(), QStringLiteral(u"ＫＱＴ放送局　－ＢＧＭの選択－"));
    QStringList titles;
    for (int i = 0; i < s.list->count(); ++i) titles << s.list->item(i)->text();
    QCOMPARE(titles, (QStringList{u"旅立ちの朝"_qs, u"酒場の陽気な夜"_qs, u"静かな湖畔"_qs,
                                  u"風の吹く丘"_qs, u"都会の夕暮れ"_qs, u"闇の迷宮"_qs,
                                  u"栄光の凱旋"_qs, u"疾風のロック"_qs}));
    QCOMPARE(s.list->currentRow(), 2);
    QVERIFY(s.choose->isEnabled());
    // bgm_index counts from 0 and the file names from 1, so index 2 opens TORVO_M3.MID.
    QCOMPARE(s.player.calls, (Calls{"close", "open TORVO_M3.MID", "rewind", "play"}));
  }

  void ChoosingByButtonOrDoubleClickSwitchesAndSaves() {
    Screen s(0);
    // Drops the calls made while the form was built, leaving only those of the switch to compare.
    s.player.calls.clear();
    s.list->setCurrentRow(4);
    s.choose->click();
    // The old title is stopped and closed before the new one is opened, and there is no play yet:
    // that waits for the delivery below.
    QCOMPARE(s.player.calls, (Calls{"stop", "close", "open TORVO_M5.MID"}));
    s.player.Deliver();
    QCOMPARE(s.player.played.back(), std::string("TORVO_M5.MID"));
    QCOMPARE(SavedBgmIndex(s.folder), 4);

    s.form->show();
    // The item's rectangle and the mouse events below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
    QRect item = s.list->visualItemRect(s.list->item(1));
    QTest::mouseClick(s.list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTest::mouseDClick(s.list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    s.player.Deliver();
    QCOMPARE(s.player.played.back(), std::string("TORVO_M2.MID"));
    QCOMPARE(s.state.bgm_index, 1);
    QCOMPARE(SavedBgmIndex(s.folder), 1);
  }

  void NoMusicStopsAndClosingLeavesTheMusicAlone() {
    Screen s(0);
    s.form->show();
    s.form->findChild<QPushButton*>("BitBtn2")->click();
    // The first four calls come from building the form, the last two from the button.
    QCOMPARE(s.player.calls,
             (Calls{"close", "open TORVO_M1.MID", "rewind", "play", "stop", "close"}));
    QCOMPARE(SavedBgmIndex(s.folder), -1);
    // A delivery that comes after the stop must not start the music again.
    s.player.Deliver();
    QVERIFY(!s.player.playing);

    // Music has to be playing again before the close, or the checks below would prove nothing.
    s.list->setCurrentRow(0);
    s.choose->click();
    s.player.calls.clear();
    s.form->findChild<QPushButton*>("BitBtn1")->click();
    QVERIFY(!s.form->isVisible());
    QVERIFY(s.player.calls.empty());
    QVERIFY(s.player.playing);
  }

  void WithoutASoundDeviceTheListIsEmptyAndADoubleClickRecordsNoMusic() {
    Screen s(3, torvo::OpenResult::kNoDevice);
    QCOMPARE(s.list->count(), 0);
    QVERIFY(!s.choose->isEnabled());
    QCOMPARE(s.state.bgm_index, 3);  // kept for a machine that can play it
    QVERIFY(s.box.shown.empty());
    const QString reason =
        QStringLiteral(u"音を出せる装置が見つからないので、ＢＧＭなしで遊びます。");
    QCOMPARE(s.form->findChild<QLabel*>("Label_status")->text(), reason);
    s.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
    // The list has no rows, so the point hits no item; the double click still replaces the
    // remembered 3 with -1 in the file.
    QTest::mouseDClick(s.list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(SavedBgmIndex(s.folder), -1);

    // The game says why in a box that waits for nobody, once for this game folder: every later
    // start says it only on the music screen's status line.
    QWidget parent;
    TellWhyThereIsNoMusic(s.state.program_dir, s.music, &parent);
    auto* notice = parent.findChild<QMessageBox*>("NoMusicNotice");
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    QCOMPARE(notice->text(), reason);
    QCOMPARE(notice->windowTitle(), QStringLiteral(u"ＢＧＭの演奏"));
    notice->close();
    // A fresh parent has no children, so a notice found under it could only come from the second
    // call.
    QWidget next_start;
    TellWhyThereIsNoMusic(s.state.program_dir, s.music, &next_start);
    QVERIFY(!next_start.findChild<QMessageBox*>("NoMusicNotice"));
  }

  // "ＢＧＭは不要" was undone by every restart: the first title played again.
  void NoMusicChosenStaysSilentAfterARestart() {
    Screen s(-1);
    QCOMPARE(s.list->count(), 8);
    QVERIFY(s.list->selectedItems().isEmpty());
    // With -1 remembered the player is not touched at all, not even to open a file, though the
    // eight titles are listed and can be chosen.
    QVERIFY(s.player.calls.empty());
    QCOMPARE(s.state.bgm_index, -1);
    QVERIFY(s.choose->isEnabled());
    QCOMPARE(s.form->findChild<QLabel*>("Label_status")->text(), QString());
    s.list->setCurrentRow(4);
    s.choose->click();
    QCOMPARE(s.state.bgm_index, 4);
    QVERIFY(s.player.playing);
  }

  void TheHubOpensTheMusicScreenFromButtonAndMenu() {
    screen_test::GameFolder folder;
    screen_test::WriteOpponentParty(folder);
    // Has to be arranged before BuildGame, which shows the box while it runs.
    screen_test::AnswerNextMessageBox(QMessageBox::Ok);  // a fresh roster
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QVERIFY(game->bgm);
    auto* button = game->hub->findChild<QPushButton*>("Button4");
    auto* action = game->hub->findChild<QAction*>("K1");
    QVERIFY(button->isEnabled());
    QVERIFY(action->isEnabled());
    for (int way = 0; way < 2; ++way) {
      bool seen = false;
      // Queued before the click, because the click does not return while the screen is open. The
      // timer fires inside the screen's own event loop, notes that it is visible and closes it.
      QTimer::singleShot(0, [&] {
        seen = game->bgm->isVisible();
        game->bgm->findChild<QPushButton*>("BitBtn1")->click();
      });
      if (way == 0)
        button->click();
      else
        action->trigger();
      QVERIFY(seen);
      QVERIFY(!game->bgm->isVisible());
    }
    // Music plays from start-up when a sound device exists; here either way the list and the
    // playing agree, and the fresh roster's first title stays the choice.
    auto* list = game->bgm->findChild<QListWidget*>("ListBox1");
    QCOMPARE(list->count() > 0, game->music->music_playing());
    QCOMPARE(game->state.bgm_index, 0);
  }
};

TORVO_SCREEN_TEST_MAIN(BgmScreenTest)
#include "bgm_screen_test.moc"
