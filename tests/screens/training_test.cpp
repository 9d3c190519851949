// The training ground driven through its real widgets.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QWheelEvent>
#include <QtTest>

#include "app/game_app.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "training/training_screen.h"
#include "ui/text_qt.h"

using screen_test::GameFolder;
using screen_test::RecordingBox;
using screen_test::RecordingMusic;

namespace {

// Seeds the screen's bouts and is also handed to the terminal program through --seed. The
// comparison of the two holds only while both start from this same number.
constexpr std::uint32_t kPracticeSeed = 777;
using Abilities = std::array<int, 6>;

// These four tables and Abilities share one index order: at, df, hp, in, dx, mp. A button, its
// label and its gauge are matched by position alone, so reordering one table would make tests
// press one ability and read another. The last raise button really is spelt Button1_mpu, unlike
// its neighbours.
const char* const kRaise[6] = {"Button_atu", "Button_dfu", "Button_hpu",
                               "Button_inu", "Button_dxu", "Button1_mpu"};
const char* const kLower[6] = {"Button_atd", "Button_dfd", "Button_hpd",
                               "Button_ind", "Button_dxd", "Button_mpd"};
const char* const kValues[6] = {"Label_st", "Label_df", "Label_hp",
                                "Label_in", "Label_dx", "Label_mp"};
const char* const kGauges[6] = {"Gauge_at", "Gauge_df", "Gauge_hp",
                                "Gauge_in", "Gauge_dx", "Gauge_mp"};

// A roster of named warriors with the given coach, written as FDATA.DAT.
struct RosterSetup {
  // Also settles who is trained when the screen opens: with coach 0 the trainee is warrior 1, with
  // the other coaches used here it is warrior 0.
  int coach = 0;
  // Holds overrides by warrior number. A warrior left out keeps the abilities InitGameState gives,
  // 40, 30, 40, 30, 30, 30 in these tests. The sets used here all add up to 200.
  std::map<int, Abilities> abilities;
  std::map<int, QString> names;
  int speed = 3, detail = 1;
};

// Builds the roster in a scratch GameState and writes its serialised bytes, so a test goes through
// the same LoadRoster path as the program. The state under test is not touched.
void WriteRoster(const GameFolder& folder, const RosterSetup& setup) {
  torvo::GameState s;
  torvo::InitGameState(s);
  const char16_t* names[] = {u"アルス", u"ベルク", u"カイン", u"ディオ", u"エリス",
                             u"フレイ", u"ガイ",   u"ハンナ", u"イリア", u"ジーク"};
  // names holds ten entries and is indexed by slot, so kRosterSlots must not exceed ten unless the
  // table grows with it.
  for (int i = 0; i < torvo::kRosterSlots; ++i) {
    torvo::SetField(s.slots[i].name, screen_test::Sjis(QString::fromUtf16(names[i])));
    torvo::SetField(s.slots[i].start_line, screen_test::Sjis(QStringLiteral(u"勝負だ")));
  }
  // Overrides come after the default names; the other way round the loop above would overwrite
  // them.
  for (const auto& [i, name] : setup.names)
    torvo::SetField(s.slots[i].name, screen_test::Sjis(name));
  for (const auto& [i, a] : setup.abilities)
    for (int k = 0; k < 6; ++k) s.slots[i].ability[k] = a[k];
  s.coach_index = setup.coach;
  s.training_speed = setup.speed;
  s.training_detail = setup.detail;
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
}

// One screen with its own folder, state, message box and music. form is declared last and so
// destroyed first, while the objects passed to it still exist. Tests press widgets through it,
// then compare three places: the labels, the state in memory and FDATA.DAT on disk.
struct Training {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  RecordingMusic music;
  std::unique_ptr<TFormSkillup> form;
  explicit Training(const RosterSetup& setup = {}) {
    // The file has to exist and program_dir has to name its folder before LoadRoster runs, and the
    // roster has to be loaded before the form is built, since the form fills its lists and picks
    // its trainee from state.
    WriteRoster(folder, setup);
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(kPracticeSeed);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    form = std::make_unique<TFormSkillup>(state, box, music);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  void Click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  // Picks an entry of a drop-down list as a player does: open it, click the row.
  void Choose(const char* combo_name, int row) {
    auto* combo = find<QComboBox>(combo_name);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // On a timeout this macro leaves Choose but not the calling test, which then goes on with the
    // choice not made.
    QTRY_VERIFY(view->isVisible());
    // visualRect gives viewport coordinates, so the click has to go to the viewport rather than to
    // the view or the combo box.
    QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  }
  // Reads the numbers from the labels, not from state, so a label that was not refreshed shows up.
  // Text that is no number reads as 0.
  Abilities Shown() {
    Abilities a{};
    for (int k = 0; k < 6; ++k) a[k] = find<QLabel>(kValues[k])->text().toInt();
    return a;
  }
  // Puts a stored set into the index order of the tables above so that it compares directly with
  // Shown(). class_code is left out and is checked separately where it matters.
  static Abilities Of(const torvo::AbilitySet& set) {
    return {set.at, set.df, set.hp, set.in, set.dx, set.mp};
  }
  QByteArray Roster() { return folder.Read("FDATA.DAT"); }
  // Presses ">>" as soon as the bout runs, so that it ends without waiting.
  void FastForwardWhenRunning() {
    auto* ff = find<QPushButton>("Button_ff");
    screen_test::WhenReady(
        "the bout under way", [this] { return BoutUnderway(); }, [ff] { ff->click(); });
  }
  // Needs both signs: the memo may still hold text from an earlier bout, and an enabled button
  // alone does not show that commentary has begun.
  bool BoutUnderway() {
    return find<QPushButton>("Button_ff")->isEnabled() &&
           !find<QPlainTextEdit>("Memo1")->toPlainText().isEmpty();
  }
  // Splitting an empty memo still yields one empty string, so last() is valid even before a bout.
  QStringList MemoLines() { return find<QPlainTextEdit>("Memo1")->toPlainText().split('\n'); }
  // A failed QVERIFY marks the test as failed but returns only from this helper, so the caller
  // carries on.
  void Shot(const QString& name) { QVERIFY(screen_test::SavePicture(form.get(), name)); }
};

}  // namespace

// Qt Test runs the private slots in order of declaration. They share no members: each slot builds
// its own screen or whole game in a new folder, so they can be reordered or run singly.
class TrainingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void BuiltWithItsTraineeListsAndSettings() {
    // The trainee is the first warrior who is not the coach: coach 0 leaves warrior 1, coach 3
    // leaves warrior 0.
    struct Case {
      int coach, trainee;
    } cases[] = {{0, 1}, {3, 0}};
    for (const Case& c : cases) {
      RosterSetup setup;
      setup.coach = c.coach;
      // Both values differ from the RosterSetup defaults of 3 and 1, so the checked buttons prove
      // that the file was read. The step group has no entry in RosterSetup and opens on its button
      // 1.
      setup.speed = 2;
      setup.detail = 0;
      Training t(setup);
      QCOMPARE(t.state.trainee_index, c.trainee);
      QCOMPARE(t.find<QComboBox>("ComboBox_coach")->currentIndex(), c.coach);
      QCOMPARE(t.find<QComboBox>("ComboBox_member")->currentIndex(), c.trainee);
      QVERIFY(t.find<QRadioButton>("RadioGroup_speed_control_2")->isChecked());
      QVERIFY(t.find<QRadioButton>("RadioGroup_ext_en_0")->isChecked());
      QVERIFY(t.find<QRadioButton>("RadioGroup_step_1")->isChecked());
    }
    Training t;
    QCOMPARE(t.form->size(), QSize(631, 393));
    QCOMPARE(t.form->windowTitle(), QStringLiteral(u"カンピテウスの訓練所"));
    QVERIFY(!t.find<QPushButton>("Button_ff")->isEnabled());
    QVERIFY(!t.find<QLabel>("Label_ff")->isEnabled());
    QVERIFY(t.find<QPushButton>("BitBtn2")->isDefault());
    for (int k = 0; k < 6; ++k) {
      QCOMPARE(t.find<QPushButton>(kRaise[k])->text(), QStringLiteral(u"≫"));
      QCOMPARE(t.find<QPushButton>(kLower[k])->text(), QStringLiteral(u"≪"));
      QCOMPARE(t.find<QPushButton>(kRaise[k])->focusPolicy(), Qt::NoFocus);
      QCOMPARE(t.find<QPushButton>(kLower[k])->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
    QCOMPARE(t.find<QLabel>("Label_en_fname")->text(), QStringLiteral(u"アルス"));
    QCOMPARE(t.find<QLabel>("Label_my_fname")->text(), QStringLiteral(u"ベルク"));
    QCOMPARE(t.find<QLabel>("Label_my_class")->text(), QStringLiteral(u"戦士"));
    // The gauges show value * 5 / 8 in whole numbers, which maps 0..160 onto 0..100: 40 gives 25,
    // and 30 gives 18 because 18.75 is cut off.
    QCOMPARE(t.find<QProgressBar>("Gauge_en_vit")->value(), 25);
    QCOMPARE(t.find<QProgressBar>("Gauge_my_mag")->value(), 18);
  }

  // Names are padded by their Shift-JIS length, where a kana or kanji takes two bytes, not by
  // their number of characters. A wide space and the class or mark follow. The coach list marks
  // the trainee and the trainee list marks the coach.
  void ListsMarkCoachAndTraineeAndPadNamesTo16Bytes() {
    RosterSetup setup;
    setup.coach = 2;
    setup.names[0] = QStringLiteral(u"十六バイトの名前");  // 16 bytes: no space
    setup.names[1] = QStringLiteral("ABCDEFGHIJKLMNO");    // 15 bytes: one space
    // 45 in the first ability makes this warrior a 狂戦士, so row 1 shows a class other than the
    // default one.
    setup.abilities[1] = {45, 29, 39, 29, 29, 29};
    Training t(setup);
    auto* coach = t.find<QComboBox>("ComboBox_coach");
    auto* member = t.find<QComboBox>("ComboBox_member");
    QCOMPARE(coach->count(), 10);
    QCOMPARE(member->count(), 10);
    QCOMPARE(coach->itemText(0), QStringLiteral(u"十六バイトの名前　★訓練中"));
    QCOMPARE(member->itemText(0), QStringLiteral(u"十六バイトの名前　戦士"));
    QCOMPARE(coach->itemText(1), QStringLiteral(u"ABCDEFGHIJKLMNO 　狂戦士"));
    // Three kana take 6 bytes, so 10 spaces fill the field up to 16.
    QCOMPARE(coach->itemText(2), QStringLiteral(u"カイン") + QString(10, ' ') + u"　戦士"_qs);
    QCOMPARE(member->itemText(2), QStringLiteral(u"カイン") + QString(10, ' ') + u"　★コーチ"_qs);
    QCOMPARE(coach->maxVisibleItems(), 10);
    // The class column lines up in the fixed-pitch font.
    for (QWidget* w : {static_cast<QWidget*>(coach), static_cast<QWidget*>(member),
                       static_cast<QWidget*>(t.find<QPlainTextEdit>("Memo1"))}) {
      // Style and font settings may not be applied until a widget is polished, and this form is
      // never shown, so the font is read only after forcing that.
      w->ensurePolished();
      QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("IPAGothic"));
      QCOMPARE(w->font().pixelSize(), 16);
    }
  }

  // A press moves one point between the chosen ability and each other ability that can take part,
  // so the total stays 200. Values stay within 0..160. The usual step is 5, one point for each of
  // the five others, and it shrinks when fewer can take part or less room is left.
  void PointMovesAtTheLimits() {
    struct Case {
      Abilities start;
      const char* button;
      Abilities want;
    } cases[] = {
        {{40, 30, 40, 30, 30, 30}, "Button_atu", {45, 29, 39, 29, 29, 29}},
        {{40, 30, 40, 30, 30, 30}, "Button_atd", {35, 31, 41, 31, 31, 31}},
        {{157, 10, 10, 10, 13, 0}, "Button_atu", {160, 9, 9, 9, 13, 0}},
        {{157, 0, 10, 10, 13, 10}, "Button_atu", {160, 0, 9, 9, 12, 10}},
        {{160, 10, 10, 10, 10, 0}, "Button_atu", {160, 10, 10, 10, 10, 0}},
        {{160, 10, 10, 10, 10, 0}, "Button_mpd", {160, 10, 10, 10, 10, 0}},
        {{160, 10, 10, 10, 10, 0}, "Button_dfd", {160, 6, 11, 11, 11, 1}},
        {{160, 10, 10, 10, 10, 0}, "Button1_mpu", {159, 9, 9, 9, 9, 5}},
    };
    for (const Case& c : cases) {
      RosterSetup setup;
      setup.abilities[1] = c.start;
      Training t(setup);
      QByteArray roster = t.Roster();
      t.Click(c.button);
      QCOMPARE(t.Shown(), c.want);
      for (int k = 0; k < 6; ++k)
        QCOMPARE(t.find<QProgressBar>(kGauges[k])->value(), c.want[k] * 5 / 8);
      // Slot 15 is the working copy of the trainee, and combatant_ability[0] is the trainee's side
      // in a bout. Both follow the press, while the trainee's own slot and the file wait for the
      // decision button.
      QCOMPARE(Training::Of(t.state.slots[15].ability), c.want);
      QCOMPARE(Training::Of(t.state.combatant_ability[0]), c.want);
      QCOMPARE(Training::Of(t.state.slots[1].ability), c.start);
      QCOMPARE(t.Roster(), roster);
    }
  }

  // The label and the fighter panel show the class of the working copy. The list entry and
  // class_code in slot 1 keep the class of the roster, so the two differ until a decision is made.
  void ClassThresholdChangesLabelAndPanelButNotTheRoster() {
    Training t;
    QByteArray roster = t.Roster();
    QCOMPARE(t.find<QLabel>("Label_class")->text(),
             QStringLiteral(u"この能力のクラスは『戦士』になります"));
    t.Click("Button_atu");  // 攻撃力 40 -> 45
    QCOMPARE(t.find<QLabel>("Label_class")->text(),
             QStringLiteral(u"この能力のクラスは『狂戦士』になります"));
    QCOMPARE(t.find<QLabel>("Label_my_class")->text(), QStringLiteral(u"狂戦士"));
    QCOMPARE(t.find<QProgressBar>("Gauge_my_vit")->value(), 39 * 5 / 8);
    QCOMPARE(t.find<QComboBox>("ComboBox_member")->itemText(1),
             QStringLiteral(u"ベルク") + QString(10, ' ') + u"　戦士"_qs);
    QCOMPARE(t.state.slots[1].ability.class_code, 0);
    QCOMPARE(t.Roster(), roster);
  }

  void PracticeBoutWonOrLostChangesNothing() {
    struct Case {
      Abilities trainee, coach;
      QString verdict;
    } cases[] = {
        // No magic points and no agility: every strike is certain. The trainee strikes first
        // and kills the coach's 1 hit point, or meets a coach whose strikes it cannot outlast.
        {{120, 40, 40, 0, 0, 0}, {39, 160, 1, 0, 0, 0}, u"ベルクはアルスに勝利した！！"_qs},
        {{39, 160, 1, 0, 0, 0}, {120, 40, 40, 0, 0, 0}, u"ベルクは負けてしまった"_qs},
    };
    for (const Case& c : cases) {
      RosterSetup setup;
      setup.abilities[0] = c.coach;
      setup.abilities[1] = c.trainee;
      Training t(setup);
      // Makes the copy differ from the roster. Without this a bout that reset the abilities from
      // the roster would go unnoticed.
      t.Click("Button_hpu");  // an adjustment not decided
      const torvo::AbilitySet copy = t.state.slots[15].ability;
      const Abilities shown = t.Shown();
      QByteArray roster = t.Roster();
      t.FastForwardWhenRunning();
      t.Click("BitBtn2");
      // The click has run the whole bout by now, so the end state can be read without waiting.
      QVERIFY(!t.form->practice_running());
      QStringList memo = t.MemoLines();
      QVERIFY2(memo.contains(c.verdict), qPrintable(memo.join('\n')));
      QCOMPARE(memo.last(), QStringLiteral(u"＊練習試合終了＊"));
      QCOMPARE(t.state.slots[15].ability, copy);
      // The bout works on combatant_ability, which has to equal the copy again afterwards;
      // otherwise a second bout would start with the abilities left by the first.
      QCOMPARE(t.state.combatant_ability[0], copy);
      QCOMPARE(t.Shown(), shown);
      QCOMPARE(Training::Of(t.state.slots[1].ability), c.trainee);
      QCOMPARE(t.Roster(), roster);
      QCOMPARE(t.state.fast_forward, 0);
      // The loser's hit point gauge keeps the end of the bout.
      const char* loser =
          c.verdict.endsWith(u"負けてしまった"_qs) ? "Gauge_my_vit" : "Gauge_en_vit";
      QCOMPARE(t.find<QProgressBar>(loser)->value(), 0);
    }
  }

  void AdjustmentsSurviveACoachChangeButNotATraineeChange() {
    Training t;
    t.Click("Button_atu");
    t.Choose("ComboBox_coach", 4);
    // A coach change is saved at once, which the reload below confirms. The undecided points stay,
    // because they belong to the trainee.
    QCOMPARE(t.state.coach_index, 4);
    QCOMPARE(t.Shown(), (Abilities{45, 29, 39, 29, 29, 29}));
    QCOMPARE(t.find<QLabel>("Label_en_fname")->text(), QStringLiteral(u"エリス"));
    QCOMPARE(t.find<QComboBox>("ComboBox_member")->itemText(4),
             QStringLiteral(u"エリス") + QString(10, ' ') + u"　★コーチ"_qs);
    torvo::GameState saved;
    saved.program_dir = t.folder.dir();
    QCOMPARE(torvo::LoadRoster(saved), 1);
    QCOMPARE(saved.coach_index, 4);

    t.Choose("ComboBox_member", 4);  // the coach: refused, and the adjustment is gone
    QCOMPARE(t.state.trainee_index, 1);
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
    t.Click("Button_atu");
    t.Choose("ComboBox_member", 7);
    QCOMPARE(t.state.trainee_index, 7);
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
    QCOMPARE(t.find<QLabel>("Label_my_fname")->text(), QStringLiteral(u"ハンナ"));
    QCOMPARE(FromField(t.state.slots[15].name), QStringLiteral(u"ハンナ"));
    QCOMPARE(t.find<QComboBox>("ComboBox_coach")->itemText(7),
             QStringLiteral(u"ハンナ") + QString(10, ' ') + u"　★訓練中"_qs);
    // saved was read right after the coach change, so equal bytes show that neither trainee choice
    // nor the points moved since then reached the file.
    QCOMPARE(t.Roster(), QByteArray::fromStdString(torvo::RosterBytes(saved)));  // not saved
  }

  // The wheel, a step key or a typed letter over a closed list chose a trainee or a coach at once:
  // the trainee change threw away the adjustments and the coach change saved the roster.
  void OnlyADeliberateChoiceChangesCoachOrTrainee() {
    Training t;  // coach 0, trainee 1
    t.Click("Button_atu");
    const QByteArray roster = t.Roster();
    for (const char* name : {"ComboBox_member", "ComboBox_coach"}) {
      auto* combo = t.find<QComboBox>(name);
      const QPoint centre = combo->rect().center();
      // 120 units are one notch of the wheel. Both directions are tried because from trainee row 1
      // one neighbour is the coach, who would be refused with a message, and the other would be
      // accepted.
      for (int delta : {-120, 120}) {
        QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the combo box, so the result does not depend on the pointer position or
        // on which window is active.
        QApplication::sendEvent(combo, &wheel);
      }
      QTest::keyClick(combo, Qt::Key_A);
      QVERIFY(!combo->view()->isVisible());
      QTest::keyClick(combo, Qt::Key_Down);  // opens the list, chooses nothing yet
      QTRY_VERIFY(combo->view()->isVisible());
      combo->hidePopup();
      QTRY_VERIFY(!combo->view()->isVisible());
    }
    QCOMPARE(t.state.trainee_index, 1);
    QCOMPARE(t.state.coach_index, 0);
    QCOMPARE(t.find<QComboBox>("ComboBox_member")->currentIndex(), 1);
    QCOMPARE(t.find<QComboBox>("ComboBox_coach")->currentIndex(), 0);
    QCOMPARE(t.Shown(), (Abilities{45, 29, 39, 29, 29, 29}));
    QCOMPARE(t.Roster(), roster);
    // A refused choice would leave the indexes as they were, so the empty message list is what
    // rules out an attempt that was made and turned down.
    QVERIFY(t.box.shown.empty());

    // Moving through the open list and pressing Enter is a choice.
    auto* member = t.find<QComboBox>("ComboBox_member");
    QTest::keyClick(member, Qt::Key_Down);
    QTRY_VERIFY(member->view()->isVisible());
    // The open list starts on the current row 1, so one step down and Enter pick warrior 2. As
    // with a click, that drops the adjustment.
    QTest::keyClick(member->view(), Qt::Key_Down);
    QTest::keyClick(member->view(), Qt::Key_Return);
    QCOMPARE(t.state.trainee_index, 2);
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
  }

  // After a refusal the combo box has to go back to the row held in state; otherwise the list
  // would name a person who was not appointed. Messages pile up in box.shown, so the second
  // refusal is entry 1.
  void RefusedChoicesSayWhyAndShowTheCurrentChoiceAgain() {
    Training t;  // coach 0, trainee 1
    QByteArray roster = t.Roster();
    t.Choose("ComboBox_coach", 1);
    QCOMPARE(t.box.shown.size(), size_t{1});
    QCOMPARE(t.box.shown[0].text,
             QStringLiteral(u"その人は現在訓練中で任命できません\n他の人を選んでください"));
    QCOMPARE(t.box.shown[0].caption, QStringLiteral(u"コーチの選択"));
    QCOMPARE(t.box.shown[0].icon, torvo::BoxIcon::kExclamation);
    QCOMPARE(t.state.coach_index, 0);
    QCOMPARE(t.find<QComboBox>("ComboBox_coach")->currentIndex(), 0);
    QCOMPARE(t.Roster(), roster);

    t.Choose("ComboBox_member", 0);
    QCOMPARE(t.box.shown.size(), size_t{2});
    QCOMPARE(t.box.shown[1].text, QStringLiteral(u"その人はコーチです\n他の人を選んでください"));
    QCOMPARE(t.box.shown[1].caption, QStringLiteral(u"訓練する人の選択"));
    QCOMPARE(t.box.shown[1].icon, torvo::BoxIcon::kExclamation);
    QCOMPARE(t.state.trainee_index, 1);
    QCOMPARE(t.find<QComboBox>("ComboBox_member")->currentIndex(), 1);
  }

  // Rows 0 and 9 of either list are warriors 0 and 9, and each can be coach and trainee.
  void FirstAndLastWarriorCanBeCoachAndTrainee() {
    RosterSetup setup;
    setup.coach = 5;  // so the trainee starts as warrior 0
    setup.abilities[0] = {60, 20, 40, 30, 30, 20};
    setup.abilities[9] = {30, 40, 60, 30, 20, 20};
    Training t(setup);
    QCOMPARE(t.state.trainee_index, 0);
    // The steps build on one another, since nobody can be coach and trainee at once. Warrior 0
    // becomes trainee only after the coach has gone back to 5, and warrior 9 becomes coach only
    // after he is no longer trainee. Reordering the rows would turn some choices into refusals.
    struct Step {
      const char* combo;
      int row, coach, trainee;
      QString coach_name, trainee_name;
      Abilities shown;
    } steps[] = {
        {"ComboBox_member", 9, 5, 9, u"フレイ"_qs, u"ジーク"_qs, {30, 40, 60, 30, 20, 20}},
        {"ComboBox_coach", 0, 0, 9, u"アルス"_qs, u"ジーク"_qs, {30, 40, 60, 30, 20, 20}},
        {"ComboBox_coach", 5, 5, 9, u"フレイ"_qs, u"ジーク"_qs, {30, 40, 60, 30, 20, 20}},
        {"ComboBox_member", 0, 5, 0, u"フレイ"_qs, u"アルス"_qs, {60, 20, 40, 30, 30, 20}},
        {"ComboBox_coach", 9, 9, 0, u"ジーク"_qs, u"アルス"_qs, {60, 20, 40, 30, 30, 20}},
    };
    auto* coach = t.find<QComboBox>("ComboBox_coach");
    auto* member = t.find<QComboBox>("ComboBox_member");
    for (const Step& step : steps) {
      // Names the step in the failure text, as the line number is the same for all of them.
      const QByteArray where = QByteArray(step.combo) + " row " + QByteArray::number(step.row);
      t.Choose(step.combo, step.row);
      QVERIFY2(t.box.shown.empty(), where);
      QCOMPARE(t.state.coach_index, step.coach);
      QCOMPARE(t.state.trainee_index, step.trainee);
      QCOMPARE(coach->currentIndex(), step.coach);
      QCOMPARE(member->currentIndex(), step.trainee);
      QVERIFY2(coach->currentText().startsWith(step.coach_name), where);
      QVERIFY2(member->currentText().startsWith(step.trainee_name), where);
      QVERIFY2(member->itemText(step.coach).endsWith(u"★コーチ"_qs), where);
      QVERIFY2(coach->itemText(step.trainee).endsWith(u"★訓練中"_qs), where);
      QCOMPARE(t.find<QLabel>("Label_en_fname")->text(), step.coach_name);
      QCOMPARE(t.find<QLabel>("Label_my_fname")->text(), step.trainee_name);
      QCOMPARE(t.Shown(), step.shown);
      // Read back from disk at each step: a new coach has to be stored, and a new trainee has to
      // leave the stored coach alone.
      torvo::GameState saved;
      saved.program_dir = t.folder.dir();
      QCOMPARE(torvo::LoadRoster(saved), 1);
      QCOMPARE(saved.coach_index, step.coach);
    }
  }

  // BitBtn3 copies slot 15 into the trainee's slot and saves the roster. The class is stored with
  // it: 45 in the first ability turns class_code from 0 into 8. The coach list still shows the
  // training mark where the class would stand.
  void DecisionWritesTheCopyIntoTheRoster() {
    Training t;
    t.Click("Button_atu");
    t.Click("BitBtn3");
    QCOMPARE(t.find<QComboBox>("ComboBox_member")->itemText(1),
             QStringLiteral(u"ベルク") + QString(10, ' ') + u"　狂戦士"_qs);
    QCOMPARE(t.find<QComboBox>("ComboBox_coach")->itemText(1),
             QStringLiteral(u"ベルク") + QString(10, ' ') + u"　★訓練中"_qs);
    torvo::GameState saved;
    saved.program_dir = t.folder.dir();
    QCOMPARE(torvo::LoadRoster(saved), 1);
    QCOMPARE(Training::Of(saved.slots[1].ability), (Abilities{45, 29, 39, 29, 29, 29}));
    QCOMPARE(saved.slots[1].ability.class_code, 8);
    QCOMPARE(FromField(saved.slots[1].name), QStringLiteral(u"ベルク"));
    QVERIFY(t.box.shown.empty());
  }

  // A decision for a party member left the party file already sent behind without a word.
  void DecisionForAPartyMemberSaysThePartyFileIsBehind() {
    RosterSetup setup;
    setup.coach = 7;  // the trainee is warrior 0, the first of the party
    Training t(setup);
    torvo::SetField(t.state.party_file_name, "TEAM.PFD");
    // WritePartyFile reports success with 0, whereas LoadRoster reports it with 1.
    QCOMPARE(torvo::WritePartyFile(t.state), 0);
    t.Click("BitBtn3");  // nothing changed: the file still holds the party
    QVERIFY(t.box.shown.empty());
    t.Click("Button_atu");
    t.Click("BitBtn3");
    QCOMPARE(t.box.shown.size(), size_t{1});
    QCOMPARE(t.box.shown[0].text,
             QStringLiteral(u"パーティファイル TEAM.PFD は今の能力と合わなくなりました\n"
                            u"送る前に、パーティ編成の画面で「決定」を押して作り直してください"));
    QCOMPARE(t.box.shown[0].caption, QStringLiteral(u"パーティファイル"));
    QCOMPARE(t.box.shown[0].icon, torvo::BoxIcon::kInformation);
    t.Click("Button_atu");
    t.Click("BitBtn3");  // told once, when it happened
    QCOMPARE(t.box.shown.size(), size_t{1});

    // A warrior outside the party changes no party file.
    QCOMPARE(torvo::WritePartyFile(t.state), 0);
    t.Choose("ComboBox_member", 8);
    QCOMPARE(t.state.trainee_index, 8);
    t.Click("Button_atu");
    t.Click("BitBtn3");
    QCOMPARE(t.box.shown.size(), size_t{1});
  }

  // Every new line pulled the memo to the bottom, so nobody could read back during a bout.
  void CommentaryKeepsThePlaceScrolledBackTo() {
    RosterSetup setup;
    setup.detail = 2;
    Training t(setup);
    // The memo needs its real size on screen, or there would be no scroll range to watch.
    t.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
    // With this setting a bout starts without the notice that RadioGroup_step_0 brings up.
    t.find<QRadioButton>("RadioGroup_step_1")->click();
    // The bout is started from inside the helper, so that its watching is in place before the
    // first line of commentary.
    const QStringList faults = screen_test::WatchCommentaryScrolling(
        t.find<QPlainTextEdit>("Memo1"), t.find<QPushButton>("Button_ff"),
        [&] { t.Click("BitBtn2"); });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QCOMPARE(t.MemoLines().last(), QStringLiteral(u"＊練習試合終了＊"));
  }

  // The ≪ and ≫ buttons take no focus, so points could not be moved from the keyboard.
  void ArrowKeysOnAFocusedGaugeMovePoints() {
    Training t;
    auto* at = t.find<QProgressBar>("Gauge_at");
    QCOMPARE(at->focusPolicy(), Qt::StrongFocus);
    // Right and plus do what ≫ does, left and minus what ≪ does, with the same limits and the same
    // exchange with the other five. The expected values carry on from one key to the next.
    QTest::keyClick(at, Qt::Key_Right);
    QCOMPARE(t.Shown(), (Abilities{45, 29, 39, 29, 29, 29}));
    QTest::keyClick(at, Qt::Key_Left);
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
    QTest::keyClick(t.find<QProgressBar>("Gauge_hp"), Qt::Key_Plus);
    QCOMPARE(t.Shown(), (Abilities{39, 29, 45, 29, 29, 29}));
    QTest::keyClick(t.find<QProgressBar>("Gauge_mp"), Qt::Key_Minus);
    // mp goes from 29 to 24 and the other five gain one each, which takes hp to 46.
    QCOMPARE(t.Shown(), (Abilities{40, 30, 46, 30, 30, 24}));
    QCOMPARE(Training::Of(t.state.slots[1].ability), (Abilities{40, 30, 40, 30, 30, 30}));
  }

  // No decision button is pressed: the click on a setting itself writes the file. arena_speed is a
  // separate field and must not follow training_speed.
  void SettingsAreStoredAtOnce() {
    Training t;
    t.find<QRadioButton>("RadioGroup_speed_control_0")->click();
    t.find<QRadioButton>("RadioGroup_ext_en_2")->click();
    torvo::GameState saved;
    saved.program_dir = t.folder.dir();
    QCOMPARE(torvo::LoadRoster(saved), 1);
    QCOMPARE(saved.training_speed, 0);
    QCOMPARE(saved.training_detail, 2);
    QCOMPARE(saved.arena_speed, 1);
  }

  void DuringABoutOnlyFastForwardAndTheSettingsRespond() {
    Training t;
    t.form->show();
    QStringList enabled_during;
    bool closed_during = false;
    // Runs while the click on BitBtn2 is still in progress. It collects results instead of using
    // QVERIFY, because a failing QVERIFY would return early and skip the last step, the click that
    // fast-forwards the bout to its end.
    auto check = [&] {
      for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "Button_ff"})
        if (t.find<QPushButton>(name)->isEnabled()) enabled_during << name;
      for (int k = 0; k < 6; ++k)
        for (const char* name : {kRaise[k], kLower[k]})
          if (t.find<QPushButton>(name)->isEnabled()) enabled_during << name;
      for (const char* name : {"ComboBox_coach", "ComboBox_member"})
        if (t.find<QComboBox>(name)->isEnabled()) enabled_during << name;
      if (t.find<QLabel>("Label_ff")->isEnabled()) enabled_during << "Label_ff";
      if (t.find<QRadioButton>("RadioGroup_speed_control_1")->isEnabled())
        enabled_during << "speed";
      t.Shot("training_during");
      t.form->close();  // the close box does nothing while the bout runs
      closed_during = !t.form->isVisible();
      t.find<QPushButton>("Button_ff")->click();
    };
    screen_test::WhenReady(
        "the bout under way", [&] { return t.BoutUnderway(); }, check);
    t.Click("BitBtn2");
    // The order of this list is the order in which check asks the widgets.
    QCOMPARE(enabled_during, (QStringList{"Button_ff", "Label_ff", "speed"}));
    QVERIFY(!closed_during);
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "Button_atu", "Button_mpd"})
      QVERIFY2(t.find<QPushButton>(name)->isEnabled(), name);
    QVERIFY(t.find<QComboBox>("ComboBox_coach")->isEnabled());
    QVERIFY(!t.find<QPushButton>("Button_ff")->isEnabled());
    QVERIFY(!t.find<QLabel>("Label_ff")->isEnabled());
    t.form->close();
    QVERIFY(!t.form->isVisible());
  }

  void StopBeforeTheBoutShowsThePracticeNotice() {
    Training t;
    t.find<QRadioButton>("RadioGroup_step_0")->click();
    // Armed before the start as usual; the notice comes first and the bout still runs after it.
    t.FastForwardWhenRunning();
    t.Click("BitBtn2");
    QCOMPARE(t.box.shown.size(), size_t{1});
    QCOMPARE(t.box.shown[0].text, QStringLiteral(u"試合を開始します"));
    QCOMPARE(t.box.shown[0].caption, QStringLiteral(u"練習試合開始"));
    QCOMPARE(t.box.shown[0].icon, torvo::BoxIcon::kInformation);
  }

  void LogThatCannotBeWrittenIsReportedAndTheScreenIsIdleAgain() {
    Training t;
    // A directory of this name keeps a file from being created there, which makes the log fail on
    // any platform.
    QVERIFY(QDir(QString::fromStdString(t.folder.dir())).mkdir("MOGI_LOG.TXT"));
    // The copy now differs from the roster, so the check below shows that the failure path too
    // puts back the adjusted abilities.
    t.Click("Button_dxu");
    const torvo::AbilitySet copy = t.state.slots[15].ability;
    t.FastForwardWhenRunning();
    t.Click("BitBtn2");
    QCOMPARE(t.box.shown.size(), size_t{1});
    QCOMPARE(t.box.shown[0].text, QStringLiteral(u"ファイル MOGI_LOG.TXT を作成できません"));
    QCOMPARE(t.box.shown[0].icon, torvo::BoxIcon::kStop);
    QCOMPARE(t.MemoLines().last(), QStringLiteral(u"＊練習試合終了＊"));
    QCOMPARE(t.state.combatant_ability[0], copy);
    QVERIFY(t.find<QPushButton>("BitBtn2")->isEnabled());
    QVERIFY(!t.find<QPushButton>("Button_ff")->isEnabled());
    QVERIFY(!t.form->practice_running());
  }

  // Plays the same bout twice, once in the terminal program and once on the screen, and expects
  // identical commentary and log bytes. Rosters, seed and the order in which random numbers are
  // drawn all have to agree, so a change to the fight on one side alone fails here.
  void PracticeBoutEqualsTheTerminalsPractice() {
    RosterSetup setup;
    setup.coach = 3;
    setup.abilities[0] = {50, 30, 50, 20, 30, 20};
    setup.abilities[3] = {30, 40, 60, 30, 20, 20};
    // A folder of its own keeps the two MOGI_LOG.TXT files from overwriting each other.
    GameFolder cli_folder;
    WriteRoster(cli_folder, setup);
    QProcess cli;
    cli.start(TORVO_CLI, {"--dir", QString::fromStdString(cli_folder.dir()), "--seed",
                          QString::number(kPracticeSeed), "practice"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
    // The output ends with a newline, so split leaves an empty last piece. Taking it off both
    // proves the final newline and makes the list comparable with the memo.
    QCOMPARE(printed.takeLast(), QString());

    Training t(setup);
    t.form->show();
    t.Shot("training_before");
    // Seeded again right before the start, so anything drawn while the screen was built and shown
    // cannot shift the sequence.
    t.state.seeds = torvo::SeedSource(kPracticeSeed);
    t.FastForwardWhenRunning();
    t.Click("BitBtn2");
    t.Shot("training_after");
    QByteArray log = t.folder.Read("MOGI_LOG.TXT");
    QCOMPARE(log, cli_folder.Read("MOGI_LOG.TXT"));
    QCOMPARE(t.MemoLines(), printed);
    // The log is Shift-JIS with CRLF line ends, the terminal output UTF-8 with plain newlines.
    // Decoded, both have to give the lines of the memo.
    QStringList from_log = FromSjis(log.toStdString()).split("\r\n");
    QCOMPARE(from_log.takeLast(), QString());
    QCOMPARE(t.MemoLines(), from_log);
    QCOMPARE(from_log.value(1), QStringLiteral(u"　　★アルス　ｖｓ　ディオ★"));
    // Guards against an empty or broken-off bout, which could match on both sides and prove
    // nothing.
    QVERIFY(from_log.size() > 20);
    t.form->close();
  }

  void MusicOnShowingAndClosing() {
    Training t;
    t.form->show();
    t.Click("BitBtn1");
    QVERIFY(!t.form->isVisible());
    t.form->show();
    t.form->close();  // the close box switches back too
    // Showing asks for piece 9 and closing for piece 0, once through BitBtn1 and once through the
    // close box.
    QCOMPARE(t.music.pieces, (std::vector<int>{9, 0, 9, 0}));

    Training silent;
    // With bgm_index at -1 the screen must not ask for a piece at all, neither on showing nor on
    // closing.
    silent.state.bgm_index = -1;
    silent.form->show();
    silent.Click("BitBtn1");
    QVERIFY(silent.music.pieces.empty());
  }

  // Points moved before showing are dropped: the copy in slot 15 is taken again from the trainee's
  // slot, so an undecided adjustment does not survive reopening.
  void ShowingStartsAfreshFromTheRoster() {
    Training t;
    t.Click("Button_atu");
    t.form->show();
    QCOMPARE(t.Shown(), (Abilities{40, 30, 40, 30, 30, 30}));
    QCOMPARE(t.state.slots[15].ability, t.state.slots[1].ability);
    t.form->hide();
  }

  void OpenedFromTheHubAfterTheArena() {
    GameFolder folder;
    screen_test::WriteOpponentParty(folder);
    // Written before BuildGame so that the game finds a roster at the start.
    WriteRoster(folder, {});
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    // Children are listed in the order they were added to the hub, so this pins the place of the
    // training screen between the arena and the version screen.
    QObjectList order = game->hub->children();
    QVERIFY(order.indexOf(game->figt) < order.indexOf(game->skillup));
    QVERIFY(order.indexOf(game->skillup) < order.indexOf(game->version));
    auto* button = game->hub->findChild<QPushButton*>("Button3");
    auto* action = game->hub->findChild<QAction*>("KK1");
    QVERIFY(button->isEnabled());
    QVERIFY(action->isEnabled());
    for (int way = 0; way < 2; ++way) {
      QString opened;
      // Has to be arranged before the screen opens, because opening it blocks until it is closed.
      // It also reports the class of the window it closed, which tells that the right screen came
      // up.
      screen_test::CloseNextModal("BitBtn1", &opened);
      if (way == 0)
        button->click();
      else
        action->trigger();
      QCOMPARE(opened, QStringLiteral("TFormSkillup"));
      QVERIFY(!game->skillup->isVisible());
    }
  }
};

// The moc include below is needed because the class with Q_OBJECT is defined in a .cpp file.
TORVO_SCREEN_TEST_MAIN(TrainingTest)
#include "training_test.moc"
