// The match history driven through its real widgets, over records written by real seeded matches.
#include "records/records_screen.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <map>

#include "app/hub_screen.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "certificate/news_sheet.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "records/record_mail.h"
#include "screens/screen_test_support.h"
#include "ui/mail_qt.h"
#include "ui/text_qt.h"

using screen_test::AnswerFileDialog;
using screen_test::CountColour;
using screen_test::FixedClock;
using screen_test::FolderFiles;
using screen_test::GameFolder;
using screen_test::RecordingBox;

namespace {

// Runs the match history screen against temporary game folders whose records come from matches
// played with a fixed seed, then compares what the widgets show with what those matches returned.
// PrepareRecordsFolder writes the parties, PlayMatches plays a plan and leaves record files
// behind, and RecordsRoom loads the same folder into a second game state and builds the screen
// over it. The tests click rows and buttons through RecordsRoom's helpers and compare snapshots of
// the folder before and after. Matches come before the room's screen unless a test is about
// records arriving later, and dialog answers are set up before the click that needs them.
const QString kRecordsGenuine = QStringLiteral(u"◎このファイルは通信対戦の正式認定書です");
const QString kRecordsNotGenuine = QStringLiteral(u"×このファイルは正式認定書ではありません");
const QString kRecordsReplayed = QStringLiteral(u"◎再生で確認しました");

// One match to be played. The file name has to be one that PrepareRecordsFolder wrote, since
// PlayMatches looks the opponent up by it, and the time becomes the clock's reading for the whole
// match, from which the record's date and file name follow.
struct PlannedMatch {
  const char* opponent_file;
  torvo::CalendarTime when;
};

// What a match returned, kept as the expectation the screen is held to. A winner of 0 stands for
// the own party and any other value counts as a loss. The record name has no folder in front, so
// tests put "records/" before it to reach the file.
struct PlayedMatch {
  std::string record_name;
  QString opponent;
  torvo::CalendarTime when;
  int winner = 0;
  int bouts = 0;
};

// The own roster ("わが団", the default warriors) and two opponents of default warriors, so that
// either side may win.
void PrepareRecordsFolder(const GameFolder& folder) {
  // The state here serves just to produce the roster's bytes. PlayMatches and RecordsRoom each
  // read them back through LoadRoster into states of their own, so a name or speed set here
  // reaches them by way of FDATA.DAT and in no other way.
  torvo::GameState s;
  s.program_dir = folder.dir();
  torvo::InitGameState(s);
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"わが団")));
  s.arena_speed = 3;
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
  screen_test::WritePartyFileTo(folder.path("RIVAL.PFD"), QStringLiteral(u"ライバル隊"));
  // The dragons are stronger than the own five, and each could be registered.
  torvo::GameState dragons;
  // A separate state builds the dragons, because the party file is made from a state's own slots
  // and own party name. Reusing the first state would mix the raised abilities with the roster of
  // わが団.
  dragons.program_dir = folder.dir();
  torvo::InitGameState(dragons);
  for (int i = 0; i < 5; ++i)
    dragons.slots[i].ability = torvo::AbilitySet{30, 30, 40, 40, 30, 30, 0};
  // The party name is what the screen lists and filters by, while the file name is what
  // PlayMatches searches for. The file name set in the state matches the name the bytes are
  // written under.
  torvo::SetField(dragons.own_party_name, screen_test::Sjis(QStringLiteral(u"ドラゴン隊")));
  torvo::SetField(dragons.party_file_name, "DRAGON.PFD");
  folder.Write("DRAGON.PFD", QByteArray::fromStdString(torvo::PartyFileBytes(dragons)));
}

// Plays the matches as the arena does (RunMatch, no boxes, no pauses), each at its own time; every
// match writes its record.
std::vector<PlayedMatch> PlayMatches(const GameFolder& folder,
                                     const std::vector<PlannedMatch>& plan) {
  // This state is apart from the one the screen uses, so playing a match never moves the screen's
  // own random generator. The order matters: the roster is loaded after the state is initialised,
  // and the opponents are searched before FindOpponent can look one up.
  torvo::GameState s;
  s.program_dir = folder.dir();
  // The seed is the same on each call, so a plan replays to the same results from run to run.
  // Within one call the matches share the state and its seed source, so inserting a match in the
  // middle of a plan can change the outcome of those after it, and with it the mix of wins and
  // losses some tests need.
  s.seeds = torvo::SeedSource(20261216);
  torvo::InitGameState(s);
  torvo::LoadRoster(s);
  torvo::SearchOpponents(s);
  std::vector<PlayedMatch> played;
  for (const PlannedMatch& m : plan) {
    torvo::LoadOpponent(s, torvo::FindOpponent(s, m.opponent_file));
    // A fresh clock stands still at the planned time for the whole match. That makes the date
    // exact: the plan's first entry is dated 2026/12/14 09:05:00 however long the match takes to
    // run.
    FixedClock clock;
    clock.now = m.when;
    torvo::MatchOutcome out = torvo::RunMatch(s, torvo::MatchPorts{}, clock);
    // The opponent's name is read from the state while that opponent is still loaded; the next
    // round's LoadOpponent brings in another party.
    played.push_back(
        {out.record_name, FromField(s.opponent_party_name), m.when, out.winner, out.bouts});
  }
  return played;
}

// Six matches, not played in the order of their times.
const std::vector<PlannedMatch> kRecordsPlan = {
    {"RIVAL.PFD", {2026, 12, 14, 1, 9, 5, 0}},    {"DRAGON.PFD", {2026, 12, 15, 2, 20, 30, 10}},
    {"RIVAL.PFD", {2026, 12, 13, 0, 23, 59, 59}}, {"DRAGON.PFD", {2026, 12, 15, 2, 8, 0, 0}},
    {"RIVAL.PFD", {2026, 12, 16, 3, 7, 45, 30}},  {"DRAGON.PFD", {2026, 11, 30, 1, 12, 0, 0}}};

// Builds the date as the list's first column shows it. Year first, with zero-padded fields, makes
// the text 19 characters long and lets plain string comparison sort by time: "2026/12/15 08:00:00"
// comes before "2026/12/15 20:30:10". The weekday in CalendarTime is left out.
QString RecordsTestWhen(const torvo::CalendarTime& t) {
  return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                           t.minute, t.second);
}

// Full-width digits, written out here so that a slip in the game's own conversion shows.
QString RecordsTestWide(int n) {
  // Works digit by digit from the ASCII form, moving '0' to '9' onto U+FF10 to U+FF19, so 12
  // becomes "１２". It is meant for counts and line numbers, which are not negative.
  QString s = QString::number(n);
  for (QChar& c : s) c = QChar(0xFF10 + (c.unicode() - '0'));
  return s;
}

// The sheet's lines without its line ends, and back.
QStringList SheetLines(const std::string& sheet) {
  // Splits on CR LF, the line end of a stored sheet. A sheet with bare LF would come back as a
  // single line, so this is for sheets as the game writes them.
  return FromSjis(sheet).split(QStringLiteral("\r\n"));
}

// The sheet with line `line` (counted from 0) replaced, sealed again as the game seals a sheet when
// reseal is set, else keeping its old certificate line.
std::string EditSheet(const std::string& sheet, int line, const QString& text, bool reseal) {
  // The line number must lie inside the sheet, since the list is indexed without a check. Both
  // kinds of edit start from the same replaced line, so a resealed and an unsealed copy differ in
  // how they are certified and not in the edit itself.
  QStringList lines = SheetLines(sheet);
  lines[line] = text;
  // Without resealing, the old certificate line stays below the changed text, so the two no longer
  // belong together. The screen should then call the sheet not genuine.
  if (!reseal) return screen_test::Sjis(lines.join(QStringLiteral("\r\n")));
  lines.removeLast();  // the certificate line
  // Sealing starts from a closed sheet whose lines end in LF, the last one included, and
  // SealedSheetBytes makes the certificate anew. The old certificate line was dropped first, or it
  // would be sealed in as part of the text.
  torvo::NewsSheet closed;
  closed.open = false;
  closed.text = screen_test::Sjis(lines.join(QStringLiteral("\n")) + QStringLiteral("\n"));
  // An empty state is enough for sealing and keeps the edit away from the room's state, whose
  // generator one test checks for being untouched.
  torvo::GameState scratch;
  return torvo::SealedSheetBytes(scratch, closed);
}

// A game folder, the state loaded from it and the screen over both, with helpers that act as the
// player would. Members are destroyed in reverse order, so the form goes first, while the state,
// the message box and the replay list it works with still exist. The replay callback holds a
// pointer to the room, so a room has to stay where it was built.
struct RecordsRoom {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  std::vector<torvo::MatchRecord> replayed;
  std::vector<PlayedMatch> played;
  std::unique_ptr<TFormRecords> form;

  // Without matches the folder holds the parties but no records/ at all, which suits a sender's
  // folder or a screen that starts empty. Without a replay the request stays an empty function,
  // and the screen then keeps its replay button disabled. The form is built but not shown, so a
  // test can still add files before the first reading.
  explicit RecordsRoom(bool with_matches = true, bool with_replay = true) {
    PrepareRecordsFolder(folder);
    if (with_matches) played = PlayMatches(folder, kRecordsPlan);
    state.program_dir = folder.dir();
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    TFormRecords::ReplayRequest replay;
    if (with_replay) replay = [this](const torvo::MatchRecord& r) { replayed.push_back(r); };
    form = std::make_unique<TFormRecords>(state, box, replay);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  QTreeWidget* list() { return find<QTreeWidget>("ListView_records"); }
  QTreeWidget* received() { return find<QTreeWidget>("ListView_received"); }
  // The list of the page shown.
  QTreeWidget* shown() {
    // Page 1 holds the received records and page 0 the own ones. ChooseFile and the checks on the
    // current tab rely on the same numbering.
    return find<QTabWidget>("Tab_lists")->currentIndex() == 1 ? received() : list();
  }
  QString Text(const char* label) { return find<QLabel>(label)->text(); }
  QString Memo() { return find<QPlainTextEdit>("Memo_sheet")->toPlainText(); }
  // Takes the first five columns: date, own party, opponent, result and bouts. The mark in column
  // 5 is left out, so tests about marks read that column themselves.
  QStringList Row(int r) {
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << list()->topLevelItem(r)->text(c);
    return cells;
  }
  QStringList Rows() {
    QStringList rows;
    for (int r = 0; r < list()->topLevelItemCount(); ++r) rows << Row(r).join('|');
    return rows;
  }
  QStringList Opponents() {
    auto* combo = find<QComboBox>("ComboBox_opponent");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the signal is sent by hand to make the screen react. A failed check in this helper
  // ends the helper, not the test that called it.
  void Filter(const QString& opponent) {
    auto* combo = find<QComboBox>("ComboBox_opponent");
    const int i = combo->findText(opponent);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
  }
  // Clicks the row whose date is `when`, as the player chooses it.
  void Choose(const QString& when) {
    // Looks in the own list alone and does not change the page, so that page has to be in front.
    // Where several records share a date it takes the first, which is why tests with copies of one
    // record use ChooseFile.
    QTreeWidget* tree = list();
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = tree->topLevelItem(r);
      if (item->text(0) != when) continue;
      // A row outside the view has no useful rectangle to click, so the list is scrolled first.
      // The click goes to the viewport because item rectangles are given in its coordinates.
      tree->scrollToItem(item);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
      QCOMPARE(tree->currentItem(), item);
      return;
    }
    QFAIL(qPrintable("no row " + when));
  }
  // Clicks the row of the record kept under `file_name`, on the page that lists it.
  void ChooseFile(const std::string& file_name) {
    // Received records carry their subfolder in the name, as in "received/20250505-050505.TVR",
    // and own ones have no slash. The slash therefore decides the page, which is brought to the
    // front before the click so that the row can be hit.
    const bool own = file_name.find('/') == std::string::npos;
    find<QTabWidget>("Tab_lists")->setCurrentIndex(own ? 0 : 1);
    QTreeWidget* tree = own ? list() : received();
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = tree->topLevelItem(r);
      // Each row carries the index of its record in the form's entries, so the right one is found
      // by file name even when filters or sorting move the rows, or when several rows show the
      // same date.
      const auto i = item->data(0, Qt::UserRole).toULongLong();
      if (form->entries().at(i).file_name != file_name) continue;
      tree->scrollToItem(item);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
      QCOMPARE(tree->currentItem(), item);
      return;
    }
    QFAIL(qPrintable(QString::fromStdString("no row " + file_name)));
  }
  QString CurrentWhen() {
    QTreeWidgetItem* item = shown()->currentItem();
    return item ? item->text(0) : QString();
  }
  std::string RecordPath(const std::string& name) {
    return torvo::RecordsFolder(state.program_dir) + name;
  }
  // Takes the name relative to records/, so "received/..." works as well. A record that does not
  // read stops the whole run at once, because going on would dereference an empty result.
  torvo::MatchRecord ReadRecord(const std::string& name) {
    torvo::DecodedRecord read = torvo::ReadRecordFile(RecordPath(name));
    if (!read.record) qFatal("record %s does not read", name.c_str());
    return *read.record;
  }
  // Presses "メールで送る" and waits until the mail program has answered: whether it took the
  // mail, or nothing when no answer came.
  std::optional<bool> SendByMail() {
    // The spy is set before the click, so an answer given during the click is counted too. Exactly
    // one answer is expected: with two, the result is false even if both were good. No answer
    // within 20 seconds gives an empty optional, which equals neither true nor false, so a test
    // comparing with either one fails.
    QSignalSpy done(form->findChild<MailSender*>(), &MailSender::Finished);
    find<QPushButton>("Button_mail")->click();
    if (!QTest::qWaitFor([&] { return done.count() > 0; }, 20000)) return std::nullopt;
    return done.count() == 1 && done[0][0].toBool();
  }
  // Writes a record under its own name into records/, as another game would have kept it.
  void Keep(const std::string& name, const std::string& bytes) {
    // Writes straight into records/ without going through ReceiveRecord, so the screen lists the
    // file on the own page and it stands to be counted. That lets a test place changed or damaged
    // records which the receiving path might turn away.
    folder.Write(QStringLiteral("records/") + QString::fromStdString(name),
                 QByteArray::fromStdString(bytes));
  }
};

}  // namespace

// Each slot builds its own rooms, so no test depends on files left by another. The shared clock
// serves the hubs some tests create and is not the one matches are played by.
class RecordsScreenTest : public QObject {
  Q_OBJECT

  screen_test::FixedClock clock_;

 private Q_SLOTS:
  void ListsNewestFirstWithFilterAndTally() {
    RecordsRoom room;
    // The expected order is worked out from the matches themselves. The plan is played out of
    // order, so a screen that listed records as they were written would fail: newest first gives
    // plan entries 4, 1, 3, 0, 2, 5.
    std::vector<PlayedMatch> newest = room.played;
    std::sort(newest.begin(), newest.end(), [](const PlayedMatch& a, const PlayedMatch& b) {
      return RecordsTestWhen(a.when) > RecordsTestWhen(b.when);
    });
    int wins = 0;
    for (const PlayedMatch& m : room.played) {
      QVERIFY(!m.record_name.empty());
      wins += m.winner == 0;
    }
    // The fixture shows both results: the dragons are stronger than the own five, the rivals not.
    QVERIFY(wins > 0 && wins < 6);

    room.form->show();
    QCOMPARE(room.form->windowTitle(), QStringLiteral(u"対戦記録"));
    QStringList rows;
    for (const PlayedMatch& m : newest)
      rows << RecordsTestWhen(m.when) + QStringLiteral(u"|わが団|") + m.opponent + "|" +
                  (m.winner == 0 ? QStringLiteral(u"勝ち") : QStringLiteral(u"負け")) + "|" +
                  QString::number(m.bouts);
    QCOMPARE(room.Rows(), rows);
    // Fixed dates stand beside the computed rows, so a mistake shared by RecordsTestWhen and the
    // expected list would still show.
    QCOMPARE(room.Rows().first().left(19), QStringLiteral("2026/12/16 07:45:30"));
    QCOMPARE(room.Rows().last().left(19), QStringLiteral("2026/11/30 12:00:00"));
    // The newest opponent first.
    QCOMPARE(room.Opponents(),
             (QStringList{QStringLiteral(u"すべて"), QStringLiteral(u"ライバル隊"),
                          QStringLiteral(u"ドラゴン隊")}));
    QCOMPARE(room.Text("Label_tally"), QStringLiteral(u"全体　６戦") + RecordsTestWide(wins) +
                                           QStringLiteral(u"勝") + RecordsTestWide(6 - wins) +
                                           QStringLiteral(u"敗"));
    // Nothing is chosen until the player chooses.
    QVERIFY(room.list()->currentItem() == nullptr);
    QVERIFY(room.Memo().isEmpty());
    QCOMPARE(room.Text("Label_verdict"), QStringLiteral(u"　見たい試合を一覧から選んでください"));
    for (const char* b : {"Button_replay", "Button_export"})
      QVERIFY2(!room.find<QPushButton>(b)->isEnabled(), b);

    // The rival filter comes last on purpose: the steps after the loop choose plan entry 0, a
    // rival match, which has to be in the filtered list to be clicked. Each round derives its
    // tally from the full rows, so for three matches with two wins it would read ３戦２勝１敗.
    for (const QString& opponent : {QStringLiteral(u"ドラゴン隊"), QStringLiteral(u"ライバル隊")}) {
      room.Filter(opponent);
      QStringList only;
      int n = 0, won = 0;
      for (const QString& row : rows)
        if (row.split('|')[2] == opponent) {
          only << row;
          ++n;
          won += row.split('|')[3] == QStringLiteral(u"勝ち");
        }
      QCOMPARE(room.Rows(), only);
      QCOMPARE(room.Text("Label_tally"), QStringLiteral(u"対") + opponent + QStringLiteral(u"　") +
                                             RecordsTestWide(n) + QStringLiteral(u"戦") +
                                             RecordsTestWide(won) + QStringLiteral(u"勝") +
                                             RecordsTestWide(n - won) + QStringLiteral(u"敗"));
    }

    // Showing again reads the folder afresh, keeping the filter and the chosen match.
    room.Choose(RecordsTestWhen(kRecordsPlan[0].when));
    room.form->hide();
    // The new match is written while the screen is hidden. With the rival filter kept, three rows
    // become four and the new one is on top; back on すべて the six become seven.
    PlayMatches(room.folder, {{"RIVAL.PFD", {2027, 1, 2, 6, 10, 0, 0}}});
    room.form->show();
    QCOMPARE(room.find<QComboBox>("ComboBox_opponent")->currentText(),
             QStringLiteral(u"ライバル隊"));
    QCOMPARE(room.list()->topLevelItemCount(), 4);
    QCOMPARE(room.Row(0)[0], QStringLiteral("2027/01/02 10:00:00"));
    QCOMPARE(room.CurrentWhen(), RecordsTestWhen(kRecordsPlan[0].when));
    room.Filter(QStringLiteral(u"すべて"));
    QCOMPARE(room.list()->topLevelItemCount(), 7);
    QVERIFY(room.Text("Label_tally").startsWith(QStringLiteral(u"全体　７戦")));
  }

  void ChosenMatchShowsItsSheetVerdictAndReplay() {
    RecordsRoom room;
    // The last match played left its sheet as PT_NEWS.TXT: the record keeps the same bytes.
    const PlayedMatch& last = room.played.back();
    const std::string news = room.folder.Read("PT_NEWS.TXT").toStdString();
    const torvo::MatchRecord base = room.ReadRecord(last.record_name);
    QCOMPARE(base.sheet, news);

    // Changed copies of it. They keep its time: a replay dates its sheet by the record.
    const QStringList lines = SheetLines(base.sheet);
    // Finds the first line that gives remaining HP. Its six leading characters, the space
    // included, are the same in the edited line, so the first difference falls on character 7, the
    // first digit. That is the column the expected message names, and it holds as long as the real
    // value does not begin with ９.
    const int hp_line =
        static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(u"^　残りＨＰ：.*"))));
    QVERIFY(hp_line > 10);
    const QString hp_text = lines[hp_line];
    torvo::MatchRecord resealed = base;
    resealed.sheet = EditSheet(base.sheet, hp_line, QStringLiteral(u"　残りＨＰ：９９９"), true);
    torvo::MatchRecord edited = base;
    edited.sheet = EditSheet(base.sheet, hp_line, QStringLiteral(u"　残りＨＰ：９９９"), false);
    // The sheet and its flag are cleared together, so the header does not promise a sheet the body
    // lacks.
    torvo::MatchRecord no_sheet = base;
    no_sheet.sheet.clear();
    no_sheet.summary.has_sheet = false;
    // The sheet is left alone, so its certificate still holds, while the replay ends with an HP
    // total one below the header's. It shows that the verdict on the sheet and the verdict on the
    // replay are reached separately.
    torvo::MatchRecord wrong_total = base;  // the header names another result
    wrong_total.summary.hp_total += 1;
    room.Keep("RESEALED.TVR", torvo::EncodeRecord(resealed));
    room.Keep("EDITED.TVR", torvo::EncodeRecord(edited));
    room.Keep("NOSHEET.TVR", torvo::EncodeRecord(no_sheet));
    room.Keep("TOTAL.TVR", torvo::EncodeRecord(wrong_total));
    // A body damaged after its header: the header still lists it.
    std::string damaged = torvo::EncodeRecord(base);
    // One flipped bit past the header leaves the header readable. The record can therefore be
    // listed with its date, and the damage shows when it is chosen.
    damaged[torvo::kRecordHeaderBytes + 40] ^= 0x01;
    room.Keep("DAMAGED.TVR", damaged);

    // The screen counts lines from 1 and hp_line counts from 0, hence the added one: an index of
    // 14 is shown as １５行目. Below it come the recorded line and the line the replay gives.
    const QString differs =
        QStringLiteral(u"×再生の結果と") + RecordsTestWide(hp_line + 1) +
        QStringLiteral(u"行目７文字目が違います\n　記録：　残りＨＰ：９９９\n　再生：") + hp_text;
    // The memo separates lines with LF, so the sheet's CR LF is folded before comparing. The
    // edited sheets further down get the same treatment.
    const QString memo =
        FromSjis(QByteArray::fromStdString(news).replace("\r\n", "\n").toStdString());
    const struct {
      std::string file;
      QString verdict;
      QString replay;
      QString memo;
      bool exportable;
    } rows[] = {
        {last.record_name, kRecordsGenuine, kRecordsReplayed, memo, true},
        {"RESEALED.TVR", kRecordsGenuine, differs, FromSjis(resealed.sheet).replace("\r\n", "\n"),
         true},
        {"EDITED.TVR", kRecordsNotGenuine,
         QStringLiteral(u"本文か認定番号が書き換えられています\n") + differs,
         FromSjis(edited.sheet).replace("\r\n", "\n"), true},
        {"NOSHEET.TVR", QStringLiteral(u"この試合の認定書は記録されていません"), QString(),
         QString(), false},
        {"TOTAL.TVR", kRecordsGenuine, QStringLiteral(u"×この記録を再生しても同じ試合になりません"),
         memo, true},
        {"DAMAGED.TVR", FromSjis(torvo::RecordFaultText(torvo::RecordFault::kDamaged)), QString(),
         QString(), false},
    };
    // Taken after the five extra records are written and before the screen opens, so whatever the
    // screen itself wrote would show as a difference at the end.
    const std::map<QString, QByteArray> files = FolderFiles(room.folder);
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    QCOMPARE(room.list()->topLevelItemCount(), 11);
    // The two words are noted before any row is chosen. Choosing a row replays its match, and a
    // replay drawing on the game's own generator would change the outcome of the player's next
    // match.
    const std::uint32_t add_word = room.state.random.add_word,
                        mix_word = room.state.random.mix_word;
    const QColor green(0, 0x80, 0), red(0xff, 0, 0);
    for (const auto& row : rows) {
      room.ChooseFile(row.file);
      const char* what = row.file.c_str();
      QCOMPARE(room.Text("Label_verdict"), row.verdict);
      QCOMPARE(room.Text("Label_replay"), row.replay);
      QCOMPARE(room.Memo(), row.memo);
      // A difference is marked in the memo, on the line the replay names.
      const QList<QTextEdit::ExtraSelection> marks =
          room.find<QPlainTextEdit>("Memo_sheet")->extraSelections();
      // Both edited sheets end with the difference message, the unsealed one after a line about
      // its certificate, so endsWith covers the two. The remaining rows must have no mark, which
      // also shows that a mark from the row before is cleared.
      QCOMPARE(marks.size(), row.replay.endsWith(differs) ? 1 : 0);
      if (!marks.isEmpty()) QCOMPARE(marks[0].cursor.blockNumber(), hp_line);
      QCOMPARE(room.find<QPushButton>("Button_export")->isEnabled(), row.exportable);
      // Replay needs the match and not the sheet, so it stays enabled for the record without a
      // sheet, where export is disabled. The damaged record has neither.
      QCOMPARE(room.find<QPushButton>("Button_replay")->isEnabled(), row.file != "DAMAGED.TVR");
      const QImage verdict = room.find<QLabel>("Label_verdict")->grab().toImage();
      const bool genuine = row.verdict == kRecordsGenuine;
      QVERIFY2((CountColour(verdict, green) > 20) == genuine, what);
      // Red is for a sheet that fails and for a record that cannot be read. A missing sheet is
      // neither good nor bad, so its verdict must show neither colour.
      const bool red_verdict = row.verdict == kRecordsNotGenuine || row.file == "DAMAGED.TVR";
      QVERIFY2((CountColour(verdict, red) > 20) == red_verdict, what);
      const QImage replay = room.find<QLabel>("Label_replay")->grab().toImage();
      QVERIFY2((CountColour(replay, green) > 20) == (row.replay == kRecordsReplayed), what);
      QVERIFY2((CountColour(replay, red) > 20) ==
                   (!row.replay.isEmpty() && row.replay != kRecordsReplayed),
               what);
    }
    // The checks and the replays wrote nothing and drew nothing from the game's generator.
    QVERIFY(FolderFiles(room.folder) == files);
    QCOMPARE(room.state.random.add_word, add_word);
    QCOMPARE(room.state.random.mix_word, mix_word);
  }

  void ExportWritesTheSheetBytesAndNothingElse() {
    RecordsRoom room;
    room.form->show();
    const PlayedMatch& m = room.played[0];
    room.Choose(RecordsTestWhen(m.when));
    const std::string sheet = room.ReadRecord(m.record_name).sheet;
    QVERIFY(!sheet.empty());
    // This map is the expected state of the folder and grows with each successful export.
    // Comparing the whole folder catches a stray extra file as well as wrong bytes.
    std::map<QString, QByteArray> before = FolderFiles(room.folder);

    QString offered;
    // The answer is arranged before the click, since the dialog opens during it. The offered name
    // comes from the match's date down to the minute: 2026/12/14 09:05:00 gives 20261214-0905.
    AnswerFileDialog(room.form->SaveDialog(), room.folder.path("sent"), &offered);
    room.find<QPushButton>("Button_export")->click();
    QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("PT_NEWS_20261214-0905.TXT"));
    QCOMPARE(room.form->SaveDialog()->nameFilters(),
             QStringList{QStringLiteral(u"ＰＴ－ニュース(*.TXT)")});
    // The name typed without a suffix gets ".TXT"; the file holds the sheet's bytes whole.
    before[QStringLiteral("sent.TXT")] = QByteArray::fromStdString(sheet);
    QVERIFY(FolderFiles(room.folder) == before);
    QVERIFY(room.box.shown.empty());

    // A name with a suffix is kept as typed.
    AnswerFileDialog(room.form->SaveDialog(), room.folder.path("copy.txt"));
    room.find<QPushButton>("Button_export")->click();
    before[QStringLiteral("copy.txt")] = QByteArray::fromStdString(sheet);
    QVERIFY(FolderFiles(room.folder) == before);

    // Cancelled: nothing.
    AnswerFileDialog(room.form->SaveDialog(), QString());
    room.find<QPushButton>("Button_export")->click();
    QVERIFY(FolderFiles(room.folder) == before);
    QVERIFY(room.box.shown.empty());

    // A place that cannot be written: a stop box naming the file, and nothing written.
    AnswerFileDialog(room.form->SaveDialog(), room.folder.path("missing/PT.TXT"));
    room.find<QPushButton>("Button_export")->click();
    QCOMPARE(room.box.shown.size(), std::size_t{1});
    QCOMPARE(room.box.shown[0].text,
             QStringLiteral(u"認定書 [PT.TXT] が書けません\n書き込み禁止していませんか？"));
    QCOMPARE(room.box.shown[0].caption, QStringLiteral(u"認定書の書き出し"));
    QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kStop);
    QVERIFY(FolderFiles(room.folder) == before);
  }

  void OpeningADamagedRecordChangesNothing() {
    RecordsRoom room;
    room.form->show();
    // The bad files lie outside the game folder, so writing them does not disturb the snapshot
    // that each attempt is compared with.
    QTemporaryDir elsewhere;
    const std::string good =
        room.folder
            .Read(QStringLiteral("records/") + QString::fromStdString(room.played[0].record_name))
            .toStdString();
    // Five ways to be wrong: a bit flipped halfway through, a bit flipped at byte 40, the last
    // five bytes cut off, nothing after the header, and plain text. The first four must be told as
    // damage, the last as no record at all.
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string header_flipped = good;
    header_flipped[40] ^= 0x01;
    const struct {
      const char* name;
      std::string bytes;
      torvo::RecordFault fault;
    } rows[] = {
        {"FLIPPED.TVR", flipped, torvo::RecordFault::kDamaged},
        {"HEADER.TVR", header_flipped, torvo::RecordFault::kDamaged},
        {"SHORT.TVR", good.substr(0, good.size() - 5), torvo::RecordFault::kDamaged},
        {"HEAD_ONLY.TVR", good.substr(0, torvo::kRecordHeaderBytes), torvo::RecordFault::kDamaged},
        {"LETTER.TVR", "Dear rival,\r\nsee you in the arena.\r\n",
         torvo::RecordFault::kNotARecord}};
    const std::map<QString, QByteArray> before = FolderFiles(room.folder);
    const QStringList rows_before = room.Rows();
    // A row is chosen first, so that the check after each refusal can show that the choice
    // survived. With nothing chosen, a screen that dropped the choice would pass unnoticed.
    room.Choose(RecordsTestWhen(room.played[2].when));
    for (const auto& row : rows) {
      const QString path = elsewhere.filePath(QString::fromLatin1(row.name));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(row.bytes.data(), static_cast<qint64>(row.bytes.size()));
      // Closed before the dialog is answered, so the bytes are on disk when the screen reads the
      // file.
      f.close();
      // Boxes from the round before are cleared, so the count of one belongs to this file.
      room.box.shown.clear();
      AnswerFileDialog(room.form->OpenDialog(), path);
      room.find<QPushButton>("Button_open")->click();
      QCOMPARE(room.box.shown.size(), std::size_t{1});
      // Told as a record dropped on the game is told.
      QCOMPARE(room.box.shown[0].text, QStringLiteral(u"「") + QString::fromLatin1(row.name) +
                                           QStringLiteral(u"」\n") +
                                           FromSjis(torvo::RecordFaultText(row.fault)) +
                                           QStringLiteral(u"\n受け取りませんでした"));
      QCOMPARE(room.box.shown[0].caption, QStringLiteral(u"ファイルの受け取り"));
      QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kExclamation);
      QVERIFY2(FolderFiles(room.folder) == before, row.name);
      QCOMPARE(room.Rows(), rows_before);
      QCOMPARE(room.CurrentWhen(), RecordsTestWhen(room.played[2].when));
    }
  }

  void OpeningAGoodRecordKeepsItOnceAndChoosesIt() {
    // A record made in another game folder, at a time of its own.
    RecordsRoom other(false);
    std::vector<PlayedMatch> theirs =
        PlayMatches(other.folder, {{"DRAGON.PFD", {2025, 5, 5, 1, 5, 5, 5}}});
    const QString sent = other.folder.path(QStringLiteral("records/") +
                                           QString::fromStdString(theirs[0].record_name));

    RecordsRoom room;
    room.form->show();
    // The tally is taken before the filter is set, because opening a record puts the filter back
    // to すべて and the overall tally must then read as it did before.
    const QString tally = room.Text("Label_tally");
    room.Filter(QStringLiteral(u"ライバル隊"));
    std::map<QString, QByteArray> before = FolderFiles(room.folder);
    AnswerFileDialog(room.form->OpenDialog(), sent);
    room.find<QPushButton>("Button_open")->click();
    QVERIFY(room.box.shown.empty());
    QFile f(sent);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is kept byte for byte under its own name in the received folder, and the name is
    // the match's time: 2025/05/05 05:05:05 gives 20250505-050505.
    before[QStringLiteral("records/received/20250505-050505.TVR")] = f.readAll();
    QVERIFY(FolderFiles(room.folder) == before);
    // Listed apart on its own page, whatever the filter was, and chosen; counted for nobody.
    QCOMPARE(room.find<QComboBox>("ComboBox_opponent")->currentIndex(), 0);
    QCOMPARE(room.find<QTabWidget>("Tab_lists")->currentIndex(), 1);
    QCOMPARE(room.list()->topLevelItemCount(), 6);
    QCOMPARE(room.received()->topLevelItemCount(), 1);
    QCOMPARE(room.CurrentWhen(), QStringLiteral("2025/05/05 05:05:05"));
    QCOMPARE(room.Text("Label_verdict"), kRecordsGenuine);
    QCOMPARE(room.Text("Label_replay"), kRecordsReplayed);
    QCOMPARE(room.Text("Label_tally"), tally);
    QVERIFY(tally.startsWith(QStringLiteral(u"全体　６戦")));

    // The same record again, or one already in records/: nothing new, and it is chosen.
    room.find<QTabWidget>("Tab_lists")->setCurrentIndex(0);
    room.Choose(RecordsTestWhen(room.played[0].when));
    AnswerFileDialog(room.form->OpenDialog(), sent);
    room.find<QPushButton>("Button_open")->click();
    QVERIFY(FolderFiles(room.folder) == before);
    QCOMPARE(room.CurrentWhen(), QStringLiteral("2025/05/05 05:05:05"));
    // Opening a file from the game's own records/ must not copy it into received/; the screen goes
    // back to the own page and chooses the row already there.
    AnswerFileDialog(room.form->OpenDialog(),
                     room.folder.path(QStringLiteral("records/") +
                                      QString::fromStdString(room.played[3].record_name)));
    room.find<QPushButton>("Button_open")->click();
    QVERIFY(FolderFiles(room.folder) == before);
    QCOMPARE(room.find<QTabWidget>("Tab_lists")->currentIndex(), 0);
    QCOMPARE(room.CurrentWhen(), RecordsTestWhen(room.played[3].when));
    QVERIFY(room.box.shown.empty());
  }

  void ReplayAsksForTheChosenRecord() {
    RecordsRoom room;
    room.form->show();
    auto* replay = room.find<QPushButton>("Button_replay");
    QCOMPARE(replay->text(), QStringLiteral(u"再生"));
    const PlayedMatch& m = room.played[1];
    room.Choose(RecordsTestWhen(m.when));
    QVERIFY(replay->isEnabled());
    replay->click();
    QCOMPARE(room.replayed.size(), std::size_t{1});
    // Encoding the record handed over must give the file's own bytes again, so nothing was lost or
    // altered between reading it and asking for the replay.
    QCOMPARE(torvo::EncodeRecord(room.replayed[0]),
             room.folder.Read(QStringLiteral("records/") + QString::fromStdString(m.record_name))
                 .toStdString());

    RecordsRoom without(true, false);
    without.form->show();
    without.Choose(RecordsTestWhen(without.played[1].when));
    QVERIFY(!without.find<QPushButton>("Button_replay")->isEnabled());
    QVERIFY(without.find<QPushButton>("Button_export")->isEnabled());
  }

  // Thousands of copies of one record are all listed, and the match they hold counts once.
  void ThousandsOfCopiesOfOneMatchCountOnce() {
    RecordsRoom room(false);
    PlayMatches(room.folder, {{"RIVAL.PFD", {2026, 12, 1, 2, 10, 0, 0}}});
    const QDir records(room.folder.path("records"));
    // The folder holds one file at this point, so the first entry is that match. The copies are
    // named C00000.TVR to C02999.TVR and hold the same bytes, which makes 3001 rows and still a
    // single match in the tally.
    const QString first = records.entryList(QDir::Files).value(0);
    const QByteArray bytes = room.folder.Read("records/" + first);
    constexpr int kCopies = 3000;
    for (int i = 0; i < kCopies; ++i)
      room.folder.Write(QStringLiteral("records/C%1.TVR").arg(i, 5, 10, QLatin1Char('0')), bytes);
    room.form->show();
    QCOMPARE(room.list()->topLevelItemCount(), kCopies + 1);
    QVERIFY(room.Text("Label_tally").startsWith(QStringLiteral(u"全体　１戦")));
  }

  // Another player's record made at the very second of an own one, so that both carry one name:
  // every way a record comes in keeps both, asks nothing, and lists it apart, counted for nobody.
  void ARecordUnderAnOwnRecordsNameKeepsBothThroughEveryWayIn() {
    // The file name follows from the time alone, so a dragon match at the second of the own rival
    // match gets the same name, with other bytes inside. The test confirms both points in each
    // round before relying on them.
    const PlannedMatch same_time{"DRAGON.PFD", kRecordsPlan[4].when};
    RecordsRoom other(false);
    const std::vector<PlayedMatch> theirs = PlayMatches(other.folder, {same_time});
    const QString sent = other.folder.path(QStringLiteral("records/") +
                                           QString::fromStdString(theirs[0].record_name));
    const QByteArray their_bytes = other.folder.Read(QStringLiteral("records/") +
                                                     QString::fromStdString(theirs[0].record_name));

    using WayIn = std::function<void(RecordsRoom&, TFormMain&)>;
    // Each way in takes the room and the hub and uses the one it needs. The record must end up the
    // same through a drop, an opening by the system, the screen's own button and the terminal
    // program, which runs as a separate process on the same folder.
    const std::pair<const char*, WayIn> ways[] = {
        {"dropped on the hub",
         [&](RecordsRoom&, TFormMain& hub) { QVERIFY(screen_test::DropFiles(&hub, {sent})); }},
        {"opened with the game, or handed over by a second start",
         [&](RecordsRoom&, TFormMain& hub) {
           hub.ReceiveOpenedFiles({QFile::encodeName(sent).toStdString()});
         }},
        {"記録を開く",
         [&](RecordsRoom& room, TFormMain&) {
           AnswerFileDialog(room.form->OpenDialog(), sent);
           room.find<QPushButton>("Button_open")->click();
         }},
        {"torvo-cli receive",
         [&](RecordsRoom& room, TFormMain&) {
           QProcess cli;
           cli.start(QStringLiteral(TORVO_CLI),
                     {QStringLiteral("--dir"), room.folder.path(QString()),
                      QStringLiteral("receive"), sent});
           QVERIFY(cli.waitForFinished(20000));
           QCOMPARE(cli.exitCode(), 0);
         }},
    };
    for (const auto& [way, receive] : ways) {
      // A new room for each way, since the record kept by one would be a duplicate for the next.
      // The hub is declared after the room and so is destroyed before the state and box it was
      // given.
      RecordsRoom room;
      const std::string own_name = room.played[4].record_name;
      QCOMPARE(QString::fromStdString(own_name), QString::fromStdString(theirs[0].record_name));
      const QByteArray own_bytes =
          room.folder.Read(QStringLiteral("records/") + QString::fromStdString(own_name));
      QVERIFY(own_bytes != their_bytes);
      TFormMain hub(room.state, room.box, clock_);
      // The hub is given no screens, so it has none to tell of a new file. A record that comes in
      // by the hub or the terminal can reach the open list just by the screen noticing the change
      // in the folder.
      hub.AttachScreens({});
      room.form->show();
      const QString tally = room.Text("Label_tally");
      const QStringList opponents = room.Opponents();
      receive(room, hub);
      QCOMPARE(room.folder.Read(QStringLiteral("records/") + QString::fromStdString(own_name)),
               own_bytes);
      QCOMPARE(
          room.folder.Read(QStringLiteral("records/received/") + QString::fromStdString(own_name)),
          their_bytes);
      // Other boxes may appear, depending on the way in, but none may be a question: with both
      // records kept there is nothing for the player to decide.
      for (const screen_test::ShownBox& b : room.box.shown)
        QVERIFY2(b.icon != torvo::BoxIcon::kQuestion, way);
      // Listed apart at once (the list follows the folder), with both parties and the winner.
      QTRY_COMPARE_WITH_TIMEOUT(room.received()->topLevelItemCount(), 1, 5000);
      QCOMPARE(room.list()->topLevelItemCount(), 6);
      const PlayedMatch& m = theirs[0];
      // The received page names the winner and the loser instead of a result from the player's
      // side. The sender's party is also called わが団, because both folders are prepared alike.
      const QString winner = m.winner == 0 ? QStringLiteral(u"わが団") : m.opponent;
      const QString loser = m.winner == 0 ? m.opponent : QStringLiteral(u"わが団");
      QTreeWidgetItem* row = room.received()->topLevelItem(0);
      QCOMPARE(row->text(0), RecordsTestWhen(same_time.when));
      QCOMPARE(row->text(1), winner);
      QCOMPARE(row->text(2), loser);
      QCOMPARE(row->text(3), QString::number(m.bouts));
      QCOMPARE(row->text(4), QString());  // sound, and no mark
      QCOMPARE(room.Text("Label_tally"), tally);
      QCOMPARE(room.Opponents(), opponents);
      QCOMPARE(room.find<QTabWidget>("Tab_lists")->tabText(1),
               QStringLiteral(u"受け取った記録（１）"));
    }
  }

  // The same match received twice is kept once and said so; the own one sent back is not kept
  // again either.
  void TheSameMatchReceivedTwiceIsKeptOnce() {
    RecordsRoom other(false);
    const std::vector<PlayedMatch> theirs =
        PlayMatches(other.folder, {{"DRAGON.PFD", {2025, 5, 5, 1, 5, 5, 5}}});
    const QString sent = other.folder.path(QStringLiteral("records/") +
                                           QString::fromStdString(theirs[0].record_name));
    RecordsRoom room;
    TFormMain hub(room.state, room.box, clock_);
    hub.AttachScreens({});
    QVERIFY(screen_test::DropFiles(&hub, {sent}));
    // Taken after the first drop, when the record is already kept, so the second drop must leave
    // the folder just as it is.
    const std::map<QString, QByteArray> once = FolderFiles(room.folder);
    room.box.shown.clear();
    const QString own = room.folder.path(QStringLiteral("records/") +
                                         QString::fromStdString(room.played[0].record_name));
    QTemporaryDir elsewhere;
    // The own record goes back under another name, so it has to be recognised by its content. Both
    // refusals are gathered in one box, which lists the names as dropped.
    QVERIFY(QFile::copy(own, elsewhere.filePath("back.tvr")));
    QVERIFY(screen_test::DropFiles(&hub, {sent, elsewhere.filePath("back.tvr")}));
    QVERIFY(FolderFiles(room.folder) == once);
    QCOMPARE(room.box.shown.size(), std::size_t{1});
    QCOMPARE(room.box.shown[0].text,
             QStringLiteral(u"同じ試合の記録はもうあるので、受け取りませんでした\n") +
                 QFileInfo(sent).fileName() + QStringLiteral("\nback.tvr"));
    room.form->show();
    QCOMPARE(room.received()->topLevelItemCount(), 1);
    QCOMPARE(room.list()->topLevelItemCount(), 6);
  }

  // Records that arrive while the screen is open show at once, even in a folder that had no
  // records/ when the screen was made; the chosen record stays chosen.
  void RecordsArrivingWhileTheScreenIsOpenShowAtOnce() {
    RecordsRoom room(false);
    // Makes sure the folder really lacks records/, so the screen has to notice the directory being
    // created and afterwards the files inside it.
    QVERIFY(!QFileInfo::exists(room.folder.path("records")));
    room.form->show();
    QCOMPARE(room.list()->topLevelItemCount(), 0);
    const std::vector<PlayedMatch> first =
        PlayMatches(room.folder, {{"RIVAL.PFD", {2026, 12, 1, 2, 10, 0, 0}}});
    QTRY_COMPARE_WITH_TIMEOUT(room.list()->topLevelItemCount(), 1, 5000);
    room.Choose(RecordsTestWhen(first[0].when));
    PlayMatches(room.folder, {{"DRAGON.PFD", {2026, 12, 2, 3, 10, 0, 0}}});
    QTRY_COMPARE_WITH_TIMEOUT(room.list()->topLevelItemCount(), 2, 5000);
    QCOMPARE(room.CurrentWhen(), RecordsTestWhen(first[0].when));
    QVERIFY(room.Text("Label_tally").startsWith(QStringLiteral(u"全体　２戦")));

    RecordsRoom other(false);
    const std::vector<PlayedMatch> theirs =
        PlayMatches(other.folder, {{"DRAGON.PFD", {2025, 5, 5, 1, 5, 5, 5}}});
    const QByteArray bytes = other.folder.Read(QStringLiteral("records/") +
                                               QString::fromStdString(theirs[0].record_name));
    // Called directly, past the screen and the hub, so nothing but the folder tells the screen
    // about it. Unlike a record the player opens, one that arrives this way must not turn the page
    // or take the choice away.
    QCOMPARE(torvo::ReceiveRecord(room.folder.dir(), bytes.toStdString()).result,
             torvo::RecordReceipt::kKept);
    QTRY_COMPARE_WITH_TIMEOUT(room.received()->topLevelItemCount(), 1, 5000);
    QCOMPARE(room.find<QTabWidget>("Tab_lists")->currentIndex(), 0);
    QCOMPARE(room.CurrentWhen(), RecordsTestWhen(first[0].when));
  }

  // A record whose sheet or replay fails is marked and not counted; a party no registration
  // could make is marked and named, and still counted.
  void RecordsThatFailOrHoldIrregularWarriorsAreMarked() {
    RecordsRoom room;
    const torvo::MatchRecord base = room.ReadRecord(room.played[0].record_name);
    torvo::MatchRecord other_result = base;
    // The header claims one HP more than the match leaves, so the replay cannot agree. The record
    // is still listed, with × and the reason in its tooltip, but not counted.
    other_result.summary.hp_total += 1;
    room.Keep("RESULT.TVR", torvo::EncodeRecord(other_result));
    // A sender's own warrior at 161 and 39: played as it stands.
    torvo::MatchRecord odd = base;
    // One above the top of the range 0 to 160 that the tooltip names. The class code is worked out
    // again after both abilities are set, so that it fits them.
    odd.own[0].ability[0] = 161;
    odd.own[0].ability[1] = 0;
    odd.own[0].ability.class_code = torvo::ClassCodeOf(odd.own[0].ability);
    room.Keep("ODD.TVR", torvo::EncodeRecord(odd));
    room.form->show();
    // Six own matches and the two added records give eight rows, while the tally stays at six
    // because neither addition counts.
    QCOMPARE(room.list()->topLevelItemCount(), 8);
    QVERIFY(room.Text("Label_tally").startsWith(QStringLiteral(u"全体　６戦")));
    // Joins the mark and the tooltip with a bar, so a sound record gives "|" alone. A file that is
    // not listed gives "no row", which matches no expected value.
    const auto mark_of = [&](const std::string& file) {
      for (int r = 0; r < room.list()->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = room.list()->topLevelItem(r);
        if (room.form->entries().at(item->data(0, Qt::UserRole).toULongLong()).file_name == file)
          return item->text(5) + "|" + item->toolTip(0);
      }
      return QStringLiteral("no row");
    };
    QCOMPARE(mark_of("RESULT.TVR"),
             QStringLiteral(u"×|再生しても記録の試合になりません\nこの記録は勝敗に数えません"));
    QCOMPARE(mark_of(room.played[0].record_name), QStringLiteral("|"));
    const QString odd_mark = mark_of("ODD.TVR");
    // Its replay draws other numbers, so it is also not the match its sheet names.
    QVERIFY2(odd_mark.startsWith(QStringLiteral(u"×規定外|")), qPrintable(odd_mark));
    QVERIFY2(odd_mark.contains(QStringLiteral(u"規定外の戦士がいます：わが団の先鋒 ")),
             qPrintable(odd_mark));
    QVERIFY2(odd_mark.contains(QStringLiteral(u"（能力が０～１６０の外です）")),
             qPrintable(odd_mark));
    room.ChooseFile("ODD.TVR");
    QVERIFY(
        room.Text("Label_replay").contains(QStringLiteral(u"規定外の戦士がいます：わが団の先鋒 ")));

    // The terminal counts and marks the same records alike.
    QProcess cli;
    cli.start(QStringLiteral(TORVO_CLI), {QStringLiteral("--dir"), room.folder.path(QString()),
                                          QStringLiteral("records"), QStringLiteral("--json")});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonObject said = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    // The terminal gives its totals for each opponent, so they are added up before being compared
    // with the screen's overall tally.
    int matches = 0, wins = 0, losses = 0;
    for (const QJsonValue t : said.value("opponents").toArray()) {
      matches += t["matches"].toInt();
      wins += t["wins"].toInt();
      losses += t["losses"].toInt();
    }
    QCOMPARE(room.Text("Label_tally"), QStringLiteral(u"全体　") + RecordsTestWide(matches) +
                                           QStringLiteral(u"戦") + RecordsTestWide(wins) +
                                           QStringLiteral(u"勝") + RecordsTestWide(losses) +
                                           QStringLiteral(u"敗"));
    // The terminal's marks are put together from its fields in the screen's order, × for a record
    // not counted and then 規定外 for irregular warriors. The lists are compared as they stand, so
    // both must also sort the records alike.
    QStringList screen_marks, terminal_marks;
    for (int r = 0; r < room.list()->topLevelItemCount(); ++r)
      screen_marks << room.list()->topLevelItem(r)->text(5);
    for (const QJsonValue e : said.value("records").toArray())
      terminal_marks << QString(e["counted"].toBool() ? QString() : QStringLiteral(u"×")) +
                            (e["irregular"].toArray().isEmpty() ? QString()
                                                                : QStringLiteral(u"規定外"));
    QCOMPARE(terminal_marks, screen_marks);
  }

  void HubOpensTheHistoryFromTheBattleMenu() {
    GameFolder folder;
    PrepareRecordsFolder(folder);
    PlayMatches(folder, {kRecordsPlan[0]});
    // The hub and its screens are built as the game builds them. The history does not exist until
    // the menu asks for it, which the two null checks establish before the first opening.
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QVERIFY(game->records == nullptr);
    QVERIFY(game->hub->findChild<TFormRecords*>() == nullptr);
    auto* menu = game->hub->findChild<QMenu*>("KT2");
    QStringList items;
    for (QAction* a : menu->actions()) items << a->objectName();
    QCOMPARE(items, (QStringList{"KR1", "KS2", "Records1", "League1"}));
    QAction* item = menu->actions()[2];
    QCOMPARE(item->text(), QStringLiteral(u"対戦記録(&K)"));
    QVERIFY(item->isEnabled());
    TFormRecords* first = nullptr;
    for (int time = 0; time < 2; ++time) {
      QString opened;
      // Arranged before the trigger, which does not return until the modal screen is closed. Going
      // round twice shows that closing hides the screen and that the second opening uses the same
      // object.
      screen_test::CloseNextModal("Button_close", &opened);
      item->trigger();
      QCOMPARE(opened, QStringLiteral("TFormRecords"));
      QVERIFY(game->records != nullptr);
      if (time == 0) first = game->records;
      QCOMPARE(game->records, first);  // built once, then kept
      QVERIFY(!game->records->isVisible());
    }
    // "再生" opens the chosen record in the arena's replay view over the screen, which plays it.
    auto* list = game->records->findChild<QTreeWidget*>("ListView_records");
    QVERIFY(list->topLevelItemCount() > 0);
    list->setCurrentItem(list->topLevelItem(0));
    QPushButton* replay = game->records->findChild<QPushButton*>("Button_replay");
    QVERIFY(replay->isEnabled());
    QString caption, first_line, help_shown;
    // Set up before the click on 再生, because that click returns after the replay view has closed.
    // The view is recognised by its class name, and what is needed from it is copied into strings,
    // which the checks read once it is closed.
    screen_test::WhenReady(
        "the replay view in front",
        [] {
          QWidget* modal = QApplication::activeModalWidget();
          return modal && modal->inherits("TFormReplay");
        },
        [&] {
          QWidget* view = QApplication::activeModalWidget();
          caption = view->windowTitle();
          view->findChild<QRadioButton*>("RadioGroup_speed_control_3")->click();
          auto* jump = view->findChild<QComboBox*>("ComboBox_jump");
          // As with the opponent filter, the signal is sent by hand because activated reports a
          // user's choice. The last entry takes the replay to its final bout, so the text is there
          // to read at once.
          Q_EMIT jump->activated(jump->count() - 1);  // the last bout, the rest without waits
          first_line = view->findChild<QPlainTextEdit*>("Memo1")->toPlainText().section('\n', 0, 0);
          // F1 opens the help on the replay's own controls.
          QTest::keyClick(view, Qt::Key_F1);
          // If no help window opens, help_shown stays empty and the last comparison fails. The
          // help and then the view are closed here, since the outer click is still waiting for the
          // view.
          if (auto* help = view->findChild<QDialog*>("HelpBrowser")) {
            const QUrl url = help->findChild<QTextBrowser*>("HelpText")->source();
            help_shown = url.fileName() + "#" + url.fragment();
            help->close();
          }
          view->close();
        });
    replay->click();
    QCOMPARE(caption, QStringLiteral(u"対戦の再生"));
    QCOMPARE(first_line, QStringLiteral(u"《Ｔｏｒｖｏ！》　本戦試合開始です"));
    QCOMPARE(help_shown, QStringLiteral("screens.html#replay"));
  }

  // The chosen record goes out with its sheet, written into records/mail/ as the game writes a
  // sheet, whatever became of the bytes the record keeps; the terminal sends the very same mail.
  void MailHandsTheRecordAndItsSheetToTheMailProgram() {
    RecordsRoom other(false);
    const std::vector<PlayedMatch> theirs =
        PlayMatches(other.folder, {{"DRAGON.PFD", {2025, 5, 5, 1, 5, 5, 5}}});
    RecordsRoom room;
    // The third source of mail is a received record, whose file name carries "received/". It shows
    // that such a record can be passed on from where it is kept.
    const torvo::RecordReceipt receipt = torvo::ReceiveRecord(
        room.folder.dir(),
        other.folder
            .Read(QStringLiteral("records/") + QString::fromStdString(theirs[0].record_name))
            .toStdString());
    QCOMPARE(receipt.result, torvo::RecordReceipt::kKept);
    // A sheet whose CR LF became LF on its way: the sheet restored goes out.
    const torvo::MatchRecord base = room.ReadRecord(room.played[1].record_name);
    torvo::MatchRecord lf = base;
    // The line ends are changed in the record's copy of the sheet alone. The expected attachment
    // is the original with CR LF, so sending the stored bytes unchanged would fail.
    lf.sheet = QByteArray::fromStdString(base.sheet).replace("\r\n", "\n").toStdString();
    room.Keep("LF.TVR", torvo::EncodeRecord(lf));
    torvo::MatchRecord no_sheet = base;
    no_sheet.sheet.clear();
    no_sheet.summary.has_sheet = false;
    room.Keep("NOSHEET.TVR", torvo::EncodeRecord(no_sheet));

    room.form->show();
    screen_test::FakeMailProgram fake(0);
    screen_test::OpenedUrls opened;
    auto* mail = room.find<QPushButton>("Button_mail");
    QCOMPARE(mail->text(), QStringLiteral(u"メールで送る"));
    QVERIFY(!mail->isEnabled());  // nothing chosen
    // A record without a sheet cannot be mailed, because the mail attaches both files.
    room.ChooseFile("NOSHEET.TVR");
    QVERIFY(!mail->isEnabled());

    const struct {
      std::string file;
      std::string sheet;  // what goes out
    } rows[] = {
        {room.played[0].record_name, room.ReadRecord(room.played[0].record_name).sheet},
        {"LF.TVR", base.sheet},
        {receipt.file_name, room.ReadRecord(receipt.file_name).sheet},
    };
    for (const auto& row : rows) {
      const char* what = row.file.c_str();
      room.ChooseFile(row.file);
      QVERIFY2(mail->isEnabled(), what);
      QVERIFY2(room.SendByMail() == true, what);
      // The summary's time names the attached sheet and feeds the mail's text. The text mentions
      // the record without its folder, while the attachment needs the full path, so the two are
      // built differently from the same name.
      const torvo::MatchSummary summary = room.ReadRecord(row.file).summary;
      const QString sheet = QStringLiteral("records/mail/") +
                            QString::fromStdString(torvo::SentSheetName(summary.when));
      const torvo::MailText text = torvo::RecordMailText(
          summary, QFileInfo(QString::fromStdString(row.file)).fileName().toStdString(),
          torvo::SentSheetName(summary.when));
      // The order of the arguments is part of the check: subject, body, then the record before the
      // sheet.
      const QStringList expected{"--utf8",
                                 "--subject",
                                 FromSjis(text.subject),
                                 "--body",
                                 FromSjis(text.body),
                                 "--attach",
                                 room.folder.path("records/" + QString::fromStdString(row.file)),
                                 "--attach",
                                 room.folder.path(sheet)};
      QVERIFY2(fake.Arguments() == expected, what);
      QVERIFY2(room.folder.Read(sheet).toStdString() == row.sheet, what);

      // The arguments seen so far are dropped before the terminal sends, so that those left from
      // the screen's mail cannot pass for the terminal's.
      fake.Forget();
      QProcess cli;
      cli.start(QStringLiteral(TORVO_CLI), {"--dir", QString::fromStdString(room.folder.dir()),
                                            "mail", "record", QString::fromStdString(row.file)});
      QVERIFY(cli.waitForFinished(60000));
      QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
      QVERIFY2(fake.Arguments() == expected, what);
      QVERIFY2(room.folder.Read(sheet).toStdString() == row.sheet, what);
    }
    QCOMPARE(room.box.shown.size(), std::size_t{0});
    QCOMPARE(opened.urls, QList<QUrl>());
  }

  void WhenTheMailCannotGoTheFilesAreNamed() {
    RecordsRoom room;
    room.form->show();
    const PlayedMatch& m = room.played[0];
    room.Choose(RecordsTestWhen(m.when));
    const QString sheet = QStringLiteral("records/mail/PT_NEWS_20261214-0905.TXT");
    {
      screen_test::FakeMailProgram none(std::nullopt);
      screen_test::OpenedUrls opened;
      QVERIFY(room.SendByMail() == false);
      const QString folder = QString::fromStdString(room.folder.dir());
      QCOMPARE(room.box.shown.size(), std::size_t{1});
      QCOMPARE(
          room.box.shown[0].text,
          QStringLiteral(u"メールソフトが応答しませんでした\n代わりにゲームフォルダを開きます\n"
                         u"次のファイルをメールに添付して送ってください\n　records/") +
              QString::fromStdString(m.record_name) + QStringLiteral(u"\n　") + sheet +
              QStringLiteral(u"\nゲームフォルダ：") + folder);
      QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
      // The files it names are there.
      QCOMPARE(room.folder.Read(sheet).toStdString(), room.ReadRecord(m.record_name).sheet);
    }
    // A copy of the sheet the player made read-only stays: nothing goes to the mail program.
    QVERIFY(QFile::setPermissions(room.folder.path(sheet), QFile::ReadOwner));
    screen_test::FakeMailProgram fake(0);
    room.box.shown.clear();
    room.find<QPushButton>("Button_mail")->click();
    QCOMPARE(room.box.shown.size(), std::size_t{1});
    QCOMPARE(room.box.shown[0].text,
             QStringLiteral(u"認定書 [") + sheet +
                 QStringLiteral(u"] が書けません\n書き込み禁止していませんか？"));
    QCOMPARE(room.box.shown[0].caption, QStringLiteral(u"メールで送る"));
    QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kStop);
    // Empty arguments show that the mail program was never started with a missing or outdated
    // attachment.
    QCOMPARE(fake.Arguments(), QStringList());
  }

  void Picture() {
    TORVO_PICTURES_ONLY();
    RecordsRoom room;
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    room.Choose(RecordsTestWhen(room.played[1].when));
    QVERIFY(screen_test::SavePicture(room.form.get(), "records"));
    // Grown by a fixed amount, then shrunk to the minimum with a filter set, so the pictures show
    // the layout at both ends.
    room.form->resize(room.form->size() + QSize(200, 160));
    QVERIFY(screen_test::SavePicture(room.form.get(), "records_grown"));
    room.form->resize(room.form->minimumSize());
    room.Filter(QStringLiteral(u"ライバル隊"));
    QVERIFY(screen_test::SavePicture(room.form.get(), "records_filtered"));
    // A sheet edited and sealed again: genuine, but not what the match played.
    torvo::MatchRecord edited = room.ReadRecord(room.played[4].record_name);
    const int line =
        static_cast<int>(SheetLines(edited.sheet).indexOf(QStringLiteral(u"第２試合")));
    // The winner's line two below the heading of the second bout is replaced and the sheet sealed
    // again, so the picture shows a genuine verdict beside a replay that differs.
    edited.sheet = EditSheet(edited.sheet, line + 2, QStringLiteral(u"　勝者：わが団の勇者"), true);
    room.Keep("EDITED.TVR", torvo::EncodeRecord(edited));
    // Hiding and showing makes the screen read the folder again, so the new record is in the list
    // before ChooseFile looks for it.
    room.form->hide();
    room.form->show();
    room.ChooseFile("EDITED.TVR");
    QVERIFY(screen_test::SavePicture(room.form.get(), "records_edited"));
    // A record received from another player, on its own page.
    RecordsRoom other(false);
    const std::vector<PlayedMatch> theirs =
        PlayMatches(other.folder, {{"DRAGON.PFD", {2025, 5, 5, 1, 5, 5, 5}}});
    torvo::ReceiveRecord(room.folder.dir(), other.folder
                                                .Read(QStringLiteral("records/") +
                                                      QString::fromStdString(theirs[0].record_name))
                                                .toStdString());
    room.form->hide();
    room.form->show();
    // The slash in the name makes ChooseFile turn to the received page, so that page is in the
    // picture.
    room.ChooseFile("received/20250505-050505.TVR");
    QVERIFY(screen_test::SavePicture(room.form.get(), "records_received"));
  }
};

// The class with Q_OBJECT is defined in a source file, so its generated code is included below,
// where the complete class is known.
TORVO_SCREEN_TEST_MAIN(RecordsScreenTest)
#include "records_screen_test.moc"
