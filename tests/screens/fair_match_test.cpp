// A fair match through the real widgets: the arena of the player who pledged plays the challenge
// that came with the opponent's party file and says so; its records screen shows "公正な対戦";
// the challenger's records screen counts the challenge until the result comes, as the terminal
// counts it.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "arena/arena_screen.h"
#include "fair/fair_book.h"
#include "fair/fair_files.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "inbox/received_files.h"
#include "records/records_screen.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::RecordingMusic;

namespace {

// A roster of five named warriors under a party name, its party file written.
torvo::GameState FairPlayer(const GameFolder& folder, const QString& party, const char* file,
                            int strength) {
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(11);
  torvo::InitGameState(s);
  for (int i = 0; i < 5; ++i)
    s.slots[i].ability = torvo::AbilitySet{40 + strength, 30, 40 - strength, 30, 30, 30, 0};
  torvo::SetField(s.own_party_name, screen_test::Sjis(party));
  torvo::SetField(s.party_file_name, file);
  s.arena_speed = 3;
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
  torvo::WritePartyFile(s);
  return s;
}

std::string PathIn(const GameFolder& folder, const char* name) {
  return folder.path(QString::fromUtf8(name)).toStdString();
}

// The row of a records list whose mark column says mark.
QTreeWidgetItem* RowMarked(QTreeWidget* list, const QString& mark) {
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    if (list->topLevelItem(r)->text(list->columnCount() - 1).contains(mark))
      return list->topLevelItem(r);
  return nullptr;
}

}  // namespace

class FairMatchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void AFairMatchInTheArenaIsShownFairOnBothRecordsScreens() {
    GameFolder pledger_folder, challenger_folder;
    torvo::GameState pledger = FairPlayer(pledger_folder, QStringLiteral(u"誓う団"), "OWN.PFD", 0);
    torvo::GameState challenger =
        FairPlayer(challenger_folder, QStringLiteral(u"挑む団"), "RIVAL.PFD", 5);
    RecordingBox box;
    // The pledge goes with the pledger's party file; the challenge comes back with the other.
    QCOMPARE(torvo::WritePledgeFile(pledger).pledge_file, std::string("OWN.PLG"));
    QCOMPARE(
        torvo::ReceiveFiles(challenger, box,
                            {PathIn(pledger_folder, "OWN.PFD"), PathIn(pledger_folder, "OWN.PLG")}),
        2);
    const torvo::Pledge pledge =
        *torvo::ReadPledgeBlock(pledger_folder.Read("OWN.PLG").toStdString()).pledge;
    const torvo::FairWriting challenge = torvo::WriteChallengeFile(challenger, pledge);
    QVERIFY(challenge.ok);
    QCOMPARE(torvo::ReceiveFiles(
                 pledger, box,
                 {PathIn(challenger_folder, "RIVAL.PFD"),
                  challenger_folder.path(FromSjis(challenge.challenge_files[0])).toStdString()}),
             2);

    // The challenger's records screen counts the challenge still waiting, as the terminal does.
    {
      TFormRecords room(challenger, box, {});
      room.show();
      const QString tally = screen_test::Find<QLabel>(&room, "Label_tally")->text();
      QVERIFY2(tally.contains(QStringLiteral(u"返事のない挑戦状：誓う団に１通")),
               qPrintable(tally));
      QProcess cli;
      cli.start(TORVO_CLI, {"--dir", QString::fromStdString(challenger_folder.dir()), "records"});
      QVERIFY(cli.waitForFinished(60000));
      QVERIFY(QString::fromUtf8(cli.readAllStandardOutput())
                  .contains(QStringLiteral(u"challenges to 誓う団 without a result: 1\n")));
    }

    // The pledger's arena says the match will be fair, plays it, and says it was.
    FixedClock clock;
    RecordingMusic music;
    pledger.seeds = torvo::SeedSource(7);
    torvo::LoadRoster(pledger);
    TFormFigt arena(pledger, box, clock, music);
    arena.show();
    // The list holds the own party file too: the player chooses the challenger's.
    auto* choice = screen_test::Find<QComboBox>(&arena, "ComboBox1");
    const int rival = choice->findText(QStringLiteral("(RIVAL.PFD)"), Qt::MatchEndsWith);
    QVERIFY(rival >= 0);
    QVERIFY(!arena.windowTitle().contains(QStringLiteral(u"公正")) ||
            choice->currentIndex() == rival);
    choice->setCurrentIndex(rival);
    Q_EMIT choice->activated(rival);
    QCOMPARE(static_cast<int>(arena.fair_offer().offer), static_cast<int>(torvo::FairOffer::kFair));
    QVERIFY2(arena.windowTitle().endsWith(QStringLiteral(u"［公正な対戦］")),
             qPrintable(arena.windowTitle()));

    auto* ff = screen_test::Find<QPushButton>(&arena, "Button_ff");
    // ">>" counts from the match's first line.
    auto* memo = screen_test::Find<QPlainTextEdit>(&arena, "Memo1");
    screen_test::WhenReady(
        "the fair match under way",
        [ff, memo] { return ff->isEnabled() && !memo->toPlainText().isEmpty(); },
        [ff] { ff->click(); });
    box.shown.clear();
    screen_test::Find<QPushButton>(&arena, "BitBtn2")->click();
    QVERIFY(!arena.match_running());
    QCOMPARE(box.shown.size(), std::size_t{0});
    QCOMPARE(screen_test::Find<QLabel>(&arena, "Label_memo")->text(),
             QStringLiteral(u"公正な対戦の実況中継"));
    // Its pledge answered, the next match against the file is an ordinary one.
    QVERIFY(!arena.windowTitle().contains(QStringLiteral(u"公正")));
    arena.close();

    TFormRecords own(pledger, box, {});
    own.show();
    auto* list = screen_test::Find<QTreeWidget>(&own, "ListView_records");
    QTreeWidgetItem* row = RowMarked(list, QStringLiteral(u"公正"));
    QVERIFY(row);
    list->setCurrentItem(row);
    QTRY_VERIFY2(screen_test::Find<QLabel>(&own, "Label_replay")
                     ->text()
                     .contains(QStringLiteral(u"◎公正な対戦")),
                 qPrintable(screen_test::Find<QLabel>(&own, "Label_replay")->text()));

    // The challenger takes the result in: the challenge is answered, the record fair.
    const std::string record =
        torvo::RecordsFolder(pledger_folder.dir()) + own.entries().front().file_name;
    QCOMPARE(torvo::ReceiveFiles(challenger, box, {record}), 1);
    TFormRecords received(challenger, box, {});
    received.show();
    QVERIFY(!screen_test::Find<QLabel>(&received, "Label_tally")
                 ->text()
                 .contains(QStringLiteral(u"返事のない挑戦状")));
    auto* theirs = screen_test::Find<QTreeWidget>(&received, "ListView_received");
    QVERIFY(RowMarked(theirs, QStringLiteral(u"公正")));
    QVERIFY(screen_test::SavePicture(&own, "records_fair"));
  }
};

TORVO_SCREEN_TEST_MAIN(FairMatchTest)
#include "fair_match_test.moc"
