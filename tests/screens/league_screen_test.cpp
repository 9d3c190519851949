// The league room driven through its real widgets: a folder of parties of known strengths played
// to the end and cancelled, the exports, the hill and its file, and the hub's offer to challenge
// the hill with a party file just received.
#include "league/league_screen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <vector>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "arena/match_simulation.h"
#include "core/bout_test_support.h"
#include "files/roster_file.h"
#include "league/hill.h"
#include "league/hill_tab_qt.h"
#include "league/league_export.h"
#include "league/league_tab_qt.h"
#include "screens/screen_test_support.h"
#include "ui/bar_chart_qt.h"
#include "ui/text_qt.h"

using screen_test::AnswerFileDialog;
using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::TopLevelFiles;

namespace {

// Shared by the room's state and LeagueRunSeeds, so a test can draw again the base seeds the
// screen drew and play the same league outside it. The literal orders and shared ranks in the
// tests belong to this value: another seed can change them.
constexpr std::uint32_t kLeagueRoomSeed = 4242;
// The teams' profiles: close, so that pairs are not all won or all lost.
constexpr std::array<int, 6> kLeagueRed = {50, 40, 55, 42, 40, 42};
constexpr std::array<int, 6> kLeagueOwn = {48, 40, 55, 44, 40, 42};
constexpr std::array<int, 6> kLeagueGreen = {46, 42, 54, 44, 42, 42};
// The lowest profile, summing to 254 where 赤 and わが団 sum to 269 and 緑 to 270. The seeded league is
// expected to put 青の隊 last.
constexpr std::array<int, 6> kLeagueBlue = {44, 38, 52, 40, 40, 40};

// Five warriors around a team's profile, each a little different.
std::vector<std::array<int, 6>> LeagueMembers(std::array<int, 6> profile, int twist) {
  std::vector<std::array<int, 6>> members;
  for (int p = 0; p < 5; ++p) {
    std::array<int, 6> a = profile;
    // The remainder runs from 0 to 6, so an ability moves by -9 to +9 in steps of 3. With twist 1
    // the first warrior gets -9, -6, -3, 0, 3, 6. Twists 1 to 4 give six different remainders, so
    // a member's sum stays within 9 of the profile's: the lowest possible is 254 - 9 = 245, still
    // past 200, which keeps each team marked.
    for (int i = 0; i < 6; ++i) a[i] += (p * 3 + i * twist) % 7 * 3 - 3 * 3;
    members.push_back(a);
  }
  return members;
}

// The base seeds of the room's runs, in turn, under a state seeded with kLeagueRoomSeed.
std::vector<std::uint32_t> LeagueRunSeeds(int runs) {
  // Starts a fresh source at each call, so entry i is the base seed of the room's run number i,
  // counted from 0. League runs and hill challenges draw from the same sequence: a test that does
  // both must count both.
  torvo::SeedSource source(kLeagueRoomSeed);
  std::vector<std::uint32_t> seeds;
  for (int i = 0; i < runs; ++i) seeds.push_back(torvo::RunBaseSeed(source));
  return seeds;
}

// The own party わが団 with its roster and party file OWN.PFD, and three parties from other
// players: 赤の隊 (T0.PFD), 青の隊 (T1.PFD) and 緑の隊 (T2.PFD). All four sum their abilities past
// 200: no registration makes them, and the tables mark each of them "＊".
void PrepareLeagueFolder(const GameFolder& folder) {
  using torvo::operator""_sj;
  // A state used only to write the files. It has its own seed source, so whatever it draws leaves
  // the sequence that LeagueRunSeeds repeats for the room untouched.
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(1);
  torvo::InitGameState(s);
  for (int p = 0; p < 5; ++p) {
    torvo_test::SetAbilities(s, p, LeagueMembers(kLeagueOwn, 1)[p]);
    torvo::SetField(s.slots[p].name, "わが戦士"_sj + std::to_string(p));
  }
  // The lineup, the party name and the file name must be in the state before WritePartyFile, which
  // is handed nothing but the state.
  s.lineup = {0, 1, 2, 3, 4};
  torvo::SetField(s.own_party_name, "わが団"_sj);
  torvo::SetField(s.party_file_name, "OWN.PFD");
  torvo::WritePartyFile(s);
  // The roster is written from the same state as OWN.PFD, so the own party reads alike from either
  // file.
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
  torvo_test::WriteParty(folder.dir(), "T0.PFD", "赤の隊"_sj, LeagueMembers(kLeagueRed, 2), 40);
  torvo_test::WriteParty(folder.dir(), "T1.PFD", "青の隊"_sj, LeagueMembers(kLeagueBlue, 3), 41);
  torvo_test::WriteParty(folder.dir(), "T2.PFD", "緑の隊"_sj, LeagueMembers(kLeagueGreen, 4), 42);
}

// The folder with one marked team: the own party わが団 and 青の隊 (T1.PFD) regular, 赤の隊
// (T0.PFD) with an ability at 161 as 中堅 and abilities summing to 201 as 主将.
void MarkOneTeam(const GameFolder& folder) {
  using torvo::operator""_sj;
  // Sums to exactly 200 with each ability inside 0 to 160, so a warrior made from it breaks
  // neither rule.
  constexpr std::array<int, 6> kRegular = {40, 30, 40, 30, 30, 30};
  // LeagueRoom runs this after PrepareLeagueFolder, so the three strong parties are already there.
  // T0 and T1 are written anew below, T2 is not: the room then has three teams instead of four.
  for (const char* file : {"T0.PFD", "T1.PFD", "T2.PFD"}) QFile::remove(folder.path(file));
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(1);
  torvo::InitGameState(s);
  for (int p = 0; p < 5; ++p) {
    torvo_test::SetAbilities(s, p, kRegular);
    torvo::SetField(s.slots[p].name, "わが戦士"_sj + std::to_string(p));
  }
  torvo::SetField(s.own_party_name, "わが団"_sj);
  torvo::SetField(s.party_file_name, "OWN.PFD");
  torvo::WritePartyFile(s);
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
  std::vector<std::array<int, 6>> red(5, kRegular);
  // Breaks the range rule alone: 161 is one past the limit, but 161 + 29 + 10 is still 200. The
  // tooltip is therefore expected to give a single reason for this warrior.
  red[2] = {161, 29, 10, 0, 0, 0};
  // Breaks the sum rule alone: 40 + 30 + 40 + 30 + 30 + 31 is 201, with each ability in range.
  // Position 4 is 主将 in the expected text, as position 2 is 中堅.
  red[4] = {40, 30, 40, 30, 30, 31};
  torvo_test::WriteParty(folder.dir(), "T0.PFD", "赤の隊"_sj, red, 40);
  // A different split of the same total, 45 + 29 + 39 + 29 + 29 + 29 = 200, so this team carries
  // no mark.
  torvo_test::WriteParty(folder.dir(), "T1.PFD", "青の隊"_sj, {{45, 29, 39, 29, 29, 29}}, 41);
}

// Reads a party file into a team, so a test can play the challenge the room plays. A file that
// does not parse ends the whole test program through qFatal, since an expected hill built on it
// would mean nothing. The view passed on points into bytes, which lives until the function
// returns.
torvo::LeagueTeam LeagueTeamFile(const GameFolder& folder, const char* file) {
  torvo::LeagueTeam team;
  const QByteArray bytes = folder.Read(file);
  if (!torvo::TeamFromPartyFile(file, std::string_view(bytes.constData(), bytes.size()), team))
    qFatal("party file %s does not read", file);
  return team;
}

// The texts come in column order, so a caller can cut out a range with mid(). Each cell of the row
// must hold an item: item() gives null for an empty cell, and it is used here unchecked.
QStringList RowTexts(QTableWidget* table, int row) {
  QStringList texts;
  for (int c = 0; c < table->columnCount(); ++c) texts << table->item(row, c)->text();
  return texts;
}

// A league room over a temporary folder, with message boxes recorded instead of shown. The form is
// built on references to state and box, so it is declared after them: members are destroyed in
// reverse order, and the form goes first.
struct LeagueRoom {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  std::unique_ptr<TFormLeague> form;
  explicit LeagueRoom(const std::function<void(const GameFolder&)>& prepare = {}) {
    // The order matters. The standard files are written first, then prepare may replace or add to
    // them, and only then are the state loaded and the form built, so the room opens on the
    // finished folder.
    PrepareLeagueFolder(folder);
    if (prepare) prepare(folder);
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(kLeagueRoomSeed);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    form = std::make_unique<TFormLeague>(state, box);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  QString Text(const char* label) { return find<QLabel>(label)->text(); }
  // The room's league, a piece of its own.
  LeagueTab* league() { return find<LeagueTab>("Tab_league"); }
  // Plays a whole league and returns when it is over. The waiting macro keeps handling events, so
  // the form can go on working meanwhile. Tests that look at a run in progress or cancel it must
  // press the button themselves.
  void Run(int matches) {
    find<QSpinBox>("SpinBox_matches")->setValue(matches);
    find<QPushButton>("Button_start")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form->running(), 120000);
  }
  // Picks the challenger by the " (T0.PFD)" at the end of its entry, so a "＊" after the team's
  // name makes no difference. The own party's entry has no file name and is chosen by index 0
  // instead. If the player's answer is No, nothing runs and the wait ends at once.
  void Challenge(const QString& file_name) {
    auto* combo = find<QComboBox>("ComboBox_challenger");
    const int i = combo->findText(" (" + file_name + ")", Qt::MatchEndsWith);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    find<QPushButton>("Button_challenge")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form->running(), 120000);
  }
};

// A hill of at most two teams, 30 matches a role, holding 青の隊 then 緑の隊, each entered with
// the given seeds.
torvo::Hill SmallHill(const GameFolder& folder) {
  // The two challenges fill both places: the hill counts 2 challenges, and 青の隊, first in, has
  // reached age 1 when 緑の隊 enters. With fixed seeds a second call builds the same hill, so a test
  // can compare it with the file WriteSmallHill left. T1.PFD and T2.PFD must already be in the
  // folder.
  torvo::Hill hill;
  hill.size_limit = 2;
  hill.matches_per_pair = 30;
  torvo::ChallengeHill(hill, LeagueTeamFile(folder, "T1.PFD"), 1, 11);
  torvo::ChallengeHill(hill, LeagueTeamFile(folder, "T2.PFD"), 1, 12);
  return hill;
}

// Shaped to be passed to LeagueRoom as its prepare step, so HILL.DAT is in place before the form
// is made.
void WriteSmallHill(const GameFolder& folder) {
  folder.Write("HILL.DAT", QByteArray::fromStdString(torvo::EncodeHill(SmallHill(folder))));
}

}  // namespace

// Each slot works in a folder and state of its own, so the slots do not depend on their order.
// Results that come from chance are mostly checked by playing the same league or challenge again
// through the torvo functions with the seed the screen drew, then comparing texts or file bytes
// with that.
class LeagueScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void RunShowsTheStandingsAndTheHeadToHeadTable() {
    LeagueRoom room;
    room.form->show();
    QCOMPARE(room.form->windowTitle(), QStringLiteral(u"リーグ戦"));
    auto* tabs = room.find<QTabWidget>("TabWidget_parts");
    QCOMPARE(tabs->tabText(0), QStringLiteral(u"リーグ"));
    QCOMPARE(tabs->tabText(1), QStringLiteral(u"勝ち抜き（ヒル）"));
    // The room's own default, read before the test sets 40. The export buttons are off as well
    // until a league has been played to its end.
    QCOMPARE(room.find<QSpinBox>("SpinBox_matches")->value(), 200);
    QVERIFY(!room.find<QPushButton>("Button_csv")->isEnabled());
    room.find<QSpinBox>("SpinBox_matches")->setValue(40);
    room.find<QPushButton>("Button_start")->click();
    QVERIFY(room.form->running());
    QVERIFY(!room.find<QPushButton>("Button_start")->isEnabled());
    QVERIFY(room.find<QPushButton>("Button_cancel")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);

    // The same league played without the screen: the same teams, 40 matches a pair and the first
    // base seed drawn. The cells below are compared with this table, so they must agree to the
    // last match.
    const torvo::LeagueTable expected =
        torvo::PlayLeague(torvo::LeagueTeams(room.state), 40, 1, LeagueRunSeeds(1)[0]);
    QCOMPARE(room.Text("Label_status"),
             QStringLiteral(u"4チームの総当たりが終わりました（1組40試合ずつ、両方の側で）"));
    // The bar's end is 1000 whatever the length of the run. This league has 4 x 3 pairings of 40,
    // which is 480 matches, so the value is not a count of matches.
    QCOMPARE(room.find<QProgressBar>("ProgressBar_run")->value(), 1000);

    auto* standings = room.find<QTableWidget>("Table_standings");
    QCOMPARE(standings->rowCount(), 4);
    QStringList header;
    for (int c = 0; c < standings->columnCount(); ++c)
      header << standings->horizontalHeaderItem(c)->text();
    QCOMPARE(header, (QStringList{u"順位"_qs, u"チーム"_qs, u"勝"_qs, u"敗"_qs, u"勝率"_qs,
                                  u"95％区間"_qs, u"強さ"_qs, u"95％区間"_qs}));
    // Strongest first, as this seeded run comes out: 緑の隊 and the own party cannot be told
    // apart and share the first rank.
    QStringList names, ranks;
    for (int r = 0; r < 4; ++r) {
      names << standings->item(r, 1)->text();
      ranks << standings->item(r, 0)->text();
    }
    QCOMPARE(names,
             (QStringList{u"緑の隊＊"_qs, u"わが団（自分）＊"_qs, u"赤の隊＊"_qs, u"青の隊＊"_qs}));
    // "=" marks a rank that is shared. Two teams at rank 1 use up the second place too, so the
    // next one is 3 and not 2.
    QCOMPARE(ranks, (QStringList{u"1="_qs, u"1="_qs, u"3"_qs, u"4"_qs}));
    for (int r = 0; r < 4; ++r) {
      const torvo::TeamStanding& st = expected.standings[static_cast<std::size_t>(r)];
      // A team meets each of the 3 others in both roles, so it plays 3 x 2 x 40 = 240 matches.
      // Wins and losses must add up to that, as no match ends without a winner.
      QCOMPARE(st.wins + st.losses, std::int64_t{6 * 40});
      const auto ci = st.interval();
      QCOMPARE(RowTexts(standings, r).mid(2, 4),
               (QStringList{QString::number(st.wins), QString::number(st.losses),
                            ChartPercent(st.win_rate()),
                            ChartPercent(ci[0]) + u"～"_qs + ChartPercent(ci[1])}));
      // The sign comes from the unrounded strength and the digits from its absolute value, so
      // 0.004 reads "+0.00" and -0.004 reads "-0.00".
      QCOMPARE(standings->item(r, 6)->text(), (st.strength > 0 ? u"+"_qs : u"-"_qs) +
                                                  QString::number(std::abs(st.strength), 'f', 2));
      // The own party's row is marked.
      QCOMPARE(standings->item(r, 0)->background().color() == QColor(255, 244, 200), r == 1);
    }
    // remove() takes the "=" out of the list itself, so this has to follow the check of the marked
    // ranks above.
    for (int r = 0; r < 4; ++r)
      QCOMPARE(ranks[r].remove('='),
               QString::number(expected.standings[static_cast<std::size_t>(r)].rank));

    const double h = expected.role_advantage;
    QVERIFY(room.Text("Label_advantage")
                .startsWith(u"プレイする側の有利 "_qs + (h > 0 ? u"+"_qs : u"-"_qs) +
                            QString::number(std::abs(h), 'f', 2) + u"（95％区間 "_qs));
    // The advantage h is in log-odds, and 1 / (1 + e^-h) turns it into the win rate between equal
    // teams: 0 gives 50%, and 0.4 gives about 59.9%.
    QVERIFY(room.Text("Label_advantage")
                .endsWith(u"互角の相手となら、プレイする側の勝率 "_qs +
                          ChartPercent(1.0 / (1.0 + std::exp(-h)))));

    // The head-to-head table in the order of the standings, row playing the column's file.
    auto* matrix = room.find<QTableWidget>("Table_matrix");
    QCOMPARE(matrix->rowCount(), 4);
    QCOMPARE(matrix->columnCount(), 4);
    QCOMPARE(matrix->verticalHeaderItem(1)->text(), u"わが団（自分）＊"_qs);
    QCOMPARE(matrix->horizontalHeaderItem(3)->text(), u"青の隊＊"_qs);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* item = matrix->item(r, c);
        if (r == c) {
          QCOMPARE(item->text(), u"－"_qs);
          continue;
        }
        // The standings hold each team's index in the league, while pairs is indexed by that
        // number and not by rank, so row and column are both translated. pairs[a][b] has a playing
        // against b's file; pairs[b][a] is a separate set of matches with the roles exchanged.
        const auto a =
            static_cast<std::size_t>(expected.standings[static_cast<std::size_t>(r)].team);
        const auto b =
            static_cast<std::size_t>(expected.standings[static_cast<std::size_t>(c)].team);
        const torvo::PairResult& p = expected.pairs[a][b];
        QCOMPARE(p.matches, std::int64_t{40});
        QCOMPARE(item->text(), ChartPercent(p.win_rate()));
        const QColor bg = item->background().color();
        QCOMPARE(bg, WinRateColour(p.win_rate()));
        // Tests the direction of the colours apart from WinRateColour itself, which the line above
        // merely repeats: greener for a clear win, redder for a clear loss. Rates from 0.4 to 0.6
        // are left open.
        if (p.win_rate() > 0.6) QVERIFY(bg.green() > bg.red());
        if (p.win_rate() < 0.4) QVERIFY(bg.red() > bg.green());
        // This grey is kept for the table of a cancelled run, so a finished one must not show it.
        QVERIFY(item->foreground().color() != QColor(150, 150, 150));
      }
    }
    // The strongest, playing, beats the weakest's file more often than not.
    QVERIFY(expected
                .pairs[static_cast<std::size_t>(expected.standings[0].team)]
                      [static_cast<std::size_t>(expected.standings[3].team)]
                .win_rate() > 0.5);
    QVERIFY(room.find<QPushButton>("Button_csv")->isEnabled());
    QVERIFY(room.find<QPushButton>("Button_html")->isEnabled());
    room.form->hide();
  }

  // A marked team: "＊" by its name in the standings, the head-to-head table, the challenger
  // choice and the hill; the reason in its cells' tooltips; the legend under each table only
  // while a marked team is in it.
  void MarkedTeamsCarryTheMarkAndTheLegendSaysWhy() {
    LeagueRoom room(MarkOneTeam);
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    // The legend belongs to the tables and not to the folder: 赤の隊 is already there, but the label
    // stays empty until a run has put the team in the standings.
    QVERIFY(room.Text("Label_irregular").isEmpty());
    // Four matches are enough, since the marks do not depend on who wins. The order of the teams
    // is not tested, so the loop finds the marked one by its name and the names are sorted before
    // they are compared.
    room.Run(4);
    const QString why =
        u"規定外の戦士がいます：中堅 赤の隊・2（能力が０～１６０の外です）、"
        u"主将 赤の隊・4（能力の合計が２００ではありません）"_qs;
    const QString legend = u"＊ 規定外の戦士がいます"_qs;
    auto* standings = room.find<QTableWidget>("Table_standings");
    auto* matrix = room.find<QTableWidget>("Table_matrix");
    QCOMPARE(standings->rowCount(), 3);
    QStringList names;
    for (int r = 0; r < 3; ++r) {
      const QTableWidgetItem* name = standings->item(r, 1);
      names << name->text();
      const bool marked = name->text() == u"赤の隊＊"_qs;
      QCOMPARE(name->toolTip(), marked ? why : QString());
      // The head-to-head table is in the order of the standings.
      QCOMPARE(matrix->verticalHeaderItem(r)->text(), name->text());
      QCOMPARE(matrix->horizontalHeaderItem(r)->text(), name->text());
      QCOMPARE(matrix->verticalHeaderItem(r)->toolTip(), marked ? why : QString());
      QCOMPARE(matrix->horizontalHeaderItem(r)->toolTip(), marked ? why : QString());
      // A marked name has its room.
      QVERIFY(matrix->columnWidth(r) >= matrix->horizontalHeader()->sectionSizeHint(r));
    }
    names.sort();
    QCOMPARE(names,
             (QStringList{u"わが団（自分）"_qs, u"赤の隊＊"_qs, u"青の隊"_qs}));  // in code order
    QCOMPARE(room.Text("Label_irregular"), legend);
    QCOMPARE(room.find<QLabel>("Label_irregular")->toolTip(),
             u"赤の隊＊：中堅 赤の隊・2（能力が０～１６０の外です）、"
             u"主将 赤の隊・4（能力の合計が２００ではありません）"_qs);
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-irregular-table"));

    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    auto* combo = room.find<QComboBox>("ComboBox_challenger");
    // The own party is entry 0, so the files begin at 1. The mark stands between the team's name
    // and its file name.
    QCOMPARE(combo->itemText(1), u"赤の隊＊ (T0.PFD)"_qs);
    QCOMPARE(combo->itemText(2), u"青の隊 (T1.PFD)"_qs);
    auto* hill = room.find<QTableWidget>("Table_hill");
    // The regular team goes first, to show that the hill's legend stays empty with only 青の隊 on it
    // although the league's table already has a marked team. 赤の隊 then brings the legend up.
    room.Challenge("T1.PFD");
    QCOMPARE(hill->item(0, 1)->text(), u"青の隊"_qs);
    QVERIFY(room.Text("Label_hill_irregular").isEmpty());
    room.Challenge("T0.PFD");
    QCOMPARE(hill->rowCount(), 2);
    QStringList on_hill;
    for (int r = 0; r < 2; ++r) {
      on_hill << hill->item(r, 1)->text();
      QCOMPARE(hill->item(r, 1)->toolTip(), on_hill.last() == u"赤の隊＊"_qs ? why : QString());
    }
    QVERIFY(on_hill.contains(u"赤の隊＊"_qs));
    QVERIFY(room.Text("Label_hill_status").startsWith(u"「赤の隊＊」"_qs));
    QCOMPARE(room.Text("Label_hill_irregular"), legend);
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-irregular-hill"));
    room.form->hide();
  }

  void CancelGreysThePartialTableAndWritesNothing() {
    LeagueRoom room;
    room.form->show();
    const std::map<QString, QByteArray> files = TopLevelFiles(room.folder);
    // Long enough that the league cannot be over before the cancel: 12 pairings of 100000 are
    // 1,200,000 matches. Run() would wait for the end, so the button is pressed here directly.
    room.find<QSpinBox>("SpinBox_matches")->setValue(100000);
    room.find<QPushButton>("Button_start")->click();
    auto* progress = room.find<QProgressBar>("ProgressBar_run");
    QTRY_VERIFY(progress->value() > 0 || room.league()->table().teams.size() > 0);
    QTRY_VERIFY(room.Text("Label_status").startsWith(u"試合中… "_qs));
    QVERIFY(room.form->running());
    QElapsedTimer clock;
    clock.start();
    room.find<QPushButton>("Button_cancel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 3000);
    QVERIFY2(clock.elapsed() < 3000, "cancel took too long");
    QVERIFY(room.league()->table().cancelled);
    QCOMPARE(room.Text("Label_status"),
             u"中止しました。灰色の表は途中までの試合だけの結果です（保存はできません）"_qs);
    auto* standings = room.find<QTableWidget>("Table_standings");
    QCOMPARE(standings->rowCount(), 4);
    std::int64_t played = 0;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < standings->columnCount(); ++c)
        QCOMPARE(standings->item(r, c)->foreground().color(), QColor(150, 150, 150));
      // A match has one winner, so the wins of the four teams added together count each match
      // played once. The commas that group the thousands must go first, or toLongLong() would give
      // 0.
      played += standings->item(r, 2)->text().remove(',').toLongLong();
    }
    // Part of the matches: some, not all.
    QVERIFY(played > 0);
    QVERIFY(played < 12 * 100000);
    auto* matrix = room.find<QTableWidget>("Table_matrix");
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        QCOMPARE(matrix->item(r, c)->foreground().color(), QColor(150, 150, 150));
    QVERIFY(!room.find<QPushButton>("Button_csv")->isEnabled());
    QVERIFY(!room.find<QPushButton>("Button_html")->isEnabled());
    QVERIFY(room.find<QPushButton>("Button_start")->isEnabled());
    QCOMPARE(TopLevelFiles(room.folder), files);

    // Closing mid-run cancels and waits.
    room.find<QPushButton>("Button_start")->click();
    QVERIFY(room.form->running());
    // Checked without waiting: by the time click() returns, the run must be over and the room
    // closed. A run that went on after closing would fail here.
    room.find<QPushButton>("BitBtn1")->click();
    QVERIFY(!room.form->running());
    QVERIFY(!room.form->isVisible());
    QCOMPARE(TopLevelFiles(room.folder), files);
  }

  void ExportsWriteTheTablesBytesAndNothingElse() {
    LeagueRoom room;
    room.form->show();
    room.Run(10);
    const torvo::LeagueTable expected =
        torvo::PlayLeague(torvo::LeagueTeams(room.state), 10, 1, LeagueRunSeeds(1)[0]);
    // The expected contents of the folder. Each export adds its one file to this map, and the
    // whole folder is compared again, so a stray file or a change to an existing one fails too.
    std::map<QString, QByteArray> files = TopLevelFiles(room.folder);

    // No suffix typed: ".CSV" is added; the file holds the table's CSV whole.
    AnswerFileDialog(room.league()->CsvDialog(), room.folder.path("sent"));
    room.find<QPushButton>("Button_csv")->click();
    QCOMPARE(room.league()->CsvDialog()->nameFilters(), QStringList{u"CSVファイル(*.CSV)"_qs});
    files["sent.CSV"] = QByteArray::fromStdString(torvo::LeagueCsv(expected));
    QCOMPARE(TopLevelFiles(room.folder), files);
    // The CSV is in Shift-JIS, so its header is compared in that encoding. The HTML page is a
    // UTF-8 file, and its title is passed as a plain literal.
    QVERIFY(files["sent.CSV"].startsWith(
        QByteArray::fromStdString(screen_test::Sjis(u"順位,チーム,ファイル,勝,敗,勝率"_qs))));

    AnswerFileDialog(room.league()->HtmlDialog(), room.folder.path("page"));
    room.find<QPushButton>("Button_html")->click();
    files["page.HTML"] = QByteArray::fromStdString(torvo::LeagueHtml(expected, "リーグ戦"));
    QCOMPARE(TopLevelFiles(room.folder), files);

    // A suffix typed is kept; a cancelled dialog writes nothing.
    AnswerFileDialog(room.league()->CsvDialog(), room.folder.path("copy.csv"));
    room.find<QPushButton>("Button_csv")->click();
    files["copy.csv"] = files["sent.CSV"];
    AnswerFileDialog(room.league()->HtmlDialog(), QString());
    room.find<QPushButton>("Button_html")->click();
    QCOMPARE(TopLevelFiles(room.folder), files);
    QVERIFY(room.box.shown.empty());

    // A folder that is not there: said so, nothing written.
    AnswerFileDialog(room.league()->CsvDialog(), room.folder.path("missing/L.CSV"));
    room.find<QPushButton>("Button_csv")->click();
    QCOMPARE(room.box.shown.size(), size_t{1});
    // The message names only the file, L.CSV, and not the missing folder before it.
    QCOMPARE(room.box.shown[0].text, u"[L.CSV] が書けません\n書き込み禁止していませんか？"_qs);
    QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kStop);
    QCOMPARE(TopLevelFiles(room.folder), files);
    room.form->hide();
  }

  // The seeded league of the first test, where two teams share the first rank: the rank column
  // reads alike on the screen, in the CSV and the HTML page it exports, and in the terminal's
  // league under --seed with the base seed the screen drew.
  void SharedRanksReadAlikeOnTheScreenInTheExportsAndInTheTerminal() {
    LeagueRoom room;
    room.form->show();
    // Read before the run, which uses it up: afterwards next_seed() would no longer be the seed
    // this league was played with.
    const std::uint32_t seed = room.form->next_seed();
    room.Run(40);
    auto* standings = room.find<QTableWidget>("Table_standings");
    QStringList screen;
    for (int r = 0; r < standings->rowCount(); ++r) screen << standings->item(r, 0)->text();
    QCOMPARE(screen, (QStringList{u"1="_qs, u"1="_qs, u"3"_qs, u"4"_qs}));

    AnswerFileDialog(room.league()->CsvDialog(), room.folder.path("ranks.CSV"));
    room.find<QPushButton>("Button_csv")->click();
    // The bytes are Shift-JIS, but reading them as Latin-1 does no harm here: only the first field
    // of each row is used, and a rank is made of ASCII digits and "=".
    QStringList csv = QString::fromLatin1(room.folder.Read("ranks.CSV")).split("\r\n");
    csv = csv.mid(1, screen.size());  // the rows of the standings under their header
    for (QString& row : csv) row = row.section(',', 0, 0);
    QCOMPARE(csv, screen);

    AnswerFileDialog(room.league()->HtmlDialog(), room.folder.path("ranks.HTML"));
    room.find<QPushButton>("Button_html")->click();
    const QString html = QString::fromUtf8(room.folder.Read("ranks.HTML"));
    // Matches only a cell that directly follows <tr>, so the other number cells in a row are
    // passed over. The capture stops at the next tag.
    static const QRegularExpression kRankCell(QStringLiteral("<tr><td class=\"n\">([^<]*)</td>"));
    QStringList page;
    for (const QRegularExpressionMatch& m : kRankCell.globalMatch(html)) page << m.captured(1);
    QCOMPARE(page, screen);

    QProcess cli;
    // The terminal program plays in the same folder with the seed the screen used and the same 40
    // matches a pair, so its ranks must come out the same, shared ones included.
    cli.start(QStringLiteral(TORVO_CLI), {"--dir", QString::fromStdString(room.folder.dir()),
                                          "--seed", QString::number(seed), "league", "-n", "40"});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
    QStringList terminal;
    for (int r = 0; r < screen.size(); ++r) {
      // The standings are the first lines printed, with no header above them. The rank is in the
      // first four characters and the team's name begins at the sixth, in the same order as on the
      // screen.
      terminal << lines.value(r).left(4).trimmed();
      QVERIFY2(lines.value(r).mid(5).startsWith(standings->item(r, 1)->text()),
               qPrintable(lines.value(r)));
    }
    QCOMPARE(terminal, screen);
    room.form->hide();
  }

  void ChallengersEnterTheHillAndItsFileIsWritten() {
    LeagueRoom room;
    room.form->show();
    auto* tabs = room.find<QTabWidget>("TabWidget_parts");
    tabs->setCurrentIndex(1);
    // Opening the room does not create the file. It appears only after a challenge.
    QVERIFY(!QFile::exists(room.folder.path("HILL.DAT")));
    QCOMPARE(
        room.Text("Label_hill_info"),
        u"ヒル：最大10チーム　1組200試合ずつ両方の側で　これまでの挑戦 0回　（まだだれもいません）"_qs);
    auto* combo = room.find<QComboBox>("ComboBox_challenger");
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), u"わが団（自分）＊"_qs);
    QCOMPARE(combo->itemText(1), u"赤の隊＊ (T0.PFD)"_qs);

    room.Challenge("T2.PFD");
    // The hill was empty, so the first challenger had nobody to play and the message gives no win
    // rate. The second challenge below does show one.
    QCOMPARE(room.Text("Label_hill_status"), u"「緑の隊＊」がヒルに入りました"_qs);
    auto* table = room.find<QTableWidget>("Table_hill");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), u"緑の隊＊"_qs);
    QCOMPARE(table->item(0, 2)->text(), u"0"_qs);

    room.Challenge("T0.PFD");
    // The same two challenges played here: the file holds exactly that hill.
    const std::vector<std::uint32_t> seeds = LeagueRunSeeds(2);
    // A default Hill has the limits the room starts with, 10 teams and 200 matches a role, as the
    // label above says. The challenges must be repeated in the same order with the same seeds,
    // because the file is compared byte for byte.
    torvo::Hill expected;
    torvo::ChallengeHill(expected, LeagueTeamFile(room.folder, "T2.PFD"), 1, seeds[0]);
    const torvo::ChallengeOutcome second =
        torvo::ChallengeHill(expected, LeagueTeamFile(room.folder, "T0.PFD"), 1, seeds[1]);
    QCOMPARE(room.folder.Read("HILL.DAT"), QByteArray::fromStdString(torvo::EncodeHill(expected)));
    QCOMPARE(expected.ages, (std::vector<std::uint32_t>{1, 0}));
    double rate = 0;
    // The challenger is added after the teams already on the hill. With one team there, it is
    // number 1 in the outcome's table, wherever it ranks.
    for (const torvo::TeamStanding& st : second.table.standings)
      if (st.team == 1) rate = st.win_rate();
    QCOMPARE(room.Text("Label_hill_status"),
             u"「赤の隊＊」がヒルに入りました（勝率 "_qs + ChartPercent(rate) + u"）"_qs);
    QCOMPARE(table->rowCount(), 2);
    QStringList rows;
    // Name and age are joined into one text, so each age is checked with its team while the order
    // of the two rows is left open.
    for (int r = 0; r < 2; ++r) rows << table->item(r, 1)->text() + "/" + table->item(r, 2)->text();
    QVERIFY(rows.contains(u"赤の隊＊/0"_qs));
    QVERIFY(rows.contains(u"緑の隊＊/1"_qs));
    QCOMPARE(room.Text("Label_hill_info"),
             u"ヒル：最大10チーム　1組200試合ずつ両方の側で　これまでの挑戦 2回"_qs);
    room.form->hide();
  }

  // Before: challenging again with a team on the hill unchanged started its age at 0 without a
  // word. Now the room asks; No keeps the hill, Yes challenges.
  void AnUnchangedTeamOnTheHillChallengesAgainOnlyWhenThePlayerSaysSo() {
    LeagueRoom room(WriteSmallHill);
    room.form->show();
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    const QByteArray before = room.folder.Read("HILL.DAT");
    // The recording box gives these answers to the questions in turn; false is No. The challenge
    // then ends before any match, and the file must keep its bytes.
    room.box.answers = {false};
    room.Challenge("T1.PFD");
    QCOMPARE(room.box.shown.size(), std::size_t{1});
    QCOMPARE(room.box.shown[0].text,
             u"「青の隊＊」は変わらないままヒルにいます（年齢 1）。\n"
             u"もう一度挑戦すると、年齢は 0 に戻ります。挑戦しますか？"_qs);
    QCOMPARE(room.Text("Label_hill_status"), u"挑戦しませんでした。ヒルはそのままです"_qs);
    QCOMPARE(room.folder.Read("HILL.DAT"), before);

    room.box.answers = {true};
    room.Challenge("T1.PFD");
    QCOMPARE(room.box.shown.size(), std::size_t{2});
    QVERIFY(room.folder.Read("HILL.DAT") != before);
    torvo::Hill after;
    QCOMPARE(torvo::ReadHill(room.folder.dir(), after), torvo::HillRead::kRead);
    // Challenging again sets 青の隊 back to age 0, and 緑の隊, which was at 0, grows to 1. The teams are
    // told apart by file name, as their order on the hill may have changed.
    for (std::size_t t = 0; t < after.teams.size(); ++t)
      QCOMPARE(after.ages[t], after.teams[t].file_name == "T1.PFD" ? 0u : 1u);
    // A team not on the hill is not asked about.
    room.Challenge("T0.PFD");
    QCOMPARE(room.box.shown.size(), std::size_t{2});
    room.form->hide();
  }

  void FullHillPushesOffTheLowestAndACancelKeepsIt() {
    LeagueRoom room(WriteSmallHill);
    const QByteArray before = room.folder.Read("HILL.DAT");
    room.form->show();
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    auto* table = room.find<QTableWidget>("Table_hill");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(room.Text("Label_hill_info"),
             u"ヒル：最大2チーム　1組30試合ずつ両方の側で　これまでの挑戦 2回"_qs);

    room.Challenge("T0.PFD");
    // SmallHill with its fixed seeds gives the hill the room started from. The challenge on top
    // takes the first seed of the room's state, since nothing else has run in it.
    torvo::Hill expected = SmallHill(room.folder);
    const torvo::ChallengeOutcome outcome = torvo::ChallengeHill(
        expected, LeagueTeamFile(room.folder, "T0.PFD"), 1, LeagueRunSeeds(1)[0]);
    QVERIFY(outcome.entered);
    QCOMPARE(FromSjis(outcome.pushed_off), u"青の隊＊ (T1.PFD)"_qs);
    QVERIFY(
        room.Text("Label_hill_status").endsWith(u"）\n「青の隊＊ (T1.PFD)」が押し出されました"_qs));
    QCOMPARE(room.folder.Read("HILL.DAT"), QByteArray::fromStdString(torvo::EncodeHill(expected)));
    QCOMPARE(table->rowCount(), 2);

    // A hill whose pairs play long: a cancel leaves the file as it was.
    torvo::Hill slow = expected;
    slow.matches_per_pair = 100000;
    // The stored results come from 30 matches a role. They are cleared together with the change to
    // 100000, so the new challenge has long pairings to play and is still running when the cancel
    // comes.
    for (auto& row : slow.results)
      for (auto& r : row) r = torvo::PairResult{};
    const QByteArray slow_bytes = QByteArray::fromStdString(torvo::EncodeHill(slow));
    // Written while the room is open: the test counts on the room taking the hill from the file
    // when the challenge begins, and not from what it showed before.
    room.folder.Write("HILL.DAT", slow_bytes);
    room.find<QComboBox>("ComboBox_challenger")->setCurrentIndex(0);
    room.find<QPushButton>("Button_challenge")->click();
    QVERIFY(room.form->running());
    QTRY_VERIFY(room.find<QProgressBar>("ProgressBar_hill")->value() > 0);
    // Each tab has its own cancel button, and the league's stays off while a challenge runs.
    QVERIFY(!room.find<QPushButton>("Button_cancel")->isEnabled());
    room.find<QPushButton>("Button_hill_cancel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 3000);
    QCOMPARE(room.Text("Label_hill_status"), u"挑戦を中止しました。ヒルはそのままです"_qs);
    QCOMPARE(room.folder.Read("HILL.DAT"), slow_bytes);
    QVERIFY(before != slow_bytes);
    room.form->hide();
  }

  void DamagedHillIsReportedAndKeptUntilThePlayerAgrees() {
    // The bytes are in place before the room opens. Opening it reports the damage in the label
    // only, with no message box; the question waits for the player to press the challenge button.
    LeagueRoom room([](const GameFolder& folder) {
      folder.Write("HILL.DAT", QByteArray("TORVOHIL but not a hill at all"));
    });
    const std::map<QString, QByteArray> files = TopLevelFiles(room.folder);
    room.form->show();
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    QCOMPARE(
        room.Text("Label_hill_info"),
        u"HILL.DAT が壊れています。「挑戦」を押すと、新しいヒルを始めるかどうかをたずねます"_qs);
    QCOMPARE(room.find<QTableWidget>("Table_hill")->rowCount(), 0);
    QVERIFY(room.box.shown.empty());

    room.box.answers = {false};
    room.find<QPushButton>("Button_challenge")->click();
    QVERIFY(!room.form->running());
    QCOMPARE(room.box.shown.size(), size_t{1});
    QCOMPARE(
        room.box.shown[0].text,
        u"HILL.DAT が壊れています。\n新しいヒルを始めて挑戦しますか？\n（挑戦が終わると、壊れたファイルは新しいヒルで置き換えられます）"_qs);
    QCOMPARE(room.box.shown[0].caption, u"リーグ戦"_qs);
    QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kQuestion);
    QCOMPARE(TopLevelFiles(room.folder), files);

    room.box.answers = {true};
    room.find<QComboBox>("ComboBox_challenger")->setCurrentIndex(0);
    room.find<QPushButton>("Button_challenge")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 60000);
    QCOMPARE(room.Text("Label_hill_status"), u"「わが団（自分）＊」がヒルに入りました"_qs);
    const QByteArray written = room.folder.Read("HILL.DAT");
    std::optional<torvo::Hill> hill =
        torvo::DecodeHill(std::string_view(written.constData(), written.size()));
    QVERIFY(hill.has_value());
    QCOMPARE(hill->teams.size(), size_t{1});
    QVERIFY(hill->teams[0].own);
    // The new hill counts only this challenge: nothing is carried over from the damaged file.
    QCOMPARE(hill->challenges, 1u);
    room.form->hide();
  }

  void HubOffersTheHillForAReceivedPartyFile() {
    GameFolder folder;
    PrepareLeagueFolder(folder);
    WriteSmallHill(folder);
    torvo::GameState state;
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(kLeagueRoomSeed);
    RecordingBox box;
    screen_test::FixedClock clock;
    TFormMain hub(state, box, clock);
    // Stays null until the hub calls make_league, so the test can read from it whether the room
    // was ever opened. A No must leave it null.
    TFormLeague* league = nullptr;
    HubScreens screens;
    screens.make_league = [&]() -> QDialog* {
      league = new TFormLeague(state, box, &hub);
      return league;
    };
    hub.AttachScreens(screens);
    QVERIFY(hub.findChild<QAction*>("League1")->isEnabled());
    box.shown.clear();
    const QByteArray hill_before = folder.Read("HILL.DAT");

    QTemporaryDir outside;
    const QString sent = outside.filePath("Friend.pfd");
    screen_test::WritePartyFileTo(sent, u"友の団"_qs);
    // "No": the file is kept, nothing runs.
    box.answers = {false};
    QVERIFY(screen_test::DropFiles(&hub, {sent}));
    // Two boxes but one answer: the first only tells of the file received and uses up no answer,
    // so the false goes to the question about the hill.
    QCOMPARE(box.shown.size(), size_t{2});
    QCOMPARE(box.shown[0].text, u"ファイルを受け取りました\nFriend.pfd"_qs);
    QCOMPARE(box.shown[1].text, u"受け取ったパーティでヒルに挑戦しますか？"_qs);
    QCOMPARE(box.shown[1].caption, u"リーグ戦"_qs);
    QCOMPARE(box.shown[1].icon, torvo::BoxIcon::kQuestion);
    QVERIFY(league == nullptr);
    QCOMPARE(folder.Read("HILL.DAT"), hill_before);

    // Opened with the game (or handed over by a second start), a party file is offered the hill
    // as a dropped one is.
    const QString opened = outside.filePath("Opened.pfd");
    screen_test::WritePartyFileTo(opened, u"開いた団"_qs);
    box.shown.clear();
    box.answers = {false};
    hub.ReceiveOpenedFiles({QFile::encodeName(opened).toStdString()});
    QCOMPARE(box.shown.size(), size_t{2});
    QCOMPARE(box.shown[0].text, u"ファイルを受け取りました\nOpened.pfd"_qs);
    QCOMPARE(box.shown[1].text, u"受け取ったパーティでヒルに挑戦しますか？"_qs);
    QVERIFY(league == nullptr);
    QCOMPARE(folder.Read("HILL.DAT"), hill_before);
    // Takes the received copy away again, so that Friend.pfd is the only party from outside when
    // the hill is challenged below.
    QVERIFY(QFile::remove(folder.path("Opened.pfd")));

    // A file that is not a party file asks nothing.
    QFile record(outside.filePath("NOTES.Q7S"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(QByteArray(64, 'x'));
    record.close();
    box.shown.clear();
    QVERIFY(screen_test::DropFiles(&hub, {record.fileName()}));
    QCOMPARE(box.shown.size(), size_t{1});
    QCOMPARE(box.shown[0].text, u"ファイルを受け取りました\nNOTES.Q7S"_qs);

    // "Yes" (after agreeing to replace the copy received before): the league room opens on the
    // hill with the received party as challenger, and the challenge runs to its end.
    screen_test::WritePartyFileTo(sent, u"友の団"_qs);
    box.shown.clear();
    // The first answer agrees to replace Friend.pfd, the second to challenge. With the notice of
    // the file received that makes three boxes, the question about the hill last.
    box.answers = {true, true};
    QString status, challenger, title;
    int tab = -1;
    bool ran = false;
    // Must be set up before the file is dropped, since the drop does not return until the room is
    // closed. SmallHill starts at 2 challenges, so 3 means this one is finished; not running alone
    // would already be true before it begins. The values are only collected here and checked
    // later, so a failed check cannot leave the room open.
    screen_test::WhenReady(
        "the hill challenged three times, the room open",
        [&] {
          return league && league->isVisible() && !league->running() &&
                 league->findChild<HillTab*>("Tab_hill")->hill().challenges == 3;
        },
        [&] {
          ran = true;
          title = league->windowTitle();
          tab = league->findChild<QTabWidget*>("TabWidget_parts")->currentIndex();
          status = league->findChild<QLabel*>("Label_hill_status")->text();
          challenger = league->findChild<QComboBox*>("ComboBox_challenger")->currentText();
          league->findChild<QPushButton*>("BitBtn1")->click();
        });
    QVERIFY(screen_test::DropFiles(&hub, {sent}));
    QVERIFY(ran);
    QCOMPARE(box.shown.size(), size_t{3});
    QCOMPARE(box.shown[2].text, u"受け取ったパーティでヒルに挑戦しますか？"_qs);
    QCOMPARE(title, u"リーグ戦"_qs);
    QCOMPARE(tab, 1);
    QCOMPARE(challenger, u"友の団 (Friend.pfd)"_qs);
    QVERIFY(status.startsWith(u"「友の団」"_qs));
    const QByteArray written = folder.Read("HILL.DAT");
    std::optional<torvo::Hill> hill =
        torvo::DecodeHill(std::string_view(written.constData(), written.size()));
    QVERIFY(hill.has_value());
    // Played against both teams on the hill, in both roles.
    torvo::Hill expected = SmallHill(folder);
    torvo::ChallengeHill(expected, LeagueTeamFile(folder, "Friend.pfd"), 1, LeagueRunSeeds(1)[0]);
    QCOMPARE(written, QByteArray::fromStdString(torvo::EncodeHill(expected)));
    QVERIFY(!league->isVisible());
  }

  void HubOpensTheRoomFromTheBattleMenu() {
    GameFolder folder;
    PrepareLeagueFolder(folder);
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QVERIFY(game->league == nullptr);
    auto* menu = game->hub->findChild<QMenu*>("KT2");
    QStringList items;
    for (QAction* a : menu->actions()) items << a->objectName();
    QCOMPARE(items, (QStringList{"KR1", "KS2", "Records1", "League1"}));
    QAction* item = menu->actions()[3];
    QCOMPARE(item->text(), u"リーグ戦(&L)"_qs);
    QVERIFY(item->isEnabled());
    TFormLeague* first = nullptr;
    // The second pass must find the same room. It is made the first time the menu item is used and
    // kept after closing, so a later opening does not build another. CloseNextModal is called
    // before trigger(), which holds until the room closes.
    for (int time = 0; time < 2; ++time) {
      QString opened;
      screen_test::CloseNextModal("BitBtn1", &opened);
      item->trigger();
      QCOMPARE(opened, QStringLiteral("TFormLeague"));
      QVERIFY(game->league != nullptr);
      if (time == 0) first = game->league;
      QCOMPARE(game->league, first);
    }
  }

  // Pictures of both tabs after a run, for a person to look at.
  // The room starts at its designed size and may grow: the head-to-head table and the hill take
  // the growth, the standings widen with them, and what lies below moves down.
  void GrowsWithItsTables() {
    LeagueRoom room(WriteSmallHill);
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    const QSize designed = room.form->size();
    QCOMPARE(room.form->minimumSize(), designed);
    QVERIFY(room.form->maximumWidth() > 2000);
    QVERIFY(room.form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Geometry is relative to the parent widget. What lies on a tab's page is measured inside that
    // page, so the tab widget's own position does not enter into it.
    auto geometry = [&](const char* name) { return room.find<QWidget>(name)->geometry(); };
    const std::vector<const char*> growers = {"TabWidget_parts", "Table_matrix", "Table_hill"};
    const std::vector<const char*> widening = {"Table_standings", "Label_status",
                                               "Label_hill_info"};
    const std::vector<const char*> moving_down = {"BitBtn1", "Button_csv", "Button_html",
                                                  "Button_challenge", "ComboBox_challenger"};
    const std::vector<const char*> widening_below = {"ProgressBar_hill", "Label_hill_status"};
    const std::vector<const char*> staying = {"Button_start", "SpinBox_matches", "ProgressBar_run"};
    QMap<QString, QRect> before;
    for (const auto* list : {&growers, &widening, &moving_down, &widening_below, &staying})
      for (const char* name : *list) before[name] = geometry(name);

    room.form->resize(designed + QSize(240, 160));
    // A resize reaches the widgets through events, so the first comparison waits for it and the
    // rest can follow directly. adjusted(0, 0, 240, 160) keeps the top left corner and moves the
    // bottom right one, so the widget grows; translated(0, 160) moves it without a change of size.
    QTRY_COMPARE(geometry("TabWidget_parts"), before["TabWidget_parts"].adjusted(0, 0, 240, 160));
    for (const char* name : growers)
      QCOMPARE(geometry(name), before[name].adjusted(0, 0, 240, 160));
    for (const char* name : widening) QCOMPARE(geometry(name), before[name].adjusted(0, 0, 240, 0));
    for (const char* name : moving_down) QCOMPARE(geometry(name), before[name].translated(0, 160));
    // These do both: they move down by the 160 added in height and widen by the 240 added in
    // width, keeping their own height.
    for (const char* name : widening_below)
      QCOMPARE(geometry(name), before[name].translated(0, 160).adjusted(0, 0, 240, 0));
    for (const char* name : staying) QCOMPARE(geometry(name), before[name]);
    room.Run(20);
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-table-grown"));
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-hill-grown"));

    room.form->resize(designed - QSize(100, 100));  // never below the designed size
    // The request for 100 less each way is held at the minimum size, which is the designed one, so
    // the tables must return exactly to where they began.
    QTRY_COMPARE(room.form->size(), designed);
    for (const char* name : growers) QCOMPARE(geometry(name), before[name]);
    room.form->hide();
  }

  void Screenshots() {
    TORVO_PICTURES_ONLY();
    LeagueRoom room(WriteSmallHill);
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    room.Run(200);
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-table"));
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(1);
    // This is the second run in the room, after the league, so it draws the second base seed. Its
    // outcome need not be the one in the test of the full hill, where the same challenge takes the
    // first.
    room.Challenge("T0.PFD");
    QVERIFY(screen_test::SavePicture(room.form.get(), "league-hill"));
    room.form->hide();
  }
};

// The class with Q_OBJECT is defined in this .cpp file, so its generated code is included below,
// after the class it needs to see. Without that include the program would not link.
TORVO_SCREEN_TEST_MAIN(LeagueScreenTest)
#include "league_screen_test.moc"
