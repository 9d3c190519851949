// The arena driven through its real widgets.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "arena/arena_screen.h"
#include "arena/arena_view_qt.h"
#include "arena/pairing_board.h"
#include "certificate/news_sheet.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "state/classes.h"
#include "ui/text_qt.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::RecordingMusic;

namespace {

// Drives the arena form through its real child widgets, which are looked up by object name. Each
// test builds an Arena, which fills a game folder, seeds and loads the state, and creates the form
// over recorders for message boxes and music. A click on BitBtn2 plays the whole match and returns
// only when it is over, so whatever has to happen during a match is queued with WhenReady before
// that click. The tests then read the widgets, the shared state, the recorders and the files left
// in the folder.
constexpr std::uint32_t kArenaSeed = 4242;

// A party file 変な団 (ODD.PFD) that no registration could make: the abilities of 中堅 カイン sum
// to 205, 主将 エリス has one at -5.
void WriteOddParty(const GameFolder& folder) {
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(3);
  torvo::InitGameState(s);
  const char16_t* names[] = {u"アルス", u"ベルク", u"カイン", u"ディオ", u"エリス"};
  for (int i = 0; i < 5; ++i) {
    torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(names[i])));
    s.slots[i].ability = torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0};
  }
  s.slots[2].ability = torvo::AbilitySet{45, 29, 39, 29, 29, 34, 0};
  s.slots[4].ability = torvo::AbilitySet{45, 40, 40, 40, 40, -5, 0};
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"変な団")));
  torvo::SetField(s.party_file_name, "ODD.PFD");
  torvo::WritePartyFile(s);
}

// A roster with a line-up, saved, and an opponent party file written from another roster.
void PrepareFolder(const GameFolder& folder, const char* opponent_file = "RIVAL.PFD") {
  // One state serves for both sides: it is first written out as the opponent's party file, then
  // given new abilities and a new party name and saved as the player's roster.
  torvo::GameState s;
  s.program_dir = folder.dir();
  s.seeds = torvo::SeedSource(1);
  torvo::InitGameState(s);
  const char16_t* names[] = {u"アルス", u"ベルク", u"カイン", u"ディオ", u"エリス"};
  for (int i = 0; i < 5; ++i) {
    torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(names[i])));
    // The rivals differ from one another: i = 0 gives 45, 29, 39, 29, 29, 29 and i = 4 gives 49,
    // 29, 39, 33, 29, 21.
    s.slots[i].ability = torvo::AbilitySet{45 + i, 29, 39, 29 + i, 29, 29 - 2 * i, 0};
  }
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"ライバル団")));
  torvo::SetField(s.party_file_name, opponent_file);
  // Must come before the fields below are overwritten, since the file is made from what the state
  // holds now.
  torvo::WritePartyFile(s);
  // Only the abilities change here. The five names stay, so both parties have members of the same
  // names.
  for (int i = 0; i < 5; ++i) s.slots[i].ability = torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0};
  torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"わが団")));
  torvo::SetField(s.party_file_name, "OWN.PFX");
  s.arena_speed = 3;
  // The Arena constructor reads this back with LoadRoster, including the speed set just above.
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
}

struct Arena {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  FixedClock clock;
  RecordingMusic music;
  std::unique_ptr<TFormFigt> form;
  explicit Arena(bool with_files = true) {
    if (with_files) PrepareFolder(folder);
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(kArenaSeed);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    form = std::make_unique<TFormFigt>(state, box, clock, music);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  // Presses ">>" as soon as the match runs, so that it ends without waiting.
  void FastForwardWhenRunning() {
    auto* ff = find<QPushButton>("Button_ff");
    screen_test::WhenReady(
        "the match under way", [this] { return MatchUnderway(); }, [ff] { ff->click(); });
  }
  // The match clears fast_forward after it has shown its buttons: ">>" counts from the first line.
  bool MatchUnderway() {
    return find<QPushButton>("Button_ff")->isEnabled() &&
           !find<QPlainTextEdit>("Memo1")->toPlainText().isEmpty();
  }
  QStringList MemoLines() { return find<QPlainTextEdit>("Memo1")->toPlainText().split('\n'); }
};

}  // namespace

class ArenaTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void OpponentLabelsArePaddedTo30Bytes() {
    Arena arena;
    auto* combo = arena.find<QComboBox>("ComboBox1");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentIndex(), 0);
    // "ライバル団" is 10 bytes: 20 spaces follow before " (".
    QCOMPARE(combo->itemText(0), QStringLiteral(u"ライバル団") + QString(20, ' ') + " (RIVAL.PFD)");
    QCOMPARE(arena.find<QLabel>("Label_en_name")->text(), QStringLiteral(u"ライバル団"));
    QCOMPARE(arena.find<QLabel>("Label_en_fname")->text(), QStringLiteral(u"アルス"));
    QCOMPARE(arena.find<QLabel>("Label_en_order")->text(), QStringLiteral(u"先鋒"));
    // With a party file present, building the form raises no box.
    QVERIFY(arena.box.shown.empty());
    QCOMPARE(arena.form->size(), QSize(629, 415));
  }

  // The label carries the tag, the choice's tooltip the reason; the form keeps its size.
  void IrregularOpponentsAreTaggedAndTheChoiceSaysWhy() {
    Arena arena;
    WriteOddParty(arena.folder);
    arena.form->show();  // every showing lists afresh
    QVERIFY(QTest::qWaitForWindowExposed(arena.form.get()));
    auto* combo = arena.find<QComboBox>("ComboBox1");
    QCOMPARE(combo->count(), 2);
    // "変な団《規定外》" is 16 bytes: 14 spaces follow before " (".
    QCOMPARE(combo->itemText(0), u"変な団《規定外》"_qs + QString(14, ' ') + " (ODD.PFD)");
    QCOMPARE(combo->itemText(1), u"ライバル団"_qs + QString(20, ' ') + " (RIVAL.PFD)");
    const QString why =
        u"規定外の戦士がいます：中堅 カイン（能力の合計が２００ではありません）、"
        u"主将 エリス（能力が０～１６０の外です）"_qs;
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->toolTip(), why);
    QCOMPARE(combo->itemData(0, Qt::ToolTipRole).toString(), why);
    QVERIFY(combo->itemData(1, Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(screen_test::SavePicture(arena.form.get(), "arena-irregular-opponent"));
    combo->setCurrentIndex(1);
    QVERIFY(combo->toolTip().isEmpty());
    combo->setCurrentIndex(0);
    QCOMPARE(combo->toolTip(), why);
    QCOMPARE(arena.form->size(), QSize(629, 415));
    QCOMPARE(combo->geometry(), QRect(8, 24, 370, 26));
    arena.form->hide();
  }

  // A screen reader hears the board in words as it is drawn, and the gauges' points left: the
  // board was an unnamed picture, the gauges read their percent and offered to be raised.
  void AScreenReaderHearsTheBoardAndThePointsLeft() {
    Arena arena;
    arena.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(arena.form.get()));
    QAccessibleInterface* board =
        QAccessible::queryAccessibleInterface(arena.find<QLabel>("Image2"));
    QCOMPARE(board->text(QAccessible::Name), u"対戦表"_qs);
    QVERIFY2(board->text(QAccessible::Description).startsWith(u"相手 ライバル団：先鋒 アルス（"_qs),
             qPrintable(board->text(QAccessible::Description)));
    QVERIFY(!board->text(QAccessible::Description).contains(u"第1戦"_qs));
    arena.FastForwardWhenRunning();
    arena.find<QPushButton>("BitBtn2")->click();
    const QString words = board->text(QAccessible::Description);
    QVERIFY2(words.contains(u"。第1戦 相手の先鋒 アルス 対 味方の先鋒 アルス："_qs),
             qPrintable(words));
    QVERIFY2(!words.contains(u"対戦中"_qs), qPrintable(words));  // every pairing ended
    QVERIFY(words.endsWith(u"の勝ち。"_qs));
    for (const char* name : {"Gauge_en_vit", "Gauge_en_mag", "Gauge_my_vit", "Gauge_my_mag"}) {
      auto* bar = arena.find<QProgressBar>(name);
      QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(bar);
      QVERIFY2(!gauge->valueInterface(), name);
      QVERIFY2(!gauge->actionInterface() || gauge->actionInterface()->actionNames().isEmpty(),
               name);
      bool number = false;
      const int points = gauge->text(QAccessible::Value).toInt(&number);
      QVERIFY2(number, name);
      QCOMPARE(bar->value(), std::min(torvo::GaugePercent(points), 100));
    }
    // Some gauge holds points other than its percent: what it says is the points.
    auto* own_mp = arena.find<QProgressBar>("Gauge_my_mag");
    QVERIFY(QAccessible::queryAccessibleInterface(own_mp)->text(QAccessible::Value).toInt() !=
                own_mp->value() ||
            own_mp->value() == 0);
    arena.form->hide();
  }

  void Picture() {
    TORVO_PICTURES_ONLY();
    Arena arena;
    arena.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(arena.form.get()));
    QVERIFY(screen_test::SavePicture(arena.form.get(), "arena"));
    arena.FastForwardWhenRunning();
    arena.find<QPushButton>("BitBtn2")->click();
    QVERIFY(screen_test::SavePicture(arena.form.get(), "arena_after_match"));
    arena.find<QPushButton>("Button2")->click();
    QVERIFY(screen_test::SavePicture(arena.form.get(), "arena_news"));
    arena.form->hide();
  }

  void NoPartyFileSaysSoAndKeepsTheStartButton() {
    Arena arena(false);
    // This box comes from the constructor alone, as the form has not been shown yet.
    QCOMPARE(arena.box.shown.size(), size_t{1});
    QCOMPARE(arena.box.shown[0].text, QStringLiteral(u"パーティファイル[*.PFD]が見つかりません"));
    QCOMPARE(arena.box.shown[0].caption, QStringLiteral(u"パーティファイルの検索"));
    QCOMPARE(arena.box.shown[0].icon, torvo::BoxIcon::kStop);
    QCOMPARE(arena.find<QComboBox>("ComboBox1")->currentIndex(), -1);
    QCOMPARE(FromField(arena.state.opponent_party_name), QStringLiteral(u"未登録パーティー"));
    // Slot 10 holds the opponent's first member, so it shows the placeholder name when no party
    // could be read.
    QCOMPARE(FromField(arena.state.slots[10].name), QStringLiteral(u"未登録・・・・・"));
    QVERIFY(arena.find<QPushButton>("BitBtn2")->isEnabled());
    arena.form->show();  // every showing says it again
    QCOMPARE(arena.box.shown.size(), size_t{2});
    arena.form->hide();
  }

  void WholeMatchEqualsTheTerminalsMatch() {
    // The terminal plays the same match in a copy of the folder under the same seed.
    GameFolder cli_folder;
    // The same preparation as in the Arena constructor, so both folders start with the same roster
    // and the same rival.
    PrepareFolder(cli_folder);
    QProcess cli;
    cli.start(TORVO_CLI, {"--dir", QString::fromStdString(cli_folder.dir()), "--seed",
                          QString::number(kArenaSeed), "match", "RIVAL.PFD"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);

    Arena arena;
    // Seeded again now that the form exists, so that draws made during the set-up, if there were
    // any, cannot shift the match away from the terminal's.
    arena.state.seeds = torvo::SeedSource(kArenaSeed);
    // Fast forward may change only the pace; the log compared below has to come out the same as
    // without it.
    arena.FastForwardWhenRunning();
    arena.find<QPushButton>("BitBtn2")->click();
    QVERIFY(!arena.form->match_running());

    QByteArray log = arena.folder.Read("ALL_LOG.TXT");
    // Compared byte for byte, so encoding and line ends have to agree as well as the wording.
    QCOMPARE(log, cli_folder.Read("ALL_LOG.TXT"));
    QStringList memo = arena.MemoLines();
    QCOMPARE(memo.first(), QStringLiteral(u"《Ｔｏｒｖｏ！》　本戦試合開始です"));
    QCOMPARE(memo.last(), QStringLiteral(u"＊試合終了です＊"));
    QStringList from_log = FromSjis(log.toStdString()).split("\r\n");
    // A log that ends in a line break leaves an empty piece after the split, which is no line of
    // the match.
    if (from_log.last().isEmpty()) from_log.removeLast();
    // The memo may go on after the last logged line, so only its first from_log.size() lines are
    // compared.
    QCOMPARE(memo.mid(0, from_log.size()), from_log);
    // The match has also left a news sheet in the folder, and it has to pass the certificate check
    // against the state as it is after the match.
    QCOMPARE(torvo::CheckCertificate(arena.state, "PT_NEWS.TXT"), true);
  }

  void ButtonStatesDuringAndAfterAMatch() {
    Arena arena;
    QStringList during;
    auto* ff = arena.find<QPushButton>("Button_ff");
    auto check = [&] {
      for (const char* name : {"BitBtn2", "BitBtn1", "Button1", "Button2"})
        if (!arena.find<QPushButton>(name)->isEnabled()) during << name;
      if (!arena.find<QComboBox>("ComboBox1")->isEnabled()) during << "ComboBox1";
      if (arena.find<QLabel>("Label_ff")->isEnabled()) during << "Label_ff";
      arena.form->close();  // the close box does nothing while the match runs
      if (arena.form->isVisible()) during << "still open";
      ff->click();
    };
    arena.form->show();
    screen_test::WhenReady(
        "the match under way", [&] { return arena.MatchUnderway(); }, check);
    arena.find<QPushButton>("BitBtn2")->click();
    QCOMPARE(during, (QStringList{"BitBtn2", "BitBtn1", "Button1", "Button2", "ComboBox1",
                                  "Label_ff", "still open"}));
    for (const char* name : {"BitBtn2", "BitBtn1", "Button1", "Button2"})
      QVERIFY(arena.find<QPushButton>(name)->isEnabled());
    QVERIFY(!ff->isEnabled());
    QVERIFY(!arena.find<QLabel>("Label_ff")->isEnabled());
    arena.form->close();
    QVERIFY(!arena.form->isVisible());
  }

  // Every new line pulled the memo to the bottom, so nobody could read back during a match.
  void CommentaryKeepsThePlaceScrolledBackTo() {
    Arena arena;
    arena.form->show();
    // Scrolling depends on the laid-out size of the memo, so the window has to be on the screen
    // before it is watched.
    QVERIFY(QTest::qWaitForWindowExposed(arena.form.get()));
    // The helper starts the match itself through the callback and returns a text for each fault,
    // so an empty list is a pass.
    const QStringList faults = screen_test::WatchCommentaryScrolling(
        arena.find<QPlainTextEdit>("Memo1"), arena.find<QPushButton>("Button_ff"),
        [&] { arena.find<QPushButton>("BitBtn2")->click(); });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  }

  void SpeedChangeDuringAMatchWaitsForTheNextMatch() {
    Arena arena;
    arena.find<QRadioButton>("RadioGroup_speed_control_1")->click();  // "普通"
    QCOMPARE(arena.state.arena_speed, 1);
    int bout_speed_seen = -1;
    auto* ff = arena.find<QPushButton>("Button_ff");
    auto change = [&] {
      arena.find<QRadioButton>("RadioGroup_speed_control_3")->click();  // "大変速い"
      bout_speed_seen = arena.state.bout_speed;
      ff->click();
    };
    screen_test::WhenReady(
        "the match under way", [&] { return arena.MatchUnderway(); }, change);
    arena.find<QPushButton>("BitBtn2")->click();
    QCOMPARE(bout_speed_seen, 1);
    QCOMPARE(arena.state.arena_speed, 3);
    torvo::GameState saved;
    saved.program_dir = arena.folder.dir();
    QCOMPARE(torvo::LoadRoster(saved), 1);
    QCOMPARE(saved.arena_speed, 3);
  }

  void HiddenGestureInAndOutOfOrder() {
    Arena arena;
    arena.form->show();
    auto dbl = [&](const char* name) { screen_test::DoubleClick(arena.find<QWidget>(name)); };
    for (const char* name : {"Label_memo", "Label1", "Label8"}) dbl(name);  // out of order
    QCOMPARE(arena.form->gesture_step(), 0);
    dbl("Label9");
    QVERIFY(arena.box.shown.empty());
    for (const char* name : {"Label_memo", "Label1", "Image1", "Label8"}) dbl(name);
    QCOMPARE(arena.form->gesture_step(), 4);
    dbl("Label9");
    QCOMPARE(arena.form->gesture_step(), 0);
    QCOMPARE(arena.box.shown.size(), size_t{1});
    QCOMPARE(arena.box.shown[0].caption, QStringLiteral(u"トレードの要請"));
    QVERIFY(arena.box.shown[0].text.startsWith(
        QStringLiteral(u"ライバル団のメンバーは仲間になりたそうにしています")));
    for (const char* name : {"Label_memo", "Label1", "Label3"}) dbl(name);  // the logo breaks it
    QCOMPARE(arena.form->gesture_step(), 0);
    arena.form->hide();
  }

  void RelayAndNewsButtonsLoadTheirFiles() {
    Arena arena;
    arena.folder.Write("ALL_LOG.TXT",
                       QByteArray::fromStdString(screen_test::Sjis(u"一行目\r\n二行目\r\n"_qs)));
    arena.folder.Write("PT_NEWS.TXT",
                       QByteArray::fromStdString(screen_test::Sjis(u"ニュース\r\n認定"_qs)));
    arena.find<QPushButton>("Button2")->click();
    QCOMPARE(arena.find<QLabel>("Label_memo")->text(), QStringLiteral(u"ＰＴ－ニュース"));
    QCOMPARE(arena.MemoLines(), (QStringList{u"ニュース"_qs, u"認定"_qs}));
    arena.find<QPushButton>("Button1")->click();
    QCOMPARE(arena.find<QLabel>("Label_memo")->text(), QStringLiteral(u"試合の実況中継"));
    QCOMPARE(arena.MemoLines(), (QStringList{u"一行目"_qs, u"二行目"_qs}));
    QFile::remove(arena.folder.path("PT_NEWS.TXT"));
    arena.find<QPushButton>("Button2")->click();
    QCOMPARE(arena.box.shown.back().icon, torvo::BoxIcon::kStop);
    QVERIFY(arena.box.shown.back().text.contains("PT_NEWS.TXT"));
  }

  void MusicSwitchesOfTheArena() {
    Arena arena;
    // The length 14 is needed because the bytes contain zeros; without it the array would end
    // after "MThd". The file takes its name from RIVAL.PFD, which makes it that party's theme.
    arena.folder.Write("RIVAL.MID", QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0", 14));
    arena.form->show();  // the arena music; the list is read again, so the theme tune is found
    QCOMPARE(arena.state.party_theme_found, 1);
    arena.FastForwardWhenRunning();
    arena.find<QPushButton>("BitBtn2")->click();  // the theme tune for the match, then arena music
    arena.find<QPushButton>("BitBtn1")->click();  // back to the chosen title
    // 8 at the showing, 10 for the match with its theme, 8 again when it ends, and 0, the
    // bgm_index in use, on the way back.
    QCOMPARE(arena.music.pieces, (std::vector<int>{8, 10, 8, 0}));

    Arena silent;
    // -1 stands for no music chosen: neither showing the arena nor leaving it may then ask for a
    // piece.
    silent.state.bgm_index = -1;
    silent.form->show();
    silent.find<QPushButton>("BitBtn1")->click();
    QVERIFY(silent.music.pieces.empty());
  }

  void CloseBoxSwitchesTheMusicOnceLikeBack() {
    Arena arena;
    arena.form->show();
    arena.form->close();  // what the window's close box sends
    QVERIFY(!arena.form->isVisible());
    // If the close were handled twice, the list would be 8, 0, 0.
    QCOMPARE(arena.music.pieces, (std::vector<int>{8, 0}));
  }

  void PairingPictureAtDefinedPixels() {
    Arena arena;
    const QImage& board = arena.form->view().board();
    QCOMPARE(board.size(), QSize(245, 82));
    QCOMPARE(board.pixelColor(120, 40), QColor(Qt::white));
    QCOMPARE(board.pixelColor(100, 1).rgb(), arena.form->palette().color(QPalette::Shadow).rgb());
    // The top edge is the 3-D light colour, which is not white on the white picture.
    QVERIFY(arena.form->palette().color(QPalette::Midlight).rgb() != QColor(Qt::white).rgb());
    QCOMPARE(board.pixelColor(100, 0).rgb(), arena.form->palette().color(QPalette::Midlight).rgb());
    arena.form->view().DrawPairingLine(0, 2, true);
    QCOMPARE(board.pixelColor(108, 14), QColor(Qt::red));
    QCOMPARE(board.pixelColor(132, 42), QColor(Qt::red));
    arena.form->view().DrawPairingLine(0, 2, false);
    QCOMPARE(board.pixelColor(108, 14), QColor(Qt::black));
    // x0 228, y0 21: red stroke from (231, 21) to (235, 33)
    arena.form->view().DrawLoserCross(1, 1);
    QCOMPARE(board.pixelColor(233, 27), QColor(Qt::red));
    arena.form->view().DrawLoserCross(4, 0);  // x0 0, y0 63: black stroke from (4, 64) to (8, 76)
    QCOMPARE(board.pixelColor(8, 76), QColor(Qt::black));
    // Own names start at x 132: the first row's text has dark pixels right of the line's end.
    bool ink = false;
    for (int x = 133; x < 150 && !ink; ++x)
      for (int y = 8; y < 20 && !ink; ++y) ink = board.pixelColor(x, y).lightness() < 128;
    QVERIFY(ink);
  }
  // A name of 16 bytes ran straight into the class letter beside it, as one word.
  void ClassLettersStandApartFromFullLengthNames() {
    Arena arena;
    const std::string full = screen_test::Sjis(QStringLiteral(u"一二三四五六七八"));
    torvo::SetField(arena.state.slots[10].name, full);
    torvo::SetField(arena.state.slots[arena.state.lineup[0]].name, full);
    arena.form->DrawMatchBoard();
    const QImage& board = arena.form->view().board();
    const QColor letters(0x00, 0x80, 0x80);
    // Row 0: the opponent's class letter in x 0..11, the own one in x 228..240; names in black
    // right beside them.
    auto count = [&](QRect cell, auto is) {
      int n = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) n += is(board.pixelColor(x, y));
      return n;
    };
    // Smoothed glyph edges blend with the white: a pixel counts by its hue, not its exact value.
    auto teal = [&](QColor c) {
      return c.red() < 110 && c.green() - c.red() > 40 && std::abs(c.green() - c.blue()) < 30;
    };
    auto black = [](QColor c) {
      return std::max({c.red(), c.green(), c.blue()}) < 110 &&
             std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) <
                 20;
    };
    QVERIFY(teal(letters));
    const int y = torvo::PairingBoardGeometry::TextY(0);
    QVERIFY2(count(QRect(0, y, 12, 13), teal) > 6,
             qPrintable(QString::number(count(QRect(0, y, 12, 13), teal))));
    QCOMPARE(count(QRect(0, y, 12, 13), black), 0);
    QVERIFY(count(QRect(12, y, 96, 13), black) > 60);
    QCOMPARE(count(QRect(12, y, 96, 13), teal), 0);
    QVERIFY(count(QRect(228, y, 13, 13), teal) > 6);
    QCOMPARE(count(QRect(228, y, 13, 13), black), 0);
    QVERIFY(count(QRect(132, y, 96, 13), black) > 60);
    QVERIFY(screen_test::SavePicture(board, "arena_board_full_names"));
  }

  void DroppedFilesJoinTheListAndTheChosenOpponentStays() {
    Arena arena;
    auto* choice = arena.find<QComboBox>("ComboBox1");
    QCOMPARE(choice->count(), 1);
    QTemporaryDir outside;
    // Sorted before RIVAL.PFD, so the list's first entry changes under the chosen one.
    const QString party = outside.filePath("ALLY.PFD");
    screen_test::WritePartyFileTo(party, QStringLiteral(u"同盟軍"));
    QFile container(outside.filePath("ally.q7s"));
    QVERIFY(container.open(QIODevice::WriteOnly));
    container.write("\x01\x02\x03\x04payload");
    container.close();

    // Not while a match runs: its opponent must not change under it.
    arena.form->view().SetMatchRunning(true);
    QVERIFY(!screen_test::DropFiles(arena.form.get(), {party}));
    arena.form->view().SetMatchRunning(false);
    QVERIFY(!QFile::exists(QString::fromStdString(arena.folder.dir()) + "ALLY.PFD"));

    QVERIFY(screen_test::DropFiles(arena.form.get(), {party, container.fileName()}));
    QCOMPARE(arena.box.shown.size(), size_t{1});
    QCOMPARE(arena.box.shown[0].text,
             QStringLiteral(u"ファイルを受け取りました\nALLY.PFD\nally.q7s"));
    QCOMPARE(arena.folder.Read("ally.q7s"), QByteArray("\x01\x02\x03\x04payload"));
    QCOMPARE(choice->count(), 2);
    QVERIFY(choice->itemText(0).startsWith(QStringLiteral(u"同盟軍")));
    QCOMPARE(choice->currentIndex(), 1);
    QCOMPARE(arena.find<QLabel>("Label_en_name")->text(), QStringLiteral(u"ライバル団"));
    QCOMPARE(FromField(arena.state.opponent_party_name), QStringLiteral(u"ライバル団"));
  }

  // A drop that received nothing says why and no more, and the list stays as it was.
  void ADropThatReceivedNothingSaysOnlyWhy() {
    Arena arena;
    auto* choice = arena.find<QComboBox>("ComboBox1");
    QCOMPARE(choice->count(), 1);
    QTemporaryDir outside;
    const QString notes = outside.filePath("notes.txt"), broken = outside.filePath("broken.pfd");
    for (const QString& path : {notes, broken}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a party file");
    }
    // A drag of nothing the game receives is not taken, and says nothing.
    QVERIFY(!screen_test::DropFiles(arena.form.get(), {notes}));
    QVERIFY(arena.box.shown.empty());
    QVERIFY(screen_test::DropFiles(arena.form.get(), {broken, notes}));
    QStringList shown;
    for (const auto& b : arena.box.shown) shown << b.text;
    QCOMPARE(
        shown,
        (QStringList{
            u"「broken.pfd」は壊れています\n受け取りませんでした"_qs,
            u"パーティファイル（*.PFD）、添付ファイル（*.Q7S）、対戦記録（*.TVR）、誓約（*.PLG）と挑戦状（*.CHL）のほかは受け取りません\nnotes.txt"_qs}));
    QCOMPARE(choice->count(), 1);
    QCOMPARE(choice->currentIndex(), 0);
    QCOMPARE(arena.find<QLabel>("Label_en_name")->text(), QStringLiteral(u"ライバル団"));
  }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
TORVO_SCREEN_TEST_MAIN(ArenaTest)
#include "arena_test.moc"
