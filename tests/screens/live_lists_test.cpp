// The lists of the game folder follow it: files copied in by a file manager or removed show at once
// in the arena's, the strategy room's and the check screen's lists, the choice kept while it is
// there, and not during a match.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/game_app.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "ui/folder_watch_qt.h"
#include "ui/text_qt.h"

using screen_test::GameFolder;

namespace {

// A roster, and party files of the named parties in the game folder.
void PrepareLiveFolder(const GameFolder& folder, const QList<QPair<QString, QString>>& parties) {
  // Only the arena speed is set by hand; the rest of the roster stays as InitGameState leaves it,
  // and the file is written from the bytes RosterBytes makes of it.
  torvo::GameState roster;
  torvo::InitGameState(roster);
  roster.arena_speed = 3;
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(roster)));
  // Each pair is the file name first, then the party name stored inside that file; the tests below
  // tell parties apart by the second and add or remove them by the first.
  for (const auto& [file, party] : parties) screen_test::WritePartyFileTo(folder.path(file), party);
}

// An entry's text starts with the party's name and the rest follows after a blank, so what stands
// before the first blank is taken. A party name used in these tests must therefore hold no ASCII
// space itself.
QStringList PartiesListed(QComboBox* combo) {
  QStringList parties;
  for (int i = 0; i < combo->count(); ++i) parties << combo->itemText(i).section(' ', 0, 0);
  return parties;
}

}  // namespace

// Each test works on a temporary game folder of its own and changes real files in it while a
// screen is open. The QTRY macros keep the event loop running until the list has followed; a
// change that must not show is waited for with FolderWatchLooks instead, since there is no signal
// to wait for. One test builds its two screens by hand and tells them of the changes itself.
class LiveListsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Counts the Changed signals of one watch on *.PFD. The count runs through the whole test: 0
  // after foreign files, 1 after a burst of three, 2 after a replacement, 3 after a removal.
  void FolderWatchTellsOnlyOfItsKindsAndOnceForABurst() {
    GameFolder folder;
    FolderWatch watch(QString::fromStdString(folder.dir()), {QStringLiteral("*.PFD")});
    QSignalSpy changed(&watch, &FolderWatch::Changed);
    screen_test::FolderWatchLooks looks({&watch});
    folder.Write("FDATA.DAT", "roster");
    // The name contains .PFD but does not end with it, so the pattern must leave it out.
    folder.Write("X.PFD.tmp-abc123", "a write under way");
    QTRY_VERIFY2(looks.EachHasLooked(), "the watch's look after files of other kinds");
    QCOMPARE(changed.count(), 0);
    // The names differ in the case of their extension. One signal here could come from C.PFD
    // alone; that the other two spellings count as well is shown further down, where replacing
    // a.pfd and removing B.Pfd each add a signal.
    for (const char* name : {"a.pfd", "B.Pfd", "C.PFD"}) folder.Write(name, "party");
    QTRY_COMPARE(changed.count(), 1);
    // A file of another kind makes the watch look once more: a notice the burst still owed would
    // come with that look.
    looks.Restart();
    folder.Write("NOTES.TXT", "not a party");
    QTRY_VERIFY2(looks.EachHasLooked(), "the watch's look after the burst was told");
    QCOMPARE(changed.count(), 1);
    folder.Write("a.pfd", "a longer party");  // replaced: another size
    QTRY_COMPARE(changed.count(), 2);
    QVERIFY(QFile::remove(folder.path("B.Pfd")));
    QTRY_COMPARE(changed.count(), 3);
  }

  // The choice is kept by party, not by position. With 乙の団 chosen at index 1, C.PFD is added, then
  // A.PFD is removed, which moves the chosen entry up, and at last the chosen file itself goes.
  void ArenaListFollowsTheFolderAndKeepsTheChoice() {
    GameFolder folder;
    PrepareLiveFolder(folder, {{"A.PFD", u"甲の団"_qs}, {"B.PFD", u"乙の団"_qs}});
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    TFormFigt& arena = *game->figt;
    arena.show();
    auto* combo = arena.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(PartiesListed(combo), (QStringList{u"甲の団"_qs, u"乙の団"_qs}));
    combo->setCurrentIndex(1);
    // setCurrentIndex does not send activated, the signal of a player's own pick, so the screen's
    // handler is called directly.
    arena.ComboBox1Change();

    // The file is finished outside the watched folder and then copied in, as a file manager would
    // do it.
    QTemporaryDir outside;
    screen_test::WritePartyFileTo(outside.filePath("C.PFD"), u"丙の団"_qs);
    QVERIFY(QFile::copy(outside.filePath("C.PFD"), folder.path("C.PFD")));
    QTRY_COMPARE(combo->count(), 3);
    QVERIFY(PartiesListed(combo).contains(u"丙の団"_qs));
    QCOMPARE(combo->currentText().section(' ', 0, 0), u"乙の団"_qs);
    QCOMPARE(FromField(game->state.opponent_party_name), u"乙の団"_qs);

    QVERIFY(QFile::remove(folder.path("A.PFD")));
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText().section(' ', 0, 0), u"乙の団"_qs);
    // The chosen party gone: the first one listed is chosen and loaded.
    QVERIFY(QFile::remove(folder.path("B.PFD")));
    // Only the count is waited for. The index and the loaded party are compared right after it, so
    // the rebuild that shortens the list must also choose and load the party left over.
    QTRY_COMPARE(combo->count(), 1);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(FromField(game->state.opponent_party_name), u"丙の団"_qs);
    arena.hide();
  }

  void ArenaListWaitsForTheMatchToEnd() {
    GameFolder folder;
    PrepareLiveFolder(folder, {{"A.PFD", u"甲の団"_qs}});
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    TFormFigt& arena = *game->figt;
    arena.show();
    auto* combo = arena.findChild<QComboBox*>("ComboBox1");
    QTemporaryDir outside;
    screen_test::WritePartyFileTo(outside.filePath("B.PFD"), u"乙の団"_qs);
    // Stays -1 if the step inside the match is not reached, which the comparison with 1 below then
    // reports.
    int listed_during = -1;
    // ">>" counts from the match's first line.
    screen_test::WhenReady(
        "the match under way",
        [&] {
          return arena.match_running() &&
                 !arena.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty();
        },
        [&] {
          // Both of the game's folder watches look at the copy; the party files' one tells.
          screen_test::FolderWatchLooks looks(
              game->hub->findChildren<FolderWatch*>(Qt::FindDirectChildrenOnly));
          QFile::copy(outside.filePath("B.PFD"), folder.path("B.PFD"));
          QTRY_VERIFY2(looks.EachHasLooked(), "the game's looks at the folder during the match");
          // Read after the watches have looked and before the match is hurried on: the new file
          // was there to be seen, yet the list must still hold its single entry.
          listed_during = combo->count();
          arena.findChild<QPushButton*>("Button_ff")->click();
        });
    // The match's own messages (the member trade, a restored attachment) are answered "No".
    QTimer answer;
    // A message box runs its own event loop inside the click on BitBtn2; a repeating timer still
    // fires there, so each box is answered within about 20 ms.
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    answer.start(20);
    // The click comes back only when the match is over, so the step to take during the match and
    // the answering timer have to be set up before it.
    arena.findChild<QPushButton*>("BitBtn2")->click();
    QCOMPARE(listed_during, 1);
    // The change held back during the match is now taken up: one entry becomes two, and the choice
    // stays.
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText().section(' ', 0, 0), u"甲の団"_qs);
    arena.hide();
  }

  // The room is modal, so trigger() does not return while it is open. What happens inside is
  // therefore arranged beforehand with WhenReady, and its results are kept in the variables above
  // and compared after the room has closed.
  void StrategyRoomListFollowsTheFolder() {
    GameFolder folder;
    PrepareLiveFolder(folder, {{"A.PFD", u"甲の団"_qs}, {"B.PFD", u"乙の団"_qs}});
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QStringList first, added, removed;
    QString chosen_after;
    screen_test::WhenReady(
        "the strategy room in front", [] { return QApplication::activeModalWidget() != nullptr; },
        [&] {
          QWidget* room = QApplication::activeModalWidget();
          auto* combo = room->findChild<QComboBox*>("ComboBox_opponent");
          first = PartiesListed(combo);
          combo->setCurrentIndex(1);
          Q_EMIT combo->activated(1);
          screen_test::WritePartyFileTo(folder.path("C.PFD"), u"丙の団"_qs);
          QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 3, 5000);
          added = PartiesListed(combo);
          chosen_after = combo->currentText().section(' ', 0, 0);
          QFile::remove(folder.path("A.PFD"));
          QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 2, 5000);
          removed = PartiesListed(combo);
          // Checks the choice a second time, after A.PFD has gone. A changed choice empties the
          // string, so the one comparison after the room has closed covers both rebuilds.
          if (combo->currentText().section(' ', 0, 0) != chosen_after) chosen_after.clear();
          room->findChild<QPushButton*>("BitBtn1")->click();
        });
    game->hub->findChild<QAction*>("KS2")->trigger();
    QCOMPARE(first, (QStringList{u"甲の団"_qs, u"乙の団"_qs}));
    QCOMPARE(added.size(), 3);
    QVERIFY(added.contains(u"丙の団"_qs));
    QCOMPARE(chosen_after, u"乙の団"_qs);
    QCOMPARE(removed.size(), 2);
    QVERIFY(!removed.contains(u"甲の団"_qs));
  }

  // The arena and the strategy room keep their choice by one rule (KeptOpponent): over the same
  // folder, with the same party chosen, both choose the same entry after every rebuild of the
  // list and load the same party.
  void ArenaAndStrategyRoomKeepTheSameOpponent() {
    GameFolder folder;
    PrepareLiveFolder(folder, {{"A.PFD", u"甲の団"_qs}, {"B.PFD", u"乙の団"_qs}});
    torvo::GameState state;
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(5);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    screen_test::RecordingBox box;
    screen_test::FixedClock clock;
    screen_test::RecordingMusic music;
    // The two screens are built directly rather than through BuildGame, so the test calls
    // OpponentFilesChanged on both itself, and both rebuild from the same contents of the folder.
    TFormFigt arena(state, box, clock, music);
    TFormStrategy room(state, box);
    arena.show();
    room.show();
    auto* arena_choice = arena.findChild<QComboBox*>("ComboBox1");
    auto* room_choice = room.findChild<QComboBox*>("ComboBox_opponent");
    arena_choice->setCurrentIndex(1);
    arena.ComboBox1Change();
    room_choice->setCurrentIndex(1);
    Q_EMIT room_choice->activated(1);

    QTemporaryDir outside;
    screen_test::WritePartyFileTo(outside.filePath("0.PFD"), u"丙の団"_qs);
    const struct {
      const char* what;
      std::function<void()> change;
      QString chosen;  // the party both choose afterwards; empty: none
    } steps[] = {
        {"a file listed before the chosen one",
         [&] { QVERIFY(QFile::copy(outside.filePath("0.PFD"), folder.path("0.PFD"))); },
         u"乙の団"_qs},
        {"the chosen file renamed in other letters",
         [&] { QVERIFY(QFile::rename(folder.path("B.PFD"), folder.path("b.pfd"))); }, u"乙の団"_qs},
        {"the chosen file gone", [&] { QVERIFY(QFile::remove(folder.path("b.pfd"))); },
         u"丙の団"_qs},
        {"every file gone",
         [&] {
           QVERIFY(QFile::remove(folder.path("0.PFD")));
           QVERIFY(QFile::remove(folder.path("A.PFD")));
         },
         QString()},
    };
    // The steps build on one another. The folder goes from A, B to 0, A, B, then 0, A, b, then 0,
    // A, then empty, so the chosen index goes from 1 to 2, stays 2, falls to 0 and ends at -1.
    for (const auto& step : steps) {
      step.change();
      arena.OpponentFilesChanged();
      room.OpponentFilesChanged();
      QCOMPARE(arena_choice->count(), room_choice->count());
      QVERIFY2(arena_choice->currentIndex() == room_choice->currentIndex(), step.what);
      QVERIFY2(arena_choice->currentText().section(' ', 0, 0) == step.chosen, step.what);
      QVERIFY2(room_choice->currentText() == arena_choice->currentText(), step.what);
      // The arena loads the opponent into the shared state and the room into its own work_state,
      // so both are compared. With no file left there is no party to compare.
      if (!step.chosen.isEmpty()) {
        QVERIFY2(FromField(state.opponent_party_name) == step.chosen, step.what);
        QVERIFY2(FromField(room.work_state().opponent_party_name) == step.chosen, step.what);
      }
    }
    room.hide();
    arena.hide();
  }

  // Follows the sheet list of the check screen with a first sheet chosen: adding a second leaves
  // the choice, its text and its verdict alone, and removing the chosen one clears them.
  void CheckScreenListFollowsTheFolder() {
    GameFolder folder;
    PrepareLiveFolder(folder, {{"A.PFD", u"甲の団"_qs}});
    folder.Write("A.TXT", "first sheet\r\n");
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    TFormChk& check = *game->chk;
    check.show();
    auto* combo = check.findChild<QComboBox*>("ComboBox1");
    auto* memo = check.findChild<QPlainTextEdit*>("Memo1");
    auto* verdict = check.findChild<QLabel*>("Label_result");
    // Read before a sheet is chosen, so that the test can later tell a verdict from the prompt and
    // see the prompt come back.
    const QString prompt = verdict->text();
    QCOMPARE(combo->count(), 1);
    combo->setCurrentIndex(0);
    check.ComboBox1Change();
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("first sheet")));

    folder.Write("B.TXT", "second\r\n");
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("A.TXT"));
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("first sheet")));
    QVERIFY(verdict->text() != prompt);

    QVERIFY(QFile::remove(folder.path("A.TXT")));
    QTRY_COMPARE(combo->count(), 1);
    // Here the first remaining entry is not chosen in place of the lost one, as the arena does:
    // B.TXT is listed, but nothing is selected and the text is empty.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(verdict->text(), prompt);
    check.hide();
  }
};

TORVO_SCREEN_TEST_MAIN(LiveListsTest)
#include "live_lists_test.moc"
