// The strategy room driven through its real widgets.
#include "strategy/strategy_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include "app/game_app.h"
#include "arena/pairing_board.h"
#include "design/build.h"
#include "design/session.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "stats/intervals.h"
#include "strategy/damage_odds.h"
#include "strategy/design_tab_qt.h"
#include "strategy/forecast_tab_qt.h"
#include "strategy/odds_tab_qt.h"
#include "strategy/orders_tab_qt.h"
#include "strategy/strategy.h"
#include "training/training_ground.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"

using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::TopLevelFiles;

namespace {

// Room seeds its state with this value, and FirstRunSeed starts a second source from it, so a test
// can work out the expected numbers by itself.
constexpr std::uint32_t kRoomSeed = 777;

// The base seed of the room's first run under a state seeded with kRoomSeed.
std::uint32_t FirstRunSeed() {
  // A new source is made on every call, so the result stays the same however often a test asks,
  // and the room's own source is not touched. It fits a room's first run only: a test that starts
  // a second run must not compare that run's numbers with this seed.
  torvo::SeedSource source(kRoomSeed);
  return torvo::RunBaseSeed(source);
}

// Takes a share from 0 to 1 and gives one decimal with the full-width sign: 0.8389 becomes
// "83.9％". The tests compare this text with the labels, so digits and sign must stay as the room
// writes them.
QString Percent(double p) { return QString::number(p * 100.0, 'f', 1) + QStringLiteral(u"％"); }

// A roster of seven with a line-up of five in a mixed order, its own party file OWN.PFD, and an
// opponent party RIVAL.PFD made from other warriors.
void PrepareFolder(const GameFolder& folder) {
  // One state serves for both parties. The rivals are filled in and written first, then names,
  // abilities and file name are replaced before the second write. With the file name left as it
  // was, the second party would go out under the rivals' name.
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(1);
  torvo::InitGameState(s);
  const char16_t* rivals[] = {u"アルス", u"ベルク", u"カイン", u"ディオ", u"エリス"};
  for (int i = 0; i < 5; ++i) {
    torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(rivals[i])));
    // The first and fourth values gain i while the sixth loses 2 * i, so the first six add up to
    // 200 for every rival: 45+29+39+29+29+29 for the first, 49+29+39+33+29+21 for the last. Keep
    // that sum when changing a value.
    s.slots[i].ability = torvo::AbilitySet{45 + i, 29, 39, 29 + i, 29, 29 - 2 * i, 0};
  }
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"ライバル団")));
  torvo::SetField(s.party_file_name, "RIVAL.PFD");
  torvo::WritePartyFile(s);

  // ハル (slot 7) has 18 magic points and 30 intelligence: the war god leaves it 3.
  const char16_t* ours[] = {u"ガイア", u"ミシェル", u"ノア", u"ルカ",
                            u"セナ",   u"ユウ",     u"リン", u"ハル"};
  // The first six values of each row add up to 200 here too. The third is the 体力 that the odds
  // page shows for a defender (40 for slot 0), the sixth the magic points (18 for slot 7).
  const torvo::AbilitySet abilities[] = {{42, 31, 40, 30, 27, 30, 0}, {30, 30, 35, 40, 30, 35, 0},
                                         {50, 20, 50, 20, 40, 20, 0}, {35, 35, 35, 35, 35, 25, 0},
                                         {25, 40, 45, 30, 30, 30, 0}, {40, 30, 40, 30, 30, 30, 0},
                                         {40, 30, 40, 30, 30, 30, 0}, {40, 30, 42, 30, 40, 18, 0}};
  // Slots 0 to 4 take the places of the rivals, whose file is already written. Slots 5 to 7 stand
  // outside the line-up; slot 7 is the attacker in UsableActionsPayTheSummonFirst.
  for (int i = 0; i < 8; ++i) {
    torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(ours[i])));
    s.slots[i].ability = abilities[i];
  }
  // Place to roster slot: セナ, ガイア, ルカ, ミシェル, ノア. No warrior stands at the place of his own slot
  // number, so a room that mixed up place and slot would show wrong names.
  s.lineup = {4, 0, 3, 1, 2};
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"わが団")));
  torvo::SetField(s.party_file_name, "OWN.PFD");
  torvo::WritePartyFile(s);
  // Written last, when the state holds our eight warriors, the line-up and the party name; Room
  // loads this file into its own state. The rivals are then to be found in RIVAL.PFD only.
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
}

// A strategy room on a folder of its own. Members are destroyed in reverse order, so the form goes
// before the box and the state it was built on, and the folder goes last; keep form as the last
// member.
struct Room {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  std::unique_ptr<TFormStrategy> form;
  explicit Room(bool with_party_files = true) {
    PrepareFolder(folder);
    if (!with_party_files) {
      // Both files have to go. The list of opponents offers the own party file like any other, so
      // OWN.PFD alone would still fill it.
      QFile::remove(folder.path("OWN.PFD"));
      QFile::remove(folder.path("RIVAL.PFD"));
    }
    // The state gets its folder, seed and roster before the form is built on it. The seed must be
    // kRoomSeed, or FirstRunSeed would not give the base seed that the room draws.
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(kRoomSeed);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    form = std::make_unique<TFormStrategy>(state, box);
  }
  template <class T>
  T* find(const char* name) {
    // A wrong name ends the whole test run with a message instead of giving null, so callers use
    // the result unchecked.
    return screen_test::Find<T>(form.get(), name);
  }
  QString Text(const char* label) { return find<QLabel>(label)->text(); }
  // The room's pages, each of its own class.
  ForecastTab* forecast() { return find<ForecastTab>("Tab_forecast"); }
  OrdersTab* orders() { return find<OrdersTab>("Tab_orders"); }
  OddsTab* odds() { return find<OddsTab>("Tab_odds"); }
  void ChooseOpponent(const QString& file_name) {
    auto* combo = find<QComboBox>("ComboBox_opponent");
    // The entries begin with the party's name and end with the file name in brackets, so the end
    // is matched: "RIVAL.PFD" finds the entry ending in " (RIVAL.PFD)" whatever its party is
    // called.
    int i = combo->findText(" (" + file_name + ")", Qt::MatchEndsWith);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    // Qt sends activated only when the user chooses an entry, not for setCurrentIndex. Without
    // sending it here the list would show the new entry, but a handler connected to activated
    // would not run.
    Q_EMIT combo->activated(i);
  }
  // Finds the entry by the slot number stored as its data, not by its text. Own warriors have
  // their roster slots from 0, the opponent's five have slots 10 to 14 in order of place.
  void Choose(const char* combo_name, int slot) {
    auto* combo = find<QComboBox>(combo_name);
    int i = combo->findData(slot);
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
  }
  // What the room must never change: the state's saved and loaded parts.
  std::string Snapshot() const {
    // The parts are joined without separators, as the string is only ever compared with another
    // snapshot. The names of all 16 slots are in it because an opponent is loaded into slots 10 to
    // 14: one loaded into the game's state instead of the room's copy would show here.
    std::string s = torvo::RosterBytes(state);
    for (int i = 0; i < 16; ++i) s += torvo::FieldText(state.slots[i].name);
    s += torvo::FieldText(state.opponent_party_name);
    s += torvo::FieldText(state.last_party_file);
    s += std::to_string(state.opponents.count) + std::to_string(state.party_theme_found);
    return s;
  }
};

}  // namespace

// Each slot makes its own folder and state, so the tests do not depend on their order. The common
// pattern is to show the room, choose an opponent, set a spin box and press a button, wait until
// running() is false, then compare the labels and tables with the core called directly on
// work_state() with the same counts and seed. The room must not alter the game's state or files
// except where the player confirms it.
class StrategyScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void OpponentsComeFromTheArenasSearchOnACopy() {
    Room room;
    // Taken before the room is shown, so that anything that showing it or choosing an opponent did
    // to the game's state would be noticed.
    const std::string before = room.Snapshot();
    room.form->show();
    QCOMPARE(room.form->windowTitle(), QStringLiteral(u"作戦室"));
    auto* combo = room.find<QComboBox>("ComboBox_opponent");
    QCOMPARE(combo->count(), 2);  // the own party file is listed like any other
    // An entry is the party's name, twenty spaces and the file name in brackets. The own file
    // comes first in the list, so the rival has index 1.
    QCOMPARE(combo->itemText(1),
             QStringLiteral(u"ライバル団") + QString(20, ' ') + QStringLiteral(" (RIVAL.PFD)"));
    room.ChooseOpponent("RIVAL.PFD");
    // Slot 10 is the opponent's first place, and アルス the first name PrepareFolder gave the rivals.
    // Only the room's working copy holds him.
    QCOMPARE(FromField(room.form->work_state().slots[10].name), QStringLiteral(u"アルス"));
    QCOMPARE(FromField(room.form->work_state().opponent_party_name), QStringLiteral(u"ライバル団"));
    QCOMPARE(room.Text("Label_my_name"), QStringLiteral(u"わが団"));
    // The line-up {4, 0, 3, 1, 2} read through the roster: slot 4 is セナ, slot 0 ガイア, and so on to
    // slot 2, ノア.
    QCOMPARE(
        room.Text("Label_lineup"),
        QStringLiteral(u"味方の順番：先鋒 セナ　次鋒 ガイア　中堅 ルカ　副将 ミシェル　主将 ノア"));
    auto* pairing = room.find<QTableWidget>("Table_pairing");
    // Rows are our warriors in the order of the line-up, so row 0 is セナ from slot 4, and columns
    // are the opponent's places, so column 4 is the last rival, エリス.
    QCOMPARE(pairing->verticalHeaderItem(0)->text(), QStringLiteral(u"先鋒\nセナ"));
    QCOMPARE(pairing->horizontalHeaderItem(4)->text(), QStringLiteral(u"主将\nエリス"));
    // The game's own state keeps what it had: no opponent loaded, no list searched.
    QCOMPARE(room.Snapshot(), before);
    room.form->hide();
  }

  void NoPartyFileSaysSoAndOffersOnlyTheDamageOdds() {
    // The roster is still there; only the two party files are taken away.
    Room room(false);
    room.form->show();
    QCOMPARE(room.find<QComboBox>("ComboBox_opponent")->count(), 0);
    QCOMPARE(room.Text("Label_status"),
             QStringLiteral(
                 u"パーティファイル[*.PFD]"
                 u"が見つかりません。相手のパーティファイルをゲームのフォルダに置いてください。"));
    for (const char* name : {"Button_forecast", "Button_pairing", "Button_orders"})
      QVERIFY2(!room.find<QPushButton>(name)->isEnabled(), name);
    QVERIFY(room.box.shown.empty());  // no box: the arena already tells it
    // With no opponent loaded, slot 10 holds the placeholder name of an unregistered warrior. The
    // odds are worked out all the same, as the filled cell checked next shows.
    QCOMPARE(FromField(room.form->work_state().slots[10].name),
             QStringLiteral(u"未登録・・・・・"));
    QVERIFY(!room.find<QTableWidget>("Table_odds")->item(0, 1)->text().isEmpty());
    room.form->hide();
  }

  void ForecastShowsTheCoresNumbersForTheChosenOpponent() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    room.find<QSpinBox>("SpinBox_matches")->setValue(300);
    room.find<QPushButton>("Button_forecast")->click();
    // The click returns while the run is still going on, so the locked controls can be checked
    // now. The results arrive through the event loop, which the wait below keeps running.
    QVERIFY(room.form->running());
    QVERIFY(!room.find<QPushButton>("Button_forecast")->isEnabled());
    QVERIFY(!room.find<QComboBox>("ComboBox_opponent")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 60000);

    torvo::MatchForecast f =
        torvo::ForecastMatches(room.form->work_state(), 300, 1, FirstRunSeed());
    QCOMPARE(f.matches, std::int64_t{300});
    QCOMPARE(room.Text("Label_win_rate"), Percent(f.win_rate()));
    // The arg with two texts fills %1 and %2 in one pass, and the next one puts the number of wins
    // into %3.
    QCOMPARE(room.Text("Label_win_interval"),
             QStringLiteral(u"95％信頼区間 %1～%2（300試合中%3勝）")
                 .arg(Percent(f.win_rate_interval()[0]), Percent(f.win_rate_interval()[1]))
                 .arg(f.own_wins));
    QCOMPARE(room.Text("Label_mean_bouts"),
             QString::number(f.mean_bouts(), 'f', 2) + QStringLiteral(u" 戦"));
    // The own file as the other player plays it: the roles swapped on the same seeds, and the
    // own five's wins are the swapped side's losses.
    const torvo::MatchForecast swapped =
        torvo::ForecastMatches(torvo::SwapRoles(room.form->work_state()), 300, 1, FirstRunSeed());
    // Every match the swapped side does not win counts for the file: if it won 120 of 300, the
    // file has 180, shown as 60.0％.
    const std::int64_t file_wins = swapped.matches - swapped.own_wins;
    QCOMPARE(room.Text("Label_swapped"),
             Percent(file_wins / 300.0) + QStringLiteral(u"（95％信頼区間 ") +
                 Percent(torvo::WilsonInterval(file_wins, 300)[0]) + QStringLiteral(u"～") +
                 Percent(torvo::WilsonInterval(file_wins, 300)[1]) + QStringLiteral(u"）"));
    // A place from 0 to 4, so the warrior is in slot 10 + e. The label goes on after the name,
    // which is why only its beginning is compared.
    const int e = f.toughest_opponent();
    QVERIFY(room.Text("Label_toughest")
                .startsWith(FromSjis(torvo::PositionName(e)) + " " +
                            FromField(room.form->work_state().slots[10 + e].name)));
    QCOMPARE(room.Text("Label_status"), QStringLiteral(u"300試合の予想が出ました"));
    // A finished run leaves the bar at 1000, whatever the number of matches; here it was 300.
    QCOMPARE(room.find<QProgressBar>("ProgressBar_run")->value(), 1000);
    QVERIFY(room.find<QPushButton>("Button_forecast")->isEnabled());
    QVERIFY(!room.find<QPushButton>("Button_cancel")->isEnabled());
    // One bar per survivor count, as tall as its share: the losses' bar in red at the left.
    const QImage& chart = room.forecast()->survivors_chart();
    // The chart has margins of 10 at both sides and six equal columns for 0 to 5 survivors; this
    // is the middle of the first. At a width of 320 it would be 10 + 300 / 6 / 2 = 35.
    const int losses_x = 10 + (chart.width() - 20) / 6 / 2;
    bool red_bar = false;
    for (int y = 0; y < chart.height(); ++y)
      red_bar |= chart.pixelColor(losses_x, y) == QColor(220, 90, 90);
    // The whole column is searched because the bar's height depends on the share of losses. When
    // the forecast has no loss there must be no red at all, so the check holds either way.
    QCOMPARE(red_bar, f.survivors[0] > 0);
    room.form->hide();
  }

  // The room draws its run's base seed from the state's seed source with RunBaseSeed, the function
  // the terminal takes its own from; under --seed with the seed the room drew, the terminal's
  // forecast is the room's, match for match, in both roles.
  void ForecastIsTheTerminalsUnderTheSeedTheRoomDrew() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    room.find<QSpinBox>("SpinBox_matches")->setValue(300);
    room.find<QPushButton>("Button_forecast")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 60000);

    QProcess cli;
    // The terminal reads the roster and RIVAL.PFD from the room's own folder, which a forecast
    // leaves as it was. The seed passed is the base seed drawn from the source, not kRoomSeed
    // itself.
    cli.start(QStringLiteral(TORVO_CLI),
              {"--dir", QString::fromStdString(room.folder.dir()), "--seed",
               QString::number(FirstRunSeed()), "forecast", "RIVAL.PFD", "-n", "300", "--json"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    // The terminal's shares come as plain numbers and go through Percent, so the two programs are
    // compared to one decimal of a percent; the number of wins has to match exactly.
    const QJsonObject said = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    const QJsonArray ci = said.value("win_rate_95").toArray();
    QCOMPARE(room.Text("Label_win_interval"),
             QStringLiteral(u"95％信頼区間 %1～%2（300試合中%3勝）")
                 .arg(Percent(ci[0].toDouble()), Percent(ci[1].toDouble()))
                 .arg(said.value("own_wins").toInt()));
    const QJsonObject swapped = said.value("played_by_opponent").toObject();
    const QJsonArray swapped_ci = swapped.value("win_rate_95").toArray();
    QCOMPARE(room.Text("Label_swapped"),
             Percent(swapped.value("win_rate").toDouble()) + QStringLiteral(u"（95％信頼区間 ") +
                 Percent(swapped_ci[0].toDouble()) + QStringLiteral(u"～") +
                 Percent(swapped_ci[1].toDouble()) + QStringLiteral(u"）"));
    room.form->hide();
  }

  void CancelStopsWithinAMomentAndChangesNothing() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    const std::string before = room.Snapshot();
    const std::map<QString, QByteArray> files = TopLevelFiles(room.folder);
    // Large enough for the run to be still going when the test presses cancel.
    room.find<QSpinBox>("SpinBox_matches")->setValue(1000000);
    room.find<QPushButton>("Button_forecast")->click();
    auto* progress = room.find<QProgressBar>("ProgressBar_run");
    // Waits for the first progress, so that cancel meets a run that is really under way and not
    // one that has yet to begin.
    QTRY_VERIFY(progress->value() > 0);
    QVERIFY(room.form->running());
    // Started before the click, so the time the click itself takes counts too. The wait after it
    // only begins once the click has returned.
    QElapsedTimer clock;
    clock.start();
    room.find<QPushButton>("Button_cancel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 3000);
    QVERIFY2(clock.elapsed() < 3000, "cancel took too long");
    QCOMPARE(room.Text("Label_status"), QStringLiteral(u"予想を中止しました"));
    // A cancelled run shows the dash of an empty result, not a rate from the matches it had
    // finished.
    QCOMPARE(room.Text("Label_win_rate"), QStringLiteral(u"－"));
    QVERIFY(room.find<QPushButton>("Button_forecast")->isEnabled());
    QCOMPARE(room.Snapshot(), before);
    QCOMPARE(TopLevelFiles(room.folder), files);

    // Closing the window mid-run cancels and waits: nothing runs once it is closed.
    room.find<QPushButton>("Button_orders")->click();
    QVERIFY(room.form->running());
    room.find<QPushButton>("BitBtn1")->click();
    // Checked at once, without a wait: when the click on the closing button returns, the run must
    // already be over.
    QVERIFY(!room.form->running());
    QVERIFY(!room.form->isVisible());
    QCOMPARE(room.Snapshot(), before);
    QCOMPARE(TopLevelFiles(room.folder), files);
  }

  void WindowRepaintsDuringALongForecast() {
    Room room;
    room.form->show();
    // A window that is not exposed gets no paint events, so the counter below would have nothing
    // to count.
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    room.ChooseOpponent("RIVAL.PFD");
    auto* progress = room.find<QProgressBar>("ProgressBar_run");
    // Counts the paint events of the widget it is installed on. It returns false so that the event
    // goes on to the widget, which still paints itself.
    struct PaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
      }
    } counter;
    progress->installEventFilter(&counter);
    room.find<QSpinBox>("SpinBox_matches")->setValue(1000000);
    room.find<QPushButton>("Button_forecast")->click();
    QTRY_VERIFY(progress->value() > 0);
    const int first = progress->value();
    const int first_paints = counter.paints;
    // Both have to rise above the values noted just before. A bar whose value went up without a
    // repaint would mean that the window stands still while the run goes on.
    QTRY_VERIFY(progress->value() > first && counter.paints > first_paints);
    // Still running, so the repaints counted above came during the forecast and not from its end.
    QVERIFY(room.form->running());
    QVERIFY(room.Text("Label_status").startsWith(QStringLiteral(u"計算中… ")));
    room.find<QPushButton>("Button_cancel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 3000);
    room.form->hide();
  }

  void PairingMatrixIsColouredByWinRate() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    room.find<QSpinBox>("SpinBox_bouts")->setValue(200);
    room.find<QPushButton>("Button_pairing")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 60000);
    torvo::PairingMatrix m =
        torvo::ForecastPairings(room.form->work_state(), 200, 1, FirstRunSeed());
    auto* table = room.find<QTableWidget>("Table_pairing");
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        // Row r is our place r and column c the opponent's place c, as in the table's headers. The
        // seed is again the one of the room's first run.
        const torvo::PairingCell& cell = m.cells[r][c];
        QTableWidgetItem* item = table->item(r, c);
        QVERIFY(item->text().startsWith(Percent(cell.win_rate()) + "\n"));
        QColor bg = item->background().color();
        // Green above even odds, red below, pale between.
        if (cell.win_rate() > 0.6) QVERIFY(bg.green() > bg.red());
        // Rates from 0.4 to 0.6 pass with any colour, since near even odds the difference between
        // red and green is too small to insist on.
        if (cell.win_rate() < 0.4) QVERIFY(bg.red() > bg.green());
      }
    }
    room.form->hide();
  }

  void UseOrderSavesTheLineupAndLeavesThePartyFile() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    // Kept to show at the end that taking an order rewrites the roster file only, not the party
    // file meant for the other player.
    const QByteArray party_file = room.folder.Read("OWN.PFD");
    QVERIFY(!party_file.isEmpty());
    // A copy of the state before the run. Later only its line-up is changed, so comparing its
    // roster bytes with the file shows that the room stored the new order and nothing else.
    torvo::GameState expected = room.state;
    room.find<QSpinBox>("SpinBox_order_matches")->setValue(20);
    room.find<QPushButton>("Button_orders")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    const torvo::OrderRanking& ranking = room.orders()->ranking();
    // Five warriors can be ordered in 5 * 4 * 3 * 2 * 1 = 120 ways, and the ranking keeps every
    // one of them.
    QCOMPARE(ranking.orders.size(), size_t{120});
    // The rows are the leaders measured again on fresh matches, as the core measures them.
    const torvo::OrderCheck check = torvo::RecheckBestOrders(
        room.form->work_state(), torvo::RankOrders(room.form->work_state(), 20, 1, FirstRunSeed()),
        20, 1, FirstRunSeed());
    const std::vector<torvo::CheckedOrder>& rows = room.orders()->order_check().orders;
    QCOMPARE(rows.size(), size_t{5});
    auto* table = room.find<QTableWidget>("Table_orders");
    for (int r = 0; r < 5; ++r) {
      QCOMPARE(rows[r].fresh.lineup, check.orders[r].fresh.lineup);
      QCOMPARE(table->item(r, 0)->text(), QStringLiteral(u"%1位").arg(r + 1));
      QCOMPARE(table->item(r, 2)->text(), Percent(check.orders[r].fresh.win_rate()));
      // The first row is what the others are compared with, so it shows a dash. The other rows say
      // 差なし when no clear difference was found and stay blank otherwise.
      QCOMPARE(table->item(r, 5)->text(), r == 0 ? QStringLiteral(u"－")
                                          : check.orders[r].no_clear_difference
                                              ? QStringLiteral(u"差なし")
                                              : QString());
    }
    // The seeded run pinned as shown: all 20 fresh matches won, 95% interval from 20 / (20 +
    // 1.96²), and the next four cannot be told from it.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral(u"100.0％"));
    // 1.96² is 3.84, and 20 / 23.84 is 0.8389, shown as 83.9％. The upper end is 1 because no match
    // was lost.
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral(u"83.9％～100.0％"));
    QCOMPARE(table->item(4, 5)->text(), QStringLiteral(u"差なし"));
    // Before: the current order's rate came from the ranking's own matches, beside the rows'
    // fresh ones, so it looked better than the best. Now it is told on the rows' very matches.
    int current_place = 0;
    // The loop ends at the first hit, because k + 1 is never 0: index 0 gives place 1. A place of
    // 0 would mean that the current order was not in the ranking.
    for (std::size_t k = 0; k < ranking.orders.size() && !current_place; ++k)
      if (torvo::SameWarriors(room.form->work_state(), ranking.orders[k].lineup,
                              room.form->work_state().lineup))
        current_place = static_cast<int>(k) + 1;
    QCOMPARE(check.current.fresh.matches, 20);
    QCOMPARE(room.Text("Label_current_order"),
             QStringLiteral(u"今の順番は120通り中 %1位　測り直した勝率 %2（95％信頼区間 %3）")
                 .arg(current_place)
                 .arg(Percent(check.current.fresh.win_rate()),
                      IntervalText(check.current.fresh.win_rate_interval())));
    // Take an order other than the current one.
    int row = rows[0].fresh.lineup == room.state.lineup ? 1 : 0;
    // A copy, so that the checks after the click compare with the order as it was chosen, whatever
    // the page does with its rows.
    std::array<std::int32_t, 5> chosen = rows[row].fresh.lineup;
    QStringList names;
    for (std::int32_t slot : chosen) names << FromField(room.state.slots[slot].name);
    QCOMPARE(table->item(row, 1)->text(), names.join(QStringLiteral(u"→")));
    // The button takes the order of the table's current row, so the row must be chosen first.
    table->setCurrentCell(row, 1);
    auto* use = room.find<QPushButton>("Button_use_order");
    QVERIFY(use->isEnabled());
    use->click();

    QCOMPARE(room.state.lineup, chosen);
    expected.lineup = chosen;
    QCOMPARE(room.folder.Read("FDATA.DAT"),
             QByteArray::fromStdString(torvo::RosterBytes(expected)));
    // A second state that knows only the folder loads the saved file, which shows that the new
    // line-up is really on disk and not just in the room's memory.
    torvo::GameState reread;
    reread.program_dir = room.folder.dir();
    torvo::InitGameState(reread);
    QCOMPARE(torvo::LoadRoster(reread), 1);
    QCOMPARE(reread.lineup, chosen);
    QCOMPARE(room.folder.Read("OWN.PFD"), party_file);
    QCOMPARE(room.box.shown.size(), size_t{1});
    QCOMPARE(room.box.shown[0].text,
             QStringLiteral(u"この順番を名簿に保存しました\n相手に送るパーティファイルは、仲間集め"
                            u"で「決定」すると作り直されます"));
    QCOMPARE(room.box.shown[0].icon, torvo::BoxIcon::kInformation);
    // The room shows the new order at once, without being closed and opened again: its first name
    // is now the chosen order's.
    QVERIFY(room.Text("Label_lineup").contains(QStringLiteral(u"先鋒 ") + names[0]));
    room.form->hide();
  }

  // A run cut short leaves nothing that looks like its answer: the table of an earlier run is
  // cleared when the next starts, stays empty when it is cancelled, and "この順番にする" waits for
  // a run that finishes.
  void CancelledOrdersClearTheTableAndTheButtonWaits() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    auto* table = room.find<QTableWidget>("Table_orders");
    auto* use = room.find<QPushButton>("Button_use_order");
    auto* matches = room.find<QSpinBox>("SpinBox_order_matches");
    auto* start = room.find<QPushButton>("Button_orders");
    matches->setValue(20);
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    QVERIFY(use->isEnabled());
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral(u"1位"));

    // A thousand times the setting of the first run, so that this one is still going when cancel
    // is pressed.
    matches->setValue(20000);
    start->click();
    QVERIFY(room.form->running());
    QVERIFY(!use->isEnabled());
    // Clearing empties the texts but keeps the cells, so item() can be used on every cell here and
    // in the loop below.
    QVERIFY(table->item(0, 0)->text().isEmpty());
    QTRY_VERIFY(room.find<QProgressBar>("ProgressBar_run")->value() > 0);
    room.find<QPushButton>("Button_cancel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 3000);
    QCOMPARE(room.Text("Label_status"), QStringLiteral(u"順番調べを中止しました"));
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c) QVERIFY(table->item(r, c)->text().isEmpty());
    QVERIFY(room.Text("Label_current_order").isEmpty());
    QVERIFY(room.orders()->order_check().orders.empty());
    // Choosing a row enables the button only when the table holds a finished run's orders. With
    // the table empty, it has to stay disabled.
    table->setCurrentCell(0, 1);
    QVERIFY(!use->isEnabled());
    const auto lineup = room.state.lineup;
    // Qt ignores click() on a disabled button, so neither the line-up nor the recorded boxes may
    // change.
    use->click();
    QCOMPARE(room.state.lineup, lineup);
    QVERIFY(room.box.shown.empty());

    matches->setValue(20);
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    QVERIFY(use->isEnabled());
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral(u"1位"));
    room.form->hide();
  }

  // The distribution chart writes its tallest share at the top of the value axis; "100.0％", the
  // widest it can be, is drawn whole inside the picture, as wide as the same text drawn alone.
  void AHundredPercentLabelIsNotClipped() {
    Room room;
    room.form->show();
    room.Choose("ComboBox_attacker", 0);
    room.Choose("ComboBox_defender", 10);
    auto* odds = room.find<QTableWidget>("Table_odds");
    odds->setCurrentCell(3, 0);  // a level 1 spell: always its floor of 3
    // One number instead of a range means that lowest and highest damage are equal. The whole
    // distribution is then a single bar of 100％, which gives the widest label.
    QCOMPARE(odds->item(3, 1)->text(), QStringLiteral("3"));
    const QImage chart = room.odds()->odds_chart().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(chart.size(), room.find<QLabel>("Image_odds")->size());
    // Has to be the font of the chart's axis labels, since the widths of the two drawings are
    // compared to within one pixel.
    QFont font = room.form->font();
    font.setPixelSize(11);
    QImage alone(200, 30, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      p.setFont(font);
      p.setPen(Qt::black);
      // Starts at x = 50 on a wide white picture, so nothing of the reference text can be cut off
      // at either side.
      p.drawText(QRect(50, 0, 150, 30), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral(u"100.0％"));
    }
    // The horizontal extent of dark pixels in the top rows, left of the value axis.
    auto extent = [](const QImage& image, int rows, int right) {
      // Starting values for an empty search: when no dark pixel is found, last stays -1, which the
      // check for "no label drawn" relies on.
      int first = image.width(), last = -1;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < right; ++x)
          if (qGray(image.pixel(x, y)) < 96) {
            first = std::min(first, x);
            last = std::max(last, x);
          }
      return std::array<int, 2>{first, last};
    };
    const auto want = extent(alone, 30, 200);
    // Looks from the left, at half the chart's height, for the first pixel in the exact grey of
    // the value axis. That grey of 128 is lighter than the limit of 96 in extent, so the axis
    // itself never counts as text.
    int axis = 0;
    while (axis < chart.width() &&
           chart.pixelColor(axis, chart.height() / 2) != QColor(128, 128, 128))
      ++axis;
    QVERIFY(axis < chart.width());
    // Only the top 20 rows, where the label of the tallest share stands, and only what lies left
    // of the axis.
    const auto got = extent(chart, 20, axis);
    QVERIFY2(got[1] >= 0, "no label drawn");
    QVERIFY2(got[0] >= 1, "the label runs off the left edge");
    QVERIFY(got[1] < axis);
    // Within a pixel of antialiasing; a cut would lose a whole digit.
    QVERIFY2(
        std::abs((got[1] - got[0]) - (want[1] - want[0])) <= 1,
        qPrintable(QStringLiteral("%1 against %2").arg(got[1] - got[0]).arg(want[1] - want[0])));
    room.form->hide();
  }

  void DamageOddsFollowTheChosenPairAndActions() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    room.Choose("ComboBox_attacker", 2);
    room.Choose("ComboBox_defender", 11);
    // A reference to the room's working copy, which holds both warriors: our slot 2 and the
    // opponent's second place, slot 11.
    const torvo::GameState& s = room.form->work_state();
    auto* table = room.find<QTableWidget>("Table_odds");
    QCOMPARE(table->rowCount(), 10);
    // Ties a row of the table to the call of the core that must give its numbers. Rows 1 and 8 are
    // the strike and the level 3 spell after the war god is summoned, so their power is 2; rows 0
    // and 5 are the same actions without him, at power 1.
    struct Row {
      int row;
      bool spell;
      int level, power;
      bool counter;
    } rows[] = {{0, false, 0, 1, false},
                {1, false, 0, 2, false},
                {5, true, 3, 1, false},
                {8, true, 3, 2, false}};
    // Two values, to show that the column's heading and its chances follow the spin box. The
    // damage range and the mean must be the same for both.
    for (int k : {3, 7}) {
      room.find<QSpinBox>("SpinBox_actions")->setValue(k);
      QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral(u"%1回で撃破").arg(k));
      for (const Row& r : rows) {
        torvo::DamageDistribution d = r.spell
                                          ? torvo::SpellOdds(s, 2, 11, r.level, r.power, r.counter)
                                          : torvo::StrikeOdds(s, 2, 11, r.power, r.counter);
        QCOMPARE(table->item(r.row, 1)->text(),
                 d.min() == d.max() ? QString::number(d.min())
                                    : QStringLiteral(u"%1～%2").arg(d.min()).arg(d.max()));
        QCOMPARE(table->item(r.row, 2)->text(), QString::number(d.mean(), 'f', 2));
        // Entry k of the list is the chance for k actions against the defender's full hit points,
        // so the list is asked for up to k and read at its end.
        QCOMPARE(table->item(r.row, 5)->text(),
                 Percent(torvo::KnockOutChance(d, s.slots[11].ability.hp, k)[k]));
      }
    }
    // The real engine's column: the pair's own bouts, the mean of what each action really dealt.
    QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral(u"実戦"));
    // Uses the fixed count of bouts and the fixed seed of the core, not the room's seed source, so
    // the measured column does not depend on which runs came before.
    const torvo::MeasuredOdds real =
        torvo::MeasureDamage(s, 2, 11, torvo::kMeasuredBouts, 1, torvo::kMeasuredSeed);
    int measured_rows = 0;
    for (int r = 0; r < 10; ++r) {
      const torvo::MeasuredDamage& m = real.by_action[static_cast<std::size_t>(r)];
      // An interval needs at least two actions. A single one shows its mean alone, and an action
      // never taken in these bouts shows a dash.
      if (m.actions < 2) {
        QCOMPARE(table->item(r, 6)->text(),
                 m.actions ? QString::number(m.mean(), 'f', 2) : QStringLiteral(u"－"));
        continue;
      }
      ++measured_rows;
      const auto ci = m.interval();
      // Half the width of the interval stands after the sign: from 4.10 to 4.50 gives "±0.20".
      QCOMPARE(table->item(r, 6)->text(), QString::number(m.mean(), 'f', 2) + QStringLiteral(u"±") +
                                              QString::number((ci[1] - ci[0]) / 2, 'f', 2));
    }
    // Guards against passing with nothing compared: at least one action must have been taken often
    // enough to have an interval.
    QVERIFY(measured_rows > 0);
    table->setCurrentCell(5, 0);
    QCOMPARE(room.Text("Label_chart_title"), QStringLiteral(u"魔法 Lv3のダメージ分布"));
    room.form->hide();
  }

  // The measured column's bouts and base seed are one pair of constants: torvo-cli odds without
  // --seed measures the very bouts the room does, row by row.
  void MeasuredDamageIsTheTerminalsWithoutASeed() {
    Room room;
    room.form->show();
    room.ChooseOpponent("RIVAL.PFD");
    room.Choose("ComboBox_attacker", 2);
    room.Choose("ComboBox_defender", 11);
    QProcess cli;
    // "2" is our roster slot 2 and "o1" the opponent's second place, which the room has in slot
    // 11. Places are counted from 0 in both programs.
    cli.start(QStringLiteral(TORVO_CLI), {"--dir", QString::fromStdString(room.folder.dir()),
                                          "odds", "2", "o1", "--opponent", "RIVAL.PFD", "--json"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonObject said = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    QCOMPARE(said.value("measured_seed").toInt(), static_cast<int>(torvo::kMeasuredSeed));
    QCOMPARE(said.value("measured_bouts").toInt(), torvo::kMeasuredBouts);
    const QJsonArray rows = said.value("a_on_b").toArray();
    auto* table = room.find<QTableWidget>("Table_odds");
    QCOMPARE(rows.size(), table->rowCount());
    int measured_rows = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
      const QJsonObject m = rows[r].toObject().value("measured").toObject();
      const QString mean = QString::number(m.value("mean").toDouble(), 'f', 2);
      QString shown = m.value("actions").toInt() ? mean : QStringLiteral(u"－");
      // The same rule as in the room: below two actions there is no interval to add.
      if (m.value("actions").toInt() > 1) {
        const QJsonArray ci = m.value("mean_95").toArray();
        shown += QStringLiteral(u"±") +
                 QString::number((ci[1].toDouble() - ci[0].toDouble()) / 2, 'f', 2);
        ++measured_rows;
      }
      QCOMPARE(table->item(r, 6)->text(), shown);
    }
    QVERIFY(measured_rows > 0);
    room.form->hide();
  }

  // Greyed as torvo-cli odds marks them (tests/cli/odds_cli_test.cpp): with 18 magic points the
  // war god's 15 leave a level 1 spell only; 30 intelligence calls no spirit.
  void UsableActionsPayTheSummonFirst() {
    Room room;
    room.form->show();
    room.Choose("ComboBox_attacker", 7);
    room.Choose("ComboBox_defender", 0);
    auto* table = room.find<QTableWidget>("Table_odds");
    const struct {
      const char16_t* action;
      bool usable;
    } rows[] = {{u"打撃", true},
                {u"打撃（闘神召喚後）", true},
                {u"打撃（精霊召喚後）", false},
                {u"魔法 Lv1", true},
                {u"魔法 Lv2", true},
                {u"魔法 Lv3", true},
                {u"魔法 Lv1（闘神召喚後）", true},
                {u"魔法 Lv2（闘神召喚後）", false},
                {u"魔法 Lv3（闘神召喚後）", false},
                {u"魔法（精霊召喚後）", false}};
    QCOMPARE(table->rowCount(), 10);
    // All cells of a row must agree: grey in every column when the warrior cannot take the action,
    // and in none when he can.
    for (int r = 0; r < 10; ++r) {
      QCOMPARE(table->item(r, 0)->text(), QString::fromUtf16(rows[r].action));
      for (int c = 0; c < table->columnCount(); ++c)
        QCOMPARE(table->item(r, c)->foreground().color() == QColor(150, 150, 150), !rows[r].usable);
    }
    // The 40 is the third ability of the defender in slot 0, ガイア.
    QCOMPARE(
        room.Text("Label_match_up"),
        QStringLiteral(u"相性：なし　守る側の体力 40　灰色の行は攻める側が使えない行動（参考）"));
    room.form->hide();
  }

  void HubOpensTheRoomLazily() {
    GameFolder folder;
    PrepareFolder(folder);
    // The folder already holds party files. Without one, building the game would open a modal box
    // and the test would stand still in it.
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QVERIFY(game->strategy == nullptr);
    QVERIFY(game->hub->findChild<TFormStrategy*>() == nullptr);
    auto* menu = game->hub->findChild<QMenu*>("KT2");
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions()[0]->objectName(), QStringLiteral("KR1"));
    QAction* item = menu->actions()[1];
    QCOMPARE(item->objectName(), QStringLiteral("KS2"));
    QCOMPARE(item->text(), QStringLiteral(u"作戦室(&S)"));
    QVERIFY(item->isEnabled());
    TFormStrategy* first = nullptr;
    // The first round has to build the room and the second to show the same one again.
    for (int time = 0; time < 2; ++time) {
      QString opened;
      // Set up before the trigger, because the trigger does not return until the room is closed.
      // By then opened holds the class name of the window that was in front.
      screen_test::CloseNextModal("BitBtn1", &opened);
      item->trigger();
      QCOMPARE(opened, QStringLiteral("TFormStrategy"));
      QVERIFY(game->strategy != nullptr);
      if (time == 0) first = game->strategy;
      QCOMPARE(game->strategy, first);  // built once, then kept
      QVERIFY(!game->strategy->isVisible());
    }
  }

  // The room was fixed at its designed size: the tables and pictures could not be seen larger.
  void GrowsWithItsTablesAndPictures() {
    Room room;
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    const QSize designed(680, 520);
    QCOMPARE(room.form->size(), designed);
    QCOMPARE(room.form->minimumSize(), designed);
    QVERIFY(room.form->windowFlags() & Qt::WindowMaximizeButtonHint);
    room.ChooseOpponent("RIVAL.PFD");
    // Gives the survivors' chart something to draw before its size is noted; the choices below do
    // the same for the chart of the odds.
    room.find<QSpinBox>("SpinBox_matches")->setValue(100);
    room.find<QPushButton>("Button_forecast")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 60000);
    room.Choose("ComboBox_attacker", 0);
    room.Choose("ComboBox_defender", 10);
    room.find<QTableWidget>("Table_odds")->setCurrentCell(5, 0);

    auto geometry = [&](const char* name) { return room.find<QWidget>(name)->geometry(); };
    // These get wider by the full 200 and taller by the full 150. The lists after it are the
    // controls that only move down and those that stay where they are.
    const char* growers[] = {"TabWidget_parts", "GroupBox_survivors", "Image_survivors",
                             "Table_pairing",   "Table_orders",       "Image_odds"};
    const char* moving_down[] = {"BitBtn1",      "Button_cancel",       "ProgressBar_run",
                                 "Label_status", "Label_current_order", "Button_use_order"};
    const char* staying[] = {"Label_opponent",    "ComboBox_opponent", "Table_odds",
                             "Label_chart_title", "Label_win_rate",    "SpinBox_bouts"};
    QMap<QString, QRect> before;
    // The braces hold pointers to arrays, which must all have one type, so the three lists need
    // the same length, now six names each. Adding a name to one means adding one to the others.
    for (auto* list : {&growers, &moving_down, &staying})
      for (const char* name : *list) before[name] = geometry(name);
    const QSize survivors_drawn = room.forecast()->survivors_chart().size();

    room.form->resize(designed + QSize(200, 150));
    // The new size reaches the controls through the event loop, so this first comparison waits.
    // Once the tabs have grown, the others are compared directly.
    QTRY_COMPARE(geometry("TabWidget_parts"), before["TabWidget_parts"].adjusted(0, 0, 200, 150));
    for (const char* name : growers)
      QCOMPARE(geometry(name), before[name].adjusted(0, 0, 200, 150));
    for (const char* name : moving_down) QCOMPARE(geometry(name), before[name].translated(0, 150));
    for (const char* name : staying) QCOMPARE(geometry(name), before[name]);
    // The pictures are drawn again for their new size.
    QCOMPARE(room.forecast()->survivors_chart().size(), survivors_drawn + QSize(200, 150));
    // The odds chart is compared with its label and not with an earlier size: the picture must
    // fill the label exactly.
    QCOMPARE(room.odds()->odds_chart().size(), geometry("Image_odds").size());
    auto* tabs = room.find<QTabWidget>("TabWidget_parts");
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      // SavePicture also returns true when no pictures are asked for, so without TORVO_SCREENSHOTS
      // this only turns through the pages.
      QVERIFY(screen_test::SavePicture(room.form.get(), QString("strategy-grown-%1").arg(tab)));
    }

    room.form->resize(designed - QSize(100, 100));  // never below the designed size
    QTRY_COMPARE(room.form->size(), designed);
    for (const char* name : growers) QCOMPARE(geometry(name), before[name]);
    QCOMPARE(room.forecast()->survivors_chart().size(), survivors_drawn);
    room.form->hide();
  }

  // Pictures of each part for a person to look at.
  // The design tab on the folder's one received party: a small budget finds a proposal, shown
  // beside the current party with its rates; nothing is stored until the player confirms the
  // listed changes, and then exactly those.
  void DesignProposesAndStoresOnlyTheConfirmedChanges() {
    Room room;
    // A line-up that can hardly hurt anyone, so that there is something to gain.
    for (std::int32_t slot : room.state.lineup)
      room.state.slots[slot].ability = {0, 160, 40, 0, 0, 0, 0};
    // The class is derived from the abilities, which were just replaced, so it is worked out again
    // for the whole roster before the roster is written.
    for (int i = 0; i < torvo::kRosterSlots; ++i) torvo::RederiveClass(room.state, i);
    // Brings the file in line with the changed state. The later comparisons expect the file to
    // differ from the old one by the adopted changes only.
    room.folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(room.state)));
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(4);
    DesignTab* design = room.find<DesignTab>("Tab_design");
    QCOMPARE(room.find<QTabWidget>("TabWidget_parts")->tabText(4), QStringLiteral(u"設計"));
    auto* field = room.find<QTableWidget>("Table_field");
    QCOMPARE(field->rowCount(), 1);  // RIVAL.PFD; the own party file is not its own opponent
    QCOMPARE(field->item(0, 1)->text(), QStringLiteral(u"ライバル団 (RIVAL.PFD)"));
    auto* adopt = room.find<QPushButton>("Button_adopt");
    QVERIFY(!adopt->isEnabled());
    // The box belongs to place 0 of the line-up, which is roster slot 4. The proposal may change
    // the others but has to leave this warrior's abilities as they are.
    room.find<QCheckBox>("CheckBox_lock0")->setChecked(true);  // セナ keeps her poor abilities
    room.find<QSpinBox>("SpinBox_budget")->setValue(20000);
    const QByteArray roster_before = room.folder.Read("FDATA.DAT");
    const std::string snapshot = room.Snapshot();
    room.find<QPushButton>("Button_design")->click();
    QVERIFY(room.form->running());
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    QVERIFY(design->last_run().has_value());
    const torvo::DesignRun& run = *design->last_run();
    QVERIFY(!run.cancelled);
    QVERIFY(torvo::IsRegistrable(run.result.proposal));
    // The proposal counts by place and the state by roster slot, hence 0 on one side and 4 on the
    // other.
    QCOMPARE(run.result.proposal.warriors[0].ability, room.state.slots[4].ability);
    QVERIFY(room.Text("Label_rates").startsWith(QStringLiteral(u"探索での勝率 ")));
    QVERIFY(room.Text("Label_rates").contains(QStringLiteral(u"改善 ")));
    QVERIFY(!room.find<QLabel>("Image_proposal")->pixmap().isNull());
    QVERIFY(room.find<QLabel>("Image_proposal")
                ->accessibleDescription()
                .startsWith(QStringLiteral(u"先鋒 セナ（")));
    QVERIFY(adopt->isEnabled());
    QCOMPARE(room.Snapshot(), snapshot);  // a run changes nothing
    QCOMPARE(room.folder.Read("FDATA.DAT"), roster_before);

    // No: nothing stored. The question lists every change.
    const std::vector<std::string> changes = torvo::BuildChanges(room.state, run.result.proposal);
    // A proposal without changes would make the rest of the test empty. The message then shows the
    // rates, so the reason for a failure can be seen.
    QVERIFY2(!changes.empty(), qPrintable(room.Text("Label_rates")));
    // The heading ends with a line break and every change begins with one, so a blank line stands
    // between the question and the list.
    QString listed = QStringLiteral(u"名簿を次のように変えます。よろしいですか？\n");
    for (const std::string& line : changes) listed += "\n" + FromSjis(line);
    // The recording box gives this as its answer to the next question; false stands for no.
    room.box.answers = {false};
    adopt->click();
    QCOMPARE(room.box.shown.size(), std::size_t{1});
    QCOMPARE(room.box.shown[0].text, listed);
    QCOMPARE(room.Snapshot(), snapshot);
    QCOMPARE(room.folder.Read("FDATA.DAT"), roster_before);

    // Yes: the roster file holds exactly the listed changes, and the party file is left.
    const QByteArray party_file = room.folder.Read("OWN.PFD");
    // What the core itself makes of the proposal, worked out on a copy before the player says yes.
    // The room's roster file must then match it byte for byte.
    torvo::GameState expected = room.state;
    torvo::AdoptBuild(expected, run.result.proposal);
    room.box.answers = {true};
    adopt->click();
    QCOMPARE(room.folder.Read("FDATA.DAT"),
             QByteArray::fromStdString(torvo::RosterBytes(expected)));
    QCOMPARE(room.folder.Read("OWN.PFD"), party_file);
    QVERIFY(torvo::BuildChanges(room.state, run.result.proposal).empty());
    // The last box is looked at because the two questions were recorded before it.
    QCOMPARE(room.box.shown.back().text,
             QStringLiteral(u"この案を名簿に登録しました\n相手に送るパーティファイルは、仲間集めで"
                            u"「決定」すると作り直されます"));
    QVERIFY(!design->last_run().has_value());  // the room shows the new party afresh
    room.form->hide();
  }

  // "訓練場で試す" puts the chosen proposed warrior into the training copy, which the training
  // ground then keeps; the coach is refused.
  void DesignPutsAWarriorIntoTheTrainingCopy() {
    Room room;
    room.form->show();
    room.find<QTabWidget>("TabWidget_parts")->setCurrentIndex(4);
    room.find<QSpinBox>("SpinBox_budget")->setValue(10000);
    room.find<QPushButton>("Button_design")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    const torvo::Build proposal = room.find<DesignTab>("Tab_design")->last_run()->result.proposal;
    // Trying a warrior may change the training copy but not the roster, so the roster's bytes are
    // noted first.
    const std::string roster = torvo::RosterBytes(room.state);
    auto* which = room.find<QComboBox>("ComboBox_try");
    QCOMPARE(which->count(), 5);
    // Place 2 (中堅) is roster slot 3, ルカ; the coach is slot 0.
    which->setCurrentIndex(2);
    room.find<QPushButton>("Button_try")->click();
    const std::int32_t slot = proposal.slots[2];
    QCOMPARE(room.state.trainee_index, slot);
    // The training copy carries a class derived from its abilities. It is set here as well,
    // because the comparison below takes in the class code.
    torvo::AbilitySet tried = proposal.warriors[2].ability;
    tried.class_code = torvo::ClassCodeOf(tried);
    QCOMPARE(room.state.slots[torvo::kTrainingSlot].ability, tried);
    QCOMPARE(torvo::RosterBytes(room.state), roster);  // nothing stored
    torvo::PrepareTraining(room.state);                // the training ground shown: the copy stays
    QCOMPARE(room.state.slots[torvo::kTrainingSlot].ability, tried);
    QCOMPARE(room.state.combatant_ability[0], tried);
    torvo::PrepareTraining(room.state);  // once only
    // Prepared a second time, the training ground takes its copy from the trainee's roster slot
    // again, so the tried abilities are gone.
    QCOMPARE(room.state.slots[torvo::kTrainingSlot].ability, room.state.slots[slot].ability);

    // Makes the warrior at place 1 the coach, so that trying him must be refused with a box and
    // the trainee of the first attempt must remain.
    room.state.coach_index = proposal.slots[1];
    which->setCurrentIndex(1);
    room.find<QPushButton>("Button_try")->click();
    QCOMPARE(room.box.shown.back().text,
             QStringLiteral(u"その戦士は今コーチです\n訓練場でコーチを替えてから試してください"));
    QCOMPARE(room.state.trainee_index, slot);
    room.form->hide();
  }

  void Screenshots() {
    TORVO_PICTURES_ONLY();
    Room room;
    room.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(room.form.get()));
    room.ChooseOpponent("RIVAL.PFD");
    auto* tabs = room.find<QTabWidget>("TabWidget_parts");
    room.find<QPushButton>("Button_forecast")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    tabs->setCurrentIndex(0);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-forecast"));
    tabs->setCurrentIndex(1);
    room.find<QPushButton>("Button_pairing")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 120000);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-matrix"));
    tabs->setCurrentIndex(2);
    room.find<QPushButton>("Button_orders")->click();
    // A longer limit than for the other pages, since 120 orders are played, here with the number
    // of matches the room offers by default.
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 600000);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-orders"));
    tabs->setCurrentIndex(3);
    room.Choose("ComboBox_attacker", 0);
    room.Choose("ComboBox_defender", 10);
    room.find<QTableWidget>("Table_odds")->setCurrentCell(5, 0);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-odds"));
    // Row 3 is the level 1 spell whose damage is certain, so this picture shows a chart with a
    // single bar of 100％, while row 5 above gives a spread.
    room.find<QTableWidget>("Table_odds")->setCurrentCell(3, 0);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-odds-certain"));
    tabs->setCurrentIndex(4);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-design-fresh"));
    room.find<QSpinBox>("SpinBox_budget")->setValue(300000);
    room.find<QPushButton>("Button_design")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!room.form->running(), 600000);
    QVERIFY(screen_test::SavePicture(room.form.get(), "strategy-design"));
    room.form->hide();
  }
};

// Puts the class on the list of the common executable under its own name, so "screen_tests
// StrategyScreenTest" runs it alone. The .moc file must be included after it, because Qt's
// generated code for a Q_OBJECT class defined in a .cpp file needs the class in sight.
TORVO_SCREEN_TEST_MAIN(StrategyScreenTest)
#include "strategy_screen_test.moc"
