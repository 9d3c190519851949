// The registration screen driven through its widgets.
#include "registry/registry_screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "files/party_file.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::GameFolder;
using screen_test::RecordingBox;

namespace {

// A roster saved to the game folder: warrior i is named "戦士<i>" with slot 3 a strong attacker.
void SaveRoster(torvo::GameState& state) {
  // InitGameState gives all the warriors their default points of 40, 30, 40, 30, 30, 30 and class
  // code 0. Tests below compare against those values, so only the names and slot 3 are altered
  // here.
  torvo::InitGameState(state);
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    torvo::SetField(state.slots[i].name, *ToSjis(QStringLiteral(u"戦士%1").arg(i)));
  // The points add up to 200 like the default ones, 100 + 5 × 20, so the arithmetic of the point
  // buttons holds for this slot too.
  state.slots[3].ability = torvo::AbilitySet{100, 20, 20, 20, 20, 20, 0};
  // This fifth attack name is only looked at by UnshownNamesSurviveRegistration, which needs a
  // value other than the default to notice a loss.
  torvo::SetField(state.slots[3].attack_names[4], *ToSjis(QStringLiteral(u"秘密の技")));
  RecordingBox quiet;
  // Messages from this save go to a box of its own, so the one the tests inspect starts empty.
  torvo::SaveRoster(state, quiet);
}

}  // namespace

// Each test gets a fresh game folder, a state whose random source is seeded with 7, and a shown
// form working on that state. Checks on state_ tell what the form changed in memory, while checks
// through StoredRoster() tell what reached the disk.
class RegistryScreenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GameFolder> folder_;
  std::unique_ptr<torvo::GameState> state_;
  std::unique_ptr<RecordingBox> box_;
  std::unique_ptr<TFormEnt> form_;

  template <class T>
  T* Find(const char* name) {
    return screen_test::Find<T>(form_.get(), name);
  }
  QListWidget* List() { return Find<QListWidget>("ListBox_warrior_sel"); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  // An item view takes mouse input through its viewport, and visualItemRect() is in viewport
  // coordinates, so the click goes there. The row has to be scrolled into view for its centre to
  // be hit.
  void Select(int row) {
    QListWidget* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
  }
  // Reads the roster file into a state of its own, so a check on the result cannot be satisfied by
  // a change that was made only in state_. The folder must be set before the load.
  torvo::GameState StoredRoster() {
    torvo::GameState stored;
    stored.program_dir = folder_->dir();
    torvo::InitGameState(stored);
    torvo::LoadRoster(stored);
    return stored;
  }

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<GameFolder>();
    state_ = std::make_unique<torvo::GameState>();
    state_->program_dir = folder_->dir();
    // The fixed seed goes in before the form is built, because the form draws from this source
    // both in its constructor and when shown.
    state_->seeds = torvo::SeedSource(7);
    SaveRoster(*state_);
    box_ = std::make_unique<RecordingBox>();
    form_ = std::make_unique<TFormEnt>(*state_, *box_);
    form_->show();
    // Clicks depend on the laid-out positions of the widgets, so no test starts before the window
    // is on screen. A failure here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  // The form goes first because it works on the state and the message box, and the folder goes
  // last. The box stays until the next init() replaces it, when no form is left to use it.
  void cleanup() {
    form_.reset();
    state_.reset();
    folder_.reset();
  }

  void ListShowsPaddedNamesAndClasses() {
    QCOMPARE(List()->count(), 10);
    // 戦士0 is 5 bytes, padded to 16, then a full-width space and the class name.
    QCOMPARE(List()->item(0)->text(), QStringLiteral(u"戦士0           　戦士"));
    // Slot 3 was set up with class code 0, as the default warriors have, so 狂戦士 has to be worked
    // out from its points.
    QCOMPARE(List()->item(3)->text(), QStringLiteral(u"戦士3           　狂戦士"));
    QCOMPARE(List()->currentRow(), 0);
    QCOMPARE(List()->font().family(), QStringLiteral(u"ＭＳ ゴシック"));
  }

  void SeedsAtConstructionAndOnEveryShowing() {
    torvo::SeedSource expected(7);
    torvo::GameRandom first, second;
    // Both calls draw from one source, so the second continues where the first stopped, just as
    // construction and showing do on the form's source.
    first.Seed(expected);
    second.Seed(expected);
    // Constructed once (first seed), shown once (second seed).
    QCOMPARE(state_->random.add_word, second.add_word);
    QCOMPARE(state_->random.mix_word, second.mix_word);
    // A value other than 0 makes the constructor's reset visible.
    state_->fast_forward = 1;
    TFormEnt another(*state_, *box_);
    QCOMPARE(state_->fast_forward, 0);
  }

  void RegisteringSlot5SavesAndJumpsBackToSlot0() {
    Select(5);
    QCOMPARE(form_->current_slot(), 5);
    QCOMPARE(Edit("Edit_name")->text(), QStringLiteral(u"戦士5"));
    Edit("Edit_name")->setText(QStringLiteral(u"新しい名前"));
    Edit("Edit_at1")->setText(QStringLiteral(u"えいっ"));
    // One press adds 5 points to its own ability and takes 1 from each of the other five, so the
    // total stays 200: 40, 30, 40, 30, 30, 30 becomes 45, 29, 39, 29, 29, 29.
    QTest::mouseClick(Button("Button_atu"), Qt::LeftButton);
    QCOMPARE(Find<QLabel>("Label_st")->text(), QStringLiteral("45"));
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);

    QCOMPARE(List()->currentRow(), 0);
    QCOMPARE(form_->current_slot(), 0);
    QCOMPARE(Edit("Edit_name")->text(), QStringLiteral(u"戦士0"));
    // The new name has five full-width characters, 10 bytes, so six spaces pad it to 16.
    QCOMPARE(List()->item(5)->text(), QStringLiteral(u"新しい名前      　狂戦士"));
    torvo::GameState stored = StoredRoster();
    QCOMPARE(FromField(stored.slots[5].name), QStringLiteral(u"新しい名前"));
    QCOMPARE(FromField(stored.slots[5].attack_names[0]), QStringLiteral(u"えいっ"));
    QCOMPARE(stored.slots[5].ability, (torvo::AbilitySet{45, 29, 39, 29, 29, 29, 8}));
    // The class code is stored along with the points: 8 goes with the 狂戦士 now shown in the list.
    QCOMPARE(state_->slots[5].ability.class_code, 8);
    QVERIFY(box_->shown.empty());
  }

  // Registering a party member left the party file already sent behind without a word.
  void RegisteringAPartyMemberSaysThePartyFileIsBehind() {
    torvo::SetField(state_->party_file_name, "TEAM.PFD");
    // The party file has to exist and match the roster first, since the message is about a file
    // that no longer does.
    QCOMPARE(torvo::WritePartyFile(*state_), 0);
    Select(2);
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);  // unchanged: nothing to say
    QVERIFY(box_->shown.empty());
    // Registering moved the selection back to slot 0, so the warrior has to be chosen again.
    Select(2);
    Edit("Edit_kime")->setText(QStringLiteral(u"まだまだ"));
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    QCOMPARE(box_->shown.size(), std::size_t{1});
    QCOMPARE(box_->shown[0].text,
             QStringLiteral(u"パーティファイル TEAM.PFD は今の能力と合わなくなりました\n"
                            u"送る前に、パーティ編成の画面で「決定」を押して作り直してください"));
    QCOMPARE(box_->shown[0].icon, torvo::BoxIcon::kInformation);
    Select(7);  // not in the party
    QTest::mouseClick(Button("Button_atu"), Qt::LeftButton);
    // The button has changed only the points on screen so far, so this file matches the roster
    // again. If the box count grew after registering, the cause could only be slot 7, which is
    // outside the party.
    QCOMPARE(torvo::WritePartyFile(*state_), 0);
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    QCOMPARE(box_->shown.size(), std::size_t{1});
  }

  void SelectingAnotherWarriorDiscardsEdits() {
    Select(3);
    Edit("Edit_name")->setText(QStringLiteral(u"書きかけ"));
    // The defence goes from 20 to 25 on screen, and coming back to the slot must show 20 again.
    QTest::mouseClick(Button("Button_dfu"), Qt::LeftButton);
    QCOMPARE(Find<QLabel>("Label_df")->text(), QStringLiteral("25"));
    Select(4);
    Select(3);
    QCOMPARE(Edit("Edit_name")->text(), QStringLiteral(u"戦士3"));
    QCOMPARE(Find<QLabel>("Label_st")->text(), QStringLiteral("100"));
    QCOMPARE(Find<QLabel>("Label_df")->text(), QStringLiteral("20"));
    // The gauge shows 62 for 100 points and, in a later test, 28 for 45 points. Both fit a
    // percentage of 160 rounded down: 62.5 and 28.125.
    QCOMPARE(Find<QProgressBar>("Gauge_at")->value(), 62);
    QCOMPARE(Find<QLabel>("Label_class")->text(),
             QStringLiteral(u"この能力のクラスは『狂戦士』になります"));
    QCOMPARE(FromField(state_->slots[3].name), QStringLiteral(u"戦士3"));
  }

  // Qt Test runs the function of the same name without _data once for each row, with init() and
  // cleanup() around every run. Slot 0 is selected at the start, so its stored texts are the ones
  // restored.
  void LeavingAnEditCutsAndRestores_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidy");
    // The limit counts Shift-JIS bytes, two for a full-width character: nine take 18 bytes, and
    // eight fill the 16 allowed.
    QTest::newRow("nine full-width characters")
        << "Edit_name" << u"一二三四五六七八九"_qs << u"一二三四五六七八"_qs;
    // One byte and eight pairs make 17. A cut at 16 would split the last character, so it goes
    // entirely and 15 bytes remain.
    QTest::newRow("straddling character dropped whole")
        << "Edit_name" << u"a一二三四五六七八"_qs << u"a一二三四五六七"_qs;
    QTest::newRow("sixteen bytes stay")
        << "Edit_name" << u"abcdefghijklmnop"_qs << u"abcdefghijklmnop"_qs;
    QTest::newRow("empty profile gets the stored one")
        << "Edit_prof" << QString() << u"・プロフィール未登録・謎の人物・"_qs;
    // Five characters take 10 bytes, and the four that stay take 8.
    QTest::newRow("magic name of five") << "Edit_mg2" << u"大爆発呪文"_qs << u"大爆発呪"_qs;
    QTest::newRow("attack name of 13 bytes")
        << "Edit_at4" << u"1234567890123"_qs << u"123456789012"_qs;
  }
  void LeavingAnEditCutsAndRestores() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, tidy);
    QLineEdit* e = Edit(edit.toLatin1().constData());
    e->setText(typed);
    // The text is cut or restored when the edit loses the focus, so that event has to come before
    // the comparison.
    screen_test::Leave(e);
    QCOMPARE(e->text(), tidy);
  }

  void EmptyEditRestoresTheWarriorLastLoadedNotTheDefault() {
    state_->slots[2].profile = {};
    // The profile is changed in memory only, and Select(2) then loads it into the edit. An empty
    // edit that fell back on the default text would show something else.
    torvo::SetField(state_->slots[2].profile, *ToSjis(QStringLiteral(u"北の国の剣士")));
    Select(2);
    Edit("Edit_prof")->clear();
    screen_test::Leave(Edit("Edit_prof"));
    QCOMPARE(Edit("Edit_prof")->text(), QStringLiteral(u"北の国の剣士"));
  }

  void CharacterOutsideTheGameTextIsRefused() {
    QLineEdit* name = Edit("Edit_name");
    name->setText(QStringLiteral(u"勇者"));
    name->insert(QStringLiteral(u"😀"));
    QCOMPARE(name->text(), QStringLiteral(u"勇者"));
    QCOMPARE(box_->shown.size(), std::size_t{1});
    QVERIFY(box_->shown[0].text.startsWith(QStringLiteral(u"この文字は使えません")));
    QCOMPARE(box_->shown[0].icon, torvo::BoxIcon::kExclamation);
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    // After the refusal the edit still holds a usable text, which can be registered as it stands.
    QCOMPARE(FromField(StoredRoster().slots[0].name), QStringLiteral(u"勇者"));
  }

  void NoDetailDisablesTheGroupButKeepsTheTexts() {
    Select(1);
    Edit("Edit_kais")->setText(QStringLiteral(u"いざ勝負"));
    Find<QRadioButton>("RadioButton_nouse")->click();
    QVERIFY(!Find<QGroupBox>("GroupBox_shousai")->isEnabled());
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    torvo::GameState stored = StoredRoster();
    QCOMPARE(stored.slots[1].use_detail, 0);
    // Switching the details off stores only the flag. The line typed before it is saved as well,
    // so it is there when the details are switched on again.
    QCOMPARE(FromField(stored.slots[1].start_line), QStringLiteral(u"いざ勝負"));
    Select(1);
    QVERIFY(Find<QRadioButton>("RadioButton_nouse")->isChecked());
    QVERIFY(!Find<QGroupBox>("GroupBox_shousai")->isEnabled());
    Find<QRadioButton>("RadioButton_use")->click();
    QVERIFY(Find<QGroupBox>("GroupBox_shousai")->isEnabled());
    QCOMPARE(Edit("Edit_kais")->text(), QStringLiteral(u"いざ勝負"));
    // The radio button changes the screen alone, so the stored flag stays 0 until the warrior is
    // registered.
    QCOMPARE(state_->slots[1].use_detail, 0);
  }

  void UnshownNamesSurviveRegistration() {
    // Repeating the registration also catches a text that is lost only on a later pass. Each pass
    // must select slot 3 again, because registering jumps to slot 0.
    for (int n = 0; n < 3; ++n) {
      Select(3);
      QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    }
    torvo::GameState stored = StoredRoster();
    QCOMPARE(FromField(stored.slots[3].attack_names[4]), QStringLiteral(u"秘密の技"));
    QCOMPARE(FromField(stored.slots[3].magic_names[3]), QStringLiteral(u"闘神召喚"));
  }

  void AbilityButtonsChangeOnlyTheScreenUntilRegistered() {
    for (int n = 0; n < 3; ++n) QTest::mouseClick(Button("Button1_mpu"), Qt::LeftButton);
    // Three presses at 5 points each take 30 to 45.
    QCOMPARE(Find<QLabel>("Label_mp")->text(), QStringLiteral("45"));
    QCOMPARE(Find<QProgressBar>("Gauge_mp")->value(), 28);
    QCOMPARE(state_->slots[0].ability.mp, 30);
    QTest::mouseClick(Button("BitBtn3"), Qt::LeftButton);
    QVERIFY(!form_->isVisible());
    // Showing the form again loads the slot from the state, so the points changed before it was
    // closed are gone.
    form_->show();
    QCOMPARE(Find<QLabel>("Label_mp")->text(), QStringLiteral("30"));
    QCOMPARE(Find<QLabel>("Label_class")->text(),
             QStringLiteral(u"この能力のクラスは『戦士』になります"));
  }

  // The ≪ and ≫ buttons take no focus, so points could not be moved from the keyboard.
  void ArrowKeysOnAFocusedGaugeMovePoints() {
    auto* at = Find<QProgressBar>("Gauge_at");
    QCOMPARE(at->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(at, Qt::Key_Right);
    QCOMPARE(Find<QLabel>("Label_st")->text(), QStringLiteral("45"));
    // The first key took defence from 30 to 29, and this one takes it to 24. The 5 points freed go
    // one to each other ability, so strength rises from 45 to 46.
    QTest::keyClick(Find<QProgressBar>("Gauge_df"), Qt::Key_Left);
    QCOMPARE(Find<QLabel>("Label_df")->text(), QStringLiteral("24"));
    QCOMPARE(Find<QLabel>("Label_st")->text(), QStringLiteral("46"));
  }

  void CancelReloadsTheRosterFile() {
    Select(2);
    Edit("Edit_name")->setText(QStringLiteral(u"別人"));
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);  // saved
    // These two changes exist only in memory, whereas slot 2's new name is already in the file.
    // Reading the file again must therefore undo the first kind and keep the second.
    state_->slots[4].ability = torvo::AbilitySet{160, 40, 0, 0, 0, 0, 0};
    torvo::SetField(state_->opponent_party_name, "X");
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QVERIFY(box_->shown.empty());
    QCOMPARE(FromField(state_->slots[2].name), QStringLiteral(u"別人"));
    QCOMPARE(state_->slots[4].ability, (torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0}));
    QCOMPARE(FromField(state_->opponent_party_name), QStringLiteral(u"未登録パーティー"));
    QCOMPARE(List()->currentRow(), 0);
  }

  void CancelWithoutRosterFileSaysSo() {
    QFile::remove(folder_->path("FDATA.DAT"));
    Select(2);
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QCOMPARE(box_->shown.size(), std::size_t{1});
    QCOMPARE(box_->shown[0].text, QStringLiteral(u"戦士の登録を初期化します"));
    // The default name is eight full-width characters, exactly 16 bytes, so no padding comes
    // before the full-width space.
    QCOMPARE(List()->item(2)->text(), QStringLiteral(u"未登録・・・・・　戦士"));
    QCOMPARE(Edit("Edit_name")->text(), QStringLiteral(u"未登録・・・・・"));
  }

  void Picture() {
    TORVO_PICTURES_ONLY();
    QVERIFY(screen_test::SavePicture(form_.get(), "registry"));
  }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition for its slots to be found.
TORVO_SCREEN_TEST_MAIN(RegistryScreenTest)
#include "registry_screen_test.moc"
