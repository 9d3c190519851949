// The replay of a recorded match (TFormReplay, on the arena's view) driven through its real
// widgets: a match played in a temporary game folder is played again from its record.
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "arena/arena_screen.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "arena/replay_screen.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::RecordingMusic;

namespace {

// Every file under the folder: its bytes and its time of change, by path.
QMap<QString, QPair<QByteArray, QDateTime>> FolderSnapshot(const QString& dir) {
  // Paths are relative to the folder and each file carries its modification time, so two snapshots
  // are equal only when nothing was added, removed or rewritten, even with the same bytes. Hidden
  // files count too. A file that cannot be opened is left out.
  QMap<QString, QPair<QByteArray, QDateTime>> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
      files[QDir(dir).relativeFilePath(path)] = {file.readAll(), QFileInfo(path).lastModified()};
  }
  return files;
}

// Split after decoding. The CRLF that ends the last line yields one empty piece, which is dropped:
// "a\r\nb\r\n" gives two lines, and empty input gives none. Blank lines inside the text stay, so
// positions match those of the memo.
QStringList CrLfLines(const QByteArray& bytes) {
  QStringList lines = FromSjis(bytes.toStdString()).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A folder where a real match was played under a fixed seed: its log, its sheet, its record. With
// odd_rival, the abilities of the rival's 中堅 カイン sum to 201: no registration makes him.
struct PlayedMatch {
  GameFolder folder;
  FixedClock clock;
  torvo::MatchRecord record;
  QStringList log;

  // Two states take turns: the first only makes the rival's party file and the roster, the second
  // loads them from the folder and plays. Nothing reaches the match except through the files and
  // the seed.
  explicit PlayedMatch(bool odd_rival = false) {
    torvo::GameState s;
    s.program_dir = folder.dir();
    s.seeds = torvo::SeedSource(1);
    torvo::InitGameState(s);
    const char16_t* names[] = {u"アルス", u"ベルク", u"カイン", u"ディオ", u"エリス"};
    for (int i = 0; i < 5; ++i) {
      torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(names[i])));
      // Each fighter's abilities sum to 200 whatever i is: the two that grow by i are offset by
      // the one that falls by 2 * i. For i = 2 they are 47, 29, 39, 31, 29, 25 and 0.
      s.slots[i].ability = torvo::AbilitySet{45 + i, 29, 39, 29 + i, 29, 29 - 2 * i, 0};
    }
    // Must come after the loop has set the abilities and before the party file is written. The
    // player's own team is not affected, since its abilities are all set afresh below.
    if (odd_rival) ++s.slots[2].ability.mp;
    torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"ライバル団")));
    torvo::SetField(s.party_file_name, "RIVAL.PFD");
    // Written before the same five slots are reused for the player's team, which keeps the
    // fighters' names but gets other abilities and another party name.
    torvo::WritePartyFile(s);
    // Again a sum of 200 for each: 40 + 30 + 40 + 30 + 30 + 30 + 0.
    for (int i = 0; i < 5; ++i) s.slots[i].ability = torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0};
    torvo::SetField(s.own_party_name, screen_test::Sjis(QStringLiteral(u"わが団")));
    torvo::SetField(s.party_file_name, "OWN.PFX");
    folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));

    torvo::GameState state;
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(4242);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    torvo::ReloadOpponents(state);
    const torvo::MatchOutcome out = torvo::RunMatch(state, {}, clock);
    // A constructor has no test to fail: QVERIFY would merely return and leave a half-built match
    // to the caller. qFatal ends the program instead.
    if (out.record_name.empty()) qFatal("the match wrote no record");
    torvo::DecodedRecord read =
        torvo::ReadRecordFile(torvo::RecordsFolder(folder.dir()) + out.record_name);
    if (!read.record) qFatal("the record does not read");
    record = *read.record;
    // What the match itself wrote is the expected text for the replay's memo in the tests below.
    log = CrLfLines(folder.Read("ALL_LOG.TXT"));
  }
};

// Holds a replay built from a record alone, with shortcuts to its widgets. The tests declare it
// after the PlayedMatch, so the record outlives the form.
struct ReplayScreen {
  // The replay is handed neither a box nor the music: both stay empty, as the checks say.
  RecordingBox box;
  RecordingMusic music;
  std::unique_ptr<TFormReplay> form;
  explicit ReplayScreen(const torvo::MatchRecord& record)
      : form(std::make_unique<TFormReplay>(record)) {}
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  // An empty memo gives one empty line, not an empty list, so emptiness has to be asked of the
  // text itself, as Underway does.
  QStringList MemoLines() { return find<QPlainTextEdit>("Memo1")->toPlainText().split('\n'); }
  // Asks for a first line in the memo as well as a running match, so a callback waiting on this
  // finds something already shown.
  bool Underway() {
    return form->match_running() && !find<QPlainTextEdit>("Memo1")->toPlainText().isEmpty();
  }
  // Takes a bout counted from 1, while rows count from 0: Jump(3) picks row 2. Setting the index
  // from code does not emit activated, which Qt sends only for a user's choice, so it is emitted
  // by hand.
  void Jump(int bout) {
    auto* jump = find<QComboBox>("ComboBox_jump");
    jump->setCurrentIndex(bout - 1);
    Q_EMIT jump->activated(bout - 1);
  }
};

// The heading as a whole line of the log, such as 【第2試合】 for bout 2. The tests look for it with
// list searches, which match entire lines and not parts of them.
QString ReplayBoutHeading(int bout) { return QStringLiteral(u"【第%1試合】").arg(bout); }

}  // namespace

// A click on BitBtn2 returns only when the replay has ended or been closed. Whatever a test does
// during the replay is therefore handed to WhenReady before that click, and the results are
// checked after it.
class ArenaReplayTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ReplayShowsTheRecordedMatchAndChangesNothing() {
    PlayedMatch match;
    // Taken before the form exists and compared after it has closed, so a write while opening,
    // replaying or closing would show.
    const auto before = FolderSnapshot(QString::fromStdString(match.folder.dir()));
    // Makes sure the snapshot really holds the match's files; two empty snapshots would compare
    // equal and prove nothing.
    QVERIFY(before.contains("ALL_LOG.TXT") && before.contains("PT_NEWS.TXT"));

    ReplayScreen replay(match.record);
    TFormReplay& form = *replay.form;
    QVERIFY(form.replay_view());
    QCOMPARE(form.windowTitle(), QStringLiteral(u"対戦の再生"));
    QCOMPARE(form.size(), QSize(629, 415));
    auto* choice = replay.find<QComboBox>("ComboBox1");
    QCOMPARE(choice->count(), 1);
    // The name is padded to 30 columns, a full-width character counting as two: five characters
    // take 10, which leaves 20 spaces.
    QCOMPARE(choice->itemText(0),
             QStringLiteral(u"ライバル団") + QString(20, ' ') + " (RIVAL.PFD)");
    QVERIFY(!choice->isEnabled());
    QCOMPARE(replay.find<QPushButton>("BitBtn2")->text(), QStringLiteral(u"再生"));
    QCOMPARE(replay.find<QLabel>("Label_en_fname")->text(), QStringLiteral(u"アルス"));
    QCOMPARE(replay.find<QLabel>("Label_my_name")->text(), QStringLiteral(u"わが団"));
    // The form is not shown yet, so isVisible would be false for every widget; isVisibleTo tells
    // what would appear once it is.
    QVERIFY(!replay.find<QGroupBox>("RadioGroup_step")->isVisibleTo(&form));
    QVERIFY(replay.find<QWidget>("Panel_replay")->isVisibleTo(&form));
    auto* jump = replay.find<QComboBox>("ComboBox_jump");
    QCOMPARE(jump->count(), match.record.summary.bouts);
    QCOMPARE(jump->itemText(0), QStringLiteral(u"第1試合へ"));
    QVERIFY(!replay.find<QPushButton>("Button1")->isEnabled());  // no replay played yet

    // The party file lies outside the game folder, so that making it does not disturb the
    // snapshot. The form must refuse it when dropped.
    QTemporaryDir outside;
    const QString party = outside.filePath("ALLY.PFD");
    screen_test::WritePartyFileTo(party, QStringLiteral(u"同盟軍"));
    QVERIFY(!screen_test::DropFiles(&form, {party}));

    form.show();
    // The arena's hidden sequence offers no trade here.
    for (const char* name : {"Label_memo", "Label1", "Image1", "Label8", "Label9"})
      screen_test::DoubleClick(replay.find<QWidget>(name));
    replay.find<QRadioButton>("RadioGroup_speed_control_0")->click();  // "遅い"
    // Noted in the callback and checked after the replay: a QVERIFY inside a lambda would return
    // from the lambda only, and the test would go on.
    int speed_seen = -1;
    bool pause_usable = false;
    screen_test::WhenReady(
        "the replay under way", [&] { return replay.Underway(); },
        [&] {
          pause_usable = replay.find<QPushButton>("Button_pause")->isEnabled() &&
                         !replay.find<QPushButton>("Button_step")->isEnabled();
          // A replay takes a new speed at once.
          replay.find<QRadioButton>("RadioGroup_speed_control_3")->click();
          speed_seen = form.shown_state().bout_speed;
          // Ends the replay without sitting through the rest of it.
          replay.find<QPushButton>("Button_ff")->click();
        });
    replay.find<QPushButton>("BitBtn2")->click();
    QVERIFY(!form.match_running());
    QVERIFY(pause_usable);
    QCOMPARE(speed_seen, 3);

    const QStringList memo = replay.MemoLines();
    // The memo holds the log line for line, then exactly two lines the log does not have: a blank
    // one and the closing message.
    QCOMPARE(memo.mid(0, match.log.size()), match.log);
    QCOMPARE(memo.mid(match.log.size()), (QStringList{"", QStringLiteral(u"＊試合終了です＊")}));

    // 中継 shows the replay's commentary and ニュース the record's sheet, both from memory.
    replay.find<QPushButton>("Button1")->click();
    // The closing message is gone: this button shows the commentary alone.
    QCOMPARE(replay.MemoLines(), match.log);
    replay.find<QPushButton>("Button2")->click();
    QCOMPARE(replay.find<QLabel>("Label_memo")->text(), QStringLiteral(u"ＰＴ－ニュース"));
    QCOMPARE(replay.MemoLines(), CrLfLines(match.folder.Read("PT_NEWS.TXT")));

    replay.find<QPushButton>("BitBtn1")->click();
    QVERIFY(!form.isVisible());
    QVERIFY(replay.box.shown.empty());
    QVERIFY(replay.music.pieces.empty());
    QCOMPARE(FolderSnapshot(QString::fromStdString(match.folder.dir())), before);
  }

  void Picture() {
    TORVO_PICTURES_ONLY();
    PlayedMatch match;
    ReplayScreen replay(match.record);
    TFormReplay& form = *replay.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(screen_test::SavePicture(&form, "replay"));
    replay.find<QRadioButton>("RadioGroup_speed_control_0")->click();  // "遅い"
    bool paused_saved = false;
    screen_test::WhenReady(
        "the replay under way", [&] { return replay.Underway(); },
        [&] {
          replay.find<QPushButton>("Button_pause")->click();
          paused_saved = screen_test::SavePicture(&form, "replay_paused");
          // Resumed before the fast-forward, so the replay is no longer held when it is told to
          // run to its end.
          replay.find<QPushButton>("Button_pause")->click();
          replay.find<QPushButton>("Button_ff")->click();
        });
    replay.find<QPushButton>("BitBtn2")->click();
    QVERIFY(paused_saved);
    QVERIFY(screen_test::SavePicture(&form, "replay_after_match"));
    replay.find<QPushButton>("Button2")->click();
    QVERIFY(screen_test::SavePicture(&form, "replay_news"));
    // Grows the form from 629 by 415 to 829 by 565, to show how the layout takes up the extra
    // room.
    form.resize(form.size() + QSize(200, 150));
    QVERIFY(screen_test::SavePicture(&form, "replay_grown"));
    form.hide();
  }

  // Jumps to the last bout, pauses in it, steps one line and resumes. Each stage registers the
  // wait for the next from inside its own callback, so the stages cannot run out of order.
  void JumpPauseAndStep() {
    PlayedMatch match;
    const int last = match.record.summary.bouts;
    ReplayScreen replay(match.record);
    TFormReplay& form = *replay.form;
    form.show();
    replay.find<QRadioButton>("RadioGroup_speed_control_3")->click();  // "大変速い": no waits
    auto* pause = replay.find<QPushButton>("Button_pause");
    auto* step = replay.find<QPushButton>("Button_step");
    QStringList at_pause, after_wait, after_step, after_second_wait;
    QString pause_text;
    bool step_usable = false, picture_saved = false;
    auto lines = [&] { return replay.MemoLines(); };
    QSignalSpy held(&form, &TFormReplay::replayHeld);

    screen_test::WhenReady(
        "the replay under way", [&] { return replay.Underway(); }, [&] { replay.Jump(last); });
    // Paused among the strikes of the last bout, where lines come without waits.
    screen_test::WhenReady(
        {"the last bout's strikes in the memo", screen_test::kPacedWaitMilliseconds},
        [&] {
          const QStringList memo = lines();
          const int heading = memo.indexOf(ReplayBoutHeading(last));
          // The cry is searched for from the last bout's heading on, so the same line in an
          // earlier bout does not count. The heading is tested first because a start of -1 would
          // mean the list's last item.
          return heading >= 0 &&
                 memo.indexOf(QStringLiteral(u"　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"), heading) >= 0;
        },
        [&] {
          pause->click();
          pause_text = pause->text();
          at_pause = lines();
          // Forgets signals from before this point, so the counts below belong to this pause: the
          // first is the line held after pausing, the second the line held after the step.
          held.clear();
          screen_test::WhenReady(
              "the paused replay holding its next line", [&] { return held.count() > 0; },
              [&] {
                after_wait = lines();
                step_usable = step->isEnabled();
                picture_saved = screen_test::SavePicture(&form, "arena_replay_paused");
                step->click();
                screen_test::WhenReady(
                    "the stepped line in the memo",
                    [&] { return lines().size() > at_pause.size(); },
                    [&] {
                      after_step = lines();
                      screen_test::WhenReady(
                          "the line after the stepped one held", [&] { return held.count() > 1; },
                          [&] {
                            after_second_wait = lines();
                            pause->click();  // "再開"
                            replay.find<QPushButton>("Button_ff")->click();
                          });
                    });
              });
        });
    replay.find<QPushButton>("BitBtn2")->click();

    QVERIFY(at_pause.contains(ReplayBoutHeading(last)));
    // The memo is a gapless beginning of the log even after the jump: the bouts jumped over have
    // their lines in it too.
    QCOMPARE(at_pause, match.log.mid(0, at_pause.size()));
    // The held line is not in the memo until it is stepped or the replay resumes.
    QCOMPARE(after_wait, at_pause);
    QCOMPARE(pause_text, QStringLiteral(u"再開"));
    QVERIFY(step_usable);
    QVERIFY(picture_saved);
    QCOMPARE(after_step.size(), at_pause.size() + 1);
    QCOMPARE(after_step, match.log.mid(0, after_step.size()));
    // One step lets exactly one line through; the replay then holds again and does not run on.
    QCOMPARE(after_second_wait, after_step);
    QCOMPARE(pause->text(), QStringLiteral(u"一時停止"));
    QVERIFY(!step->isEnabled());
    const QStringList memo = lines();
    QCOMPARE(memo.mid(0, match.log.size()), match.log);
    QCOMPARE(memo.size(), match.log.size() + 2);
    QVERIFY(replay.box.shown.empty());
  }

  void JumpBackStartsAgain() {
    PlayedMatch match;
    ReplayScreen replay(match.record);
    replay.form->show();
    replay.find<QRadioButton>("RadioGroup_speed_control_3")->click();
    // Needed by the third wait: on the way forward to bout 3 the memo also shows bout 2's heading
    // without bout 3's, and would pass for the state after the jump back.
    bool jumped = false;
    QStringList after_jump;
    screen_test::WhenReady(
        "the replay under way", [&] { return replay.Underway(); }, [&] { replay.Jump(3); });
    screen_test::WhenReady(
        "bout 3's heading in the memo",
        [&] { return replay.MemoLines().contains(ReplayBoutHeading(3)); },
        [&] {
          replay.Jump(2);
          jumped = true;
        });
    screen_test::WhenReady(
        "bout 2 in the memo in place of bout 3",
        [&] {
          const QStringList memo = replay.MemoLines();
          return jumped && !memo.contains(ReplayBoutHeading(3)) &&
                 memo.contains(ReplayBoutHeading(2));
        },
        [&] {
          after_jump = replay.MemoLines();
          replay.find<QPushButton>("Button_ff")->click();
        });
    replay.find<QPushButton>("BitBtn2")->click();
    QVERIFY(!after_jump.isEmpty());
    QCOMPARE(after_jump, match.log.mid(0, after_jump.size()));
    // Going back replays from the first bout into an emptied memo. Had the lines been appended to
    // the old ones, this heading would appear twice.
    QCOMPARE(after_jump.count(ReplayBoutHeading(1)), 1);
    const QStringList memo = replay.MemoLines();
    QCOMPARE(memo.mid(0, match.log.size()), match.log);
    QCOMPARE(memo.size(), match.log.size() + 2);
  }

  void ClosingStopsTheReplay() {
    PlayedMatch match;
    struct Case {
      const char* how;
      bool pause_first;
    };
    // Each case gets a fresh form, as the one before it has been closed in mid-replay. The paused
    // case matters because a held replay must also let go when the form closes.
    for (const Case& c : {Case{"close box", false}, Case{"back button while paused", true}}) {
      ReplayScreen replay(match.record);
      TFormReplay& form = *replay.form;
      form.show();
      replay.find<QRadioButton>("RadioGroup_speed_control_0")->click();  // "遅い": minutes
      screen_test::WhenReady(
          "the replay under way", [&] { return replay.Underway(); },
          [&] {
            if (c.pause_first) {
              replay.find<QPushButton>("Button_pause")->click();
              replay.find<QPushButton>("BitBtn1")->click();
            } else {
              form.close();
            }
          });
      // Started before the click that runs the replay, so it measures how long that click takes to
      // return. At this speed an uninterrupted replay would go far past the five seconds.
      QElapsedTimer clock;
      clock.start();
      replay.find<QPushButton>("BitBtn2")->click();
      QVERIFY2(clock.elapsed() < 5000, c.how);
      QVERIFY2(!form.isVisible(), c.how);
      QVERIFY2(!form.match_running(), c.how);
      // Without the closing message, the replay was cut short and did not merely finish in time.
      QVERIFY2(!replay.MemoLines().contains(QStringLiteral(u"＊試合終了です＊")), c.how);
      QVERIFY2(replay.music.pieces.empty(), c.how);
    }
  }

  // The replay lists the recorded rival as the arena lists the same party file: the tag in the
  // label, the reason in the choice's tooltip.
  void AnIrregularRivalIsListedAsTheArenaListsIt() {
    PlayedMatch match(true);
    ReplayScreen replay(match.record);
    auto* choice = replay.find<QComboBox>("ComboBox1");
    QCOMPARE(choice->count(), 1);
    // The same 30 columns as for a regular rival: the tag's five full-width characters take 10
    // more, so 10 spaces remain.
    QCOMPARE(choice->itemText(0), u"ライバル団《規定外》"_qs + QString(10, ' ') + " (RIVAL.PFD)");
    const QString why = u"規定外の戦士がいます：中堅 カイン（能力の合計が２００ではありません）"_qs;
    QCOMPARE(choice->toolTip(), why);

    // The arena reads the rival from the party file in the folder, the replay from the record, so
    // equal labels and tooltips show that both sources lead to the same listing. No seed is set,
    // as no match is run.
    torvo::GameState state;
    state.program_dir = match.folder.dir();
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    RecordingBox box;
    RecordingMusic music;
    TFormFigt arena(state, box, match.clock, music);
    auto* listed = arena.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(listed->itemText(0), choice->itemText(0));
    QCOMPARE(listed->toolTip(), why);
  }

  // The counterpart of the replay's checks: on the arena itself the title, the start button and
  // the visibility of the two panels are the other way round.
  void TheArenaKeepsItsLook() {
    PlayedMatch match;
    torvo::GameState state;
    state.program_dir = match.folder.dir();
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    RecordingBox box;
    RecordingMusic music;
    TFormFigt arena(state, box, match.clock, music);
    QVERIFY(!arena.replay_view());
    QCOMPARE(arena.windowTitle(), QStringLiteral(u"闘技場・ジークコロシアム"));
    QCOMPARE(arena.findChild<QPushButton*>("BitBtn2")->text(), QStringLiteral(u"試合開始"));
    QVERIFY(!arena.findChild<QWidget*>("Panel_replay")->isVisibleTo(&arena));
    QVERIFY(arena.findChild<QGroupBox*>("RadioGroup_step")->isVisibleTo(&arena));
  }
};

TORVO_SCREEN_TEST_MAIN(ArenaReplayTest)
#include "arena_replay_test.moc"
