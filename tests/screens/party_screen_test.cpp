// The party screen driven through its widgets, its picture checked pixel by pixel.
#include "party/party_screen.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

#include "app/game_app.h"
#include "attachment/attachment.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "party/party_chart.h"
#include "party/party_mail.h"
#include "screens/screen_test_support.h"
#include "ui/mail_qt.h"
#include "ui/qt_box.h"
#include "ui/text_qt.h"

using screen_test::CountColour;
using screen_test::FakeMailProgram;
using screen_test::GameFolder;
using screen_test::OpenedUrls;
using screen_test::RecordingBox;

namespace {

QColor Pixel(const QImage& image, torvo::ChartPoint p) { return image.pixelColor(p.x, p.y); }

}  // namespace

// Each test starts with a fresh game folder, state, message recorder and party form. The form
// holds a draft in its widgets: BitBtn_ent adds the selected warrior, BitBtn_del removes one,
// BitBtn2 loads the draft again from state_, and BitBtn1 (決定) checks it, stores it in state_ and
// writes the files. Tests compare these three places, the widgets, state_ and the folder, and read
// the messages from box_.
class PartyScreenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GameFolder> folder_;
  std::unique_ptr<torvo::GameState> state_;
  std::unique_ptr<RecordingBox> box_;
  // Declared last because it is built on *state_ and *box_: members are destroyed in reverse
  // order, so the form goes before what it was given.
  std::unique_ptr<TFormParty> form_;

  template <class T>
  T* Find(const char* name) {
    return screen_test::Find<T>(form_.get(), name);
  }
  QListWidget* All() { return Find<QListWidget>("ListBox_all"); }
  QListWidget* Party() { return Find<QListWidget>("ListBox_party"); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  // The plain click makes the row current first, as in a real double-click. Both go to the
  // viewport because visualItemRect gives viewport coordinates; the row must exist and be in view.
  void DoubleClickRow(QListWidget* list, int row) {
    QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // Joins the first word of each row in line-up order, for instance "A,B,C,D,E", so that one
  // comparison checks both members and order.
  QString PartyNames() {
    QStringList names;
    for (int i = 0; i < Party()->count(); ++i) names << Party()->item(i)->text().section(' ', 0, 0);
    return names.join(',');
  }
  QImage Picture() { return Find<QLabel>("Image1")->pixmap().toImage(); }
  QStringList Messages() {
    QStringList texts;
    for (const auto& shown : box_->shown) texts << shown.text;
    return texts;
  }

  // Makes the state the tests count on: ten warriors named A to J, of whom A alone gets abilities
  // set here, and a fixed seed so that runs repeat. With a roster file the party file name is
  // TEAM.PFD and the state is saved; without one, neither is done, as on a first start.
  void Build(bool with_roster_file) {
    folder_ = std::make_unique<GameFolder>();
    state_ = std::make_unique<torvo::GameState>();
    state_->program_dir = folder_->dir();
    state_->seeds = torvo::SeedSource(3);
    torvo::InitGameState(*state_);
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (int i = 0; i < torvo::kRosterSlots; ++i) torvo::SetField(state_->slots[i].name, names[i]);
    state_->slots[0].ability = torvo::AbilitySet{100, 20, 20, 20, 20, 20, 0};
    if (with_roster_file) {
      torvo::SetField(state_->party_file_name, "TEAM.PFD");
      // A recorder of its own takes whatever saving may say, so box_ starts empty for the test.
      RecordingBox quiet;
      torvo::SaveRoster(*state_, quiet);
    }
    box_ = std::make_unique<RecordingBox>();
    form_ = std::make_unique<TFormParty>(*state_, *box_);
    form_->show();
    // Mouse clicks and pictures need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // What the mail program is handed for the party's texts and files (fair: the pledge and
  // challenge files that go along).
  QStringList PartyMailArguments(const char* container,
                                 const std::vector<torvo::FairFileToSend>& fair = {}) {
    const torvo::MailText text =
        torvo::PartyMailText(torvo::FieldText(state_->own_party_name), "TEAM.PFD", container, fair);
    QStringList arguments{"--utf8",
                          "--subject",
                          FromSjis(text.subject),
                          "--body",
                          FromSjis(text.body),
                          "--attach",
                          folder_->path("TEAM.PFD")};
    // An empty container name means no attachment, so nothing is added; the pointer itself must
    // not be null. The order is part of the comparison: party file, container, then the fair
    // files.
    if (*container) arguments << "--attach" << folder_->path(container);
    for (const torvo::FairFileToSend& f : fair)
      arguments << "--attach" << folder_->path(QString::fromStdString(f.name));
    return arguments;
  }
  // Presses "メールで送る" and waits until the mail program has answered: whether it took the
  // mail, or nothing when no answer came.
  std::optional<bool> SendByMail() {
    // The spy is in place before the click, so an answer that comes at once is counted too.
    QSignalSpy done(form_->findChild<MailSender*>(), &MailSender::Finished);
    Click("Button_mail");
    if (!QTest::qWaitFor([&] { return done.count() > 0; }, 20000)) return std::nullopt;
    // Two answers to one press count as a failure even if both report success.
    return done.count() == 1 && done[0][0].toBool();
  }
  // The attachment is tied to the party file, so tests press 決定 first to have TEAM.PFD written. On
  // success TEAM.Q7S lies beside it.
  void Attach() {
    folder_->Write("NOTE.TXT", "memo");
    RecordingBox quiet;
    QCOMPARE(torvo::CreateAttachment(*state_, quiet, "NOTE.TXT", 1), 0);
  }

 private Q_SLOTS:
  void init() { Build(true); }
  // The form goes first, since it works on the state. box_ stays until the next Build replaces it.
  // A test may call this itself before building anew; the later call by the test framework then
  // finds the new objects.
  void cleanup() {
    form_.reset();
    state_.reset();
    folder_.reset();
  }

  void ShowsTheRosterAndTheLineUp() {
    QCOMPARE(All()->count(), 10);
    // The name is padded with blanks to 16 bytes before the wide space, so the classes line up: A
    // takes 15 blanks, while eight two-byte characters take none.
    QCOMPARE(All()->item(0)->text(), QStringLiteral(u"A               　狂戦士"));
    QCOMPARE(All()->currentRow(), 0);
    QCOMPARE(PartyNames(), QStringLiteral("A,B,C,D,E"));
    QCOMPARE(Party()->currentRow(), 0);
    QCOMPARE(Edit("Edit_pname")->text(), QStringLiteral(u"未登録パーティー"));
    QCOMPARE(Edit("Edit_pfname")->text(), QStringLiteral("TEAM"));
    // Five members fill the party, so adding is switched off and removing is on.
    QVERIFY(!Button("BitBtn_ent")->isEnabled());
    QVERIFY(Button("BitBtn_del")->isEnabled());
  }

  void EveryRosterRowShowsInFull() {
    // The widest row: a 16-byte name and a four-character class.
    torvo::SetField(state_->slots[9].name, *ToSjis(QStringLiteral(u"一二三四五六七八")));
    state_->slots[9].ability = torvo::AbilitySet{20, 20, 20, 50, 40, 50, 3};
    // The roster list is filled from state_, so the changes made there show only after a reload.
    Click("BitBtn2");
    QListWidget* list = All();
    QCOMPARE(list->item(9)->text(), QStringLiteral(u"一二三四五六七八　黒魔導師"));
    QFontMetrics metrics(list->font());
    QRect viewport = list->viewport()->rect();
    for (int row = 0; row < 10; ++row) {
      QRect rect = list->visualItemRect(list->item(row));
      QVERIFY2(viewport.contains(rect), qPrintable(QString("row %1").arg(row)));
      // The text must end 4 pixels short of the row's width, which leaves room for the margins
      // inside the row.
      QVERIFY2(metrics.horizontalAdvance(list->item(row)->text()) <= rect.width() - 4,
               qPrintable(QString("row %1").arg(row)));
      QVERIFY(rect.height() >= metrics.height());
    }
  }

  void AddRemoveAndMoveToEnd() {
    // A full party takes nobody, not even by double-click.
    DoubleClickRow(All(), 7);
    QCOMPARE(PartyNames(), QStringLiteral("A,B,C,D,E"));
    // 削除 on the third: the fourth and fifth move up.
    Party()->setCurrentRow(2);
    Click("BitBtn_del");
    QCOMPARE(PartyNames(), QStringLiteral("A,B,D,E"));
    // After a removal the selection returns to the first row rather than staying at the gap.
    QCOMPARE(Party()->currentRow(), 0);
    QVERIFY(Button("BitBtn_ent")->isEnabled());
    // Adding one already in the party says so and changes nothing.
    All()->setCurrentRow(1);
    Click("BitBtn_ent");
    QCOMPARE(Messages(), QStringList{QStringLiteral(u"その人は登録済みです")});
    QCOMPARE(box_->shown[0].caption, QString());
    QCOMPARE(PartyNames(), QStringLiteral("A,B,D,E"));
    DoubleClickRow(All(), 7);
    QCOMPARE(PartyNames(), QStringLiteral("A,B,D,E,H"));
    QVERIFY(!Button("BitBtn_ent")->isEnabled());
    // Double-click on the first moves it to the end; on the last changes nothing.
    DoubleClickRow(Party(), 0);
    QCOMPARE(PartyNames(), QStringLiteral("B,D,E,H,A"));
    DoubleClickRow(Party(), 4);
    QCOMPARE(PartyNames(), QStringLiteral("B,D,E,H,A"));
    // Each removal leaves a row selected as long as there is one, so five clicks empty the list
    // without choosing again.
    for (int n = 0; n < 5; ++n) Click("BitBtn_del");
    QCOMPARE(Party()->count(), 0);
    QVERIFY(!Button("BitBtn_del")->isEnabled());
    // Nothing was decided: the game state keeps its line-up.
    QCOMPARE(state_->lineup, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
  }

  // Shows how far a refused decision gets. Too few members: nothing is stored. A bad file name:
  // the party name and line-up are already in state_, but the file name is emptied. Only the third
  // press completes the decision and writes the party file.
  void DecideChecksInOrder() {
    Party()->setCurrentRow(0);
    Click("BitBtn_del");
    Edit("Edit_pname")->setText(QStringLiteral(u"新チーム"));
    Click("BitBtn1");
    QCOMPARE(Messages(), QStringList{QStringLiteral(
                             u"メンバーが５人揃っていません\n揃えてから決定を押してください")});
    QCOMPARE(FromField(state_->own_party_name), QStringLiteral(u"未登録パーティー"));

    All()->setCurrentRow(9);
    Click("BitBtn_ent");
    // Nothing is left of this name once its extension is taken off, so it is refused.
    Edit("Edit_pfname")->setText(QStringLiteral(".PFD"));
    Click("BitBtn1");
    QCOMPARE(Messages().last(),
             QStringLiteral(u"ファイル名が不適切です\nファイル名を確認してください"));
    QCOMPARE(FromField(state_->own_party_name), QStringLiteral(u"新チーム"));
    QCOMPARE(FromField(state_->party_file_name), QString());
    QCOMPARE(state_->lineup, (std::array<std::int32_t, 5>{1, 2, 3, 4, 9}));

    // The extension typed is replaced by .PFD and the case of the rest is kept: Kyo.dat becomes
    // Kyo.PFD.
    Edit("Edit_pfname")->setText(QStringLiteral("Kyo.dat"));
    Click("BitBtn1");
    QCOMPARE(Messages().last(), QStringLiteral(u"パーティー登録を完了しました"));
    // Three presses, three messages: each press stops at its first failed check or reports
    // success.
    QCOMPARE(box_->shown.size(), std::size_t{3});
    QCOMPARE(FromField(state_->party_file_name), QStringLiteral("Kyo.PFD"));
    QVERIFY(QFile::exists(folder_->path("Kyo.PFD")));
    // The roster file remembers the decision; the party file reads back as an opponent.
    torvo::GameState stored;
    stored.program_dir = folder_->dir();
    torvo::InitGameState(stored);
    QCOMPARE(torvo::LoadRoster(stored), 1);
    QCOMPARE(stored.lineup, (std::array<std::int32_t, 5>{1, 2, 3, 4, 9}));
    QCOMPARE(FromField(stored.own_party_name), QStringLiteral(u"新チーム"));
    QCOMPARE(FromField(stored.party_file_name), QStringLiteral("Kyo.PFD"));
    // The two readers answer success differently: LoadRoster with 1, ReadPartyFile with 0. The
    // opponents stand after the ten roster slots, so slot 14 is the fifth of them, here J, who was
    // added last.
    QCOMPARE(torvo::ReadPartyFile(stored, "Kyo.PFD"), 0);
    QCOMPARE(FromField(stored.slots[14].name), QStringLiteral("J"));
    QCOMPARE(FromField(stored.opponent_party_name), QStringLiteral(u"新チーム"));
  }

  // A decision wrote the party file afresh without its trailer and said nothing about it.
  void DecidingAgainSaysTheAttachmentIsGone() {
    // The first decision writes TEAM.PFD, which the attachment needs; the second one, further
    // down, writes it afresh and so drops the attachment.
    Click("BitBtn1");
    folder_->Write("NOTE.TXT", "memo");
    RecordingBox quiet;
    QCOMPARE(torvo::CreateAttachment(*state_, quiet, "NOTE.TXT", 1), 0);
    QVERIFY(QFile::exists(folder_->path("TEAM.Q7S")));
    Click("BitBtn1");
    QCOMPARE(Messages().last(),
             QStringLiteral(u"パーティー登録を完了しました\n添付ファイル NOTE.TXT "
                            u"は外されました（TEAM.Q7S は残っていますが、もう"
                            u"使われません）"));
    QCOMPARE(box_->shown.back().icon, torvo::BoxIcon::kNone);
    // Without the container only the attachment is named; a file without trailer says nothing.
    QCOMPARE(torvo::CreateAttachment(*state_, quiet, "NOTE.TXT", 2), 0);
    QVERIFY(QFile::remove(folder_->path("TEAM.Q7S")));
    Click("BitBtn1");
    QCOMPARE(Messages().last(),
             QStringLiteral(u"パーティー登録を完了しました\n添付ファイル NOTE.TXT は外されました"));
    // The decision before has already dropped the trailer, so this one has nothing to report but
    // its success.
    Click("BitBtn1");
    QCOMPARE(Messages().last(), QStringLiteral(u"パーティー登録を完了しました"));
  }

  // Changes after the decision left the party file that would be sent behind, with no sign.
  void ShowsWhenThePartyFileIsOlderThanTheRoster() {
    QLabel* stale = Find<QLabel>("Label_stale");
    QCOMPARE(stale->text(), QString());  // no party file yet
    Click("BitBtn1");
    QCOMPARE(stale->text(), QString());
    const QString hint = QStringLiteral(
        u"TEAM.PFD は今の能力や編成より古いままです。送る前に「決定」で作り直してください");
    struct Change {
      const char* what;
      std::function<void(torvo::GameState&)> apply;
      bool stale;
    };
    // One entry for each kind of thing the party file is compared on: abilities, names, lines, the
    // details switch, the order and the party name. The last entry changes slot 7, which is not in
    // the line-up 0 to 4, and must give no hint.
    const Change changes[] = {
        {"a member's ability", [](torvo::GameState& s) { s.slots[2].ability.at += 1; }, true},
        {"a member's name", [](torvo::GameState& s) { torvo::SetField(s.slots[4].name, "Z"); },
         true},
        {"a member's line", [](torvo::GameState& s) { torvo::SetField(s.slots[3].win_line, "w"); },
         true},
        {"a member's details switched off", [](torvo::GameState& s) { s.slots[1].use_detail = 0; },
         true},
        {"the order", [](torvo::GameState& s) { std::swap(s.lineup[0], s.lineup[1]); }, true},
        {"the party name", [](torvo::GameState& s) { torvo::SetField(s.own_party_name, "P"); },
         true},
        {"a warrior outside the party", [](torvo::GameState& s) { s.slots[7].ability.at += 1; },
         false},
    };
    for (const Change& change : changes) {
      // The whole state is copied and later assigned back into the same object, because the form
      // goes on working with *state_. Each change is thus tried alone against the unchanged party
      // file.
      const torvo::GameState kept = *state_;
      change.apply(*state_);
      Click("BitBtn2");  // shown again from the game state
      QVERIFY2(stale->text() == (change.stale ? hint : QString()), change.what);
      *state_ = kept;
      Click("BitBtn2");
      QVERIFY2(stale->text().isEmpty(), change.what);
    }
    // This change is left in place so that the hint can be measured and pictured; the decision
    // that follows writes the file again and clears it.
    state_->slots[0].ability.df += 1;
    Click("BitBtn2");
    QCOMPARE(stale->text(), hint);
    QVERIFY(QFontMetrics(stale->font()).horizontalAdvance(hint) <= stale->width());
    QVERIFY(screen_test::SavePicture(form_.get(), "party_stale"));
    Click("BitBtn1");
    QCOMPARE(stale->text(), QString());
    // A damaged file is no copy of the party either.
    folder_->Write("TEAM.PFD", folder_->Read("TEAM.PFD").left(100));
    Click("BitBtn2");
    QCOMPARE(stale->text(), hint);
  }

  void PartyFileThatCannotBeWrittenIsNotReportedAsDone() {
    // A folder of the same name stands where the party file should go, so writing fails whatever
    // rights the user has.
    QDir(folder_->path(".")).mkdir("TEAM.PFD");
    Click("BitBtn1");
    // Two messages: the failed write with the stop icon, then a closing one that tells apart what
    // was lost and what was saved, in place of the usual report of success.
    QCOMPARE(Messages(), (QStringList{QStringLiteral(u"パーティファイルが書けません"),
                                      QStringLiteral(u"パーティファイルは保存できませんでした\n"
                                                     u"編成は人物ファイルに保存しました")}));
    QCOMPARE(box_->shown[0].icon, torvo::BoxIcon::kStop);
  }

  void EditsAreCutWhenLeft() {
    // Ten characters of two bytes make 20 bytes; the field keeps 16, which is eight characters.
    Edit("Edit_pname")->setText(QStringLiteral(u"あいうえおかきくけこ"));
    screen_test::Leave(Edit("Edit_pname"));
    QCOMPARE(Edit("Edit_pname")->text(), QStringLiteral(u"あいうえおかきく"));
    // One byte and eight two-byte characters make 17. Cutting at 16 would split the last
    // character, so it goes as a whole and 15 bytes remain.
    Edit("Edit_pname")->setText(QStringLiteral(u"aあいうえおかきく"));
    screen_test::Leave(Edit("Edit_pname"));
    QCOMPARE(Edit("Edit_pname")->text(), QStringLiteral(u"aあいうえおかき"));
    Edit("Edit_pfname")->setText(QStringLiteral("ABCDEFGHIJ"));
    screen_test::Leave(Edit("Edit_pfname"));
    QCOMPARE(Edit("Edit_pfname")->text(), QStringLiteral("ABCDEFGH"));
    Edit("Edit_pfname")->insert(QStringLiteral(u"🎉"));
    QCOMPARE(Edit("Edit_pfname")->text(), QStringLiteral("ABCDEFGH"));
    // Three cuts and one refused character, yet a single message in the whole test.
    QCOMPARE(box_->shown.size(), std::size_t{1});
  }

  void CancelReloadsFromTheGameState() {
    // The removal and the new name exist only in the widgets until 決定, so a reload from state_
    // undoes both.
    Click("BitBtn_del");
    Edit("Edit_pname")->setText(QStringLiteral("x"));
    Click("BitBtn2");
    QCOMPARE(PartyNames(), QStringLiteral("A,B,C,D,E"));
    QCOMPARE(Edit("Edit_pname")->text(), QStringLiteral(u"未登録パーティー"));
  }

  void FirstStartShowsNoFileName() {
    // init has already built a form with a roster file, so that one is taken down before the first
    // start is set up.
    cleanup();
    Build(false);
    QCOMPARE(Edit("Edit_pfname")->text(), QString());
    Click("BitBtn1");
    QCOMPARE(Messages(),
             QStringList{QStringLiteral(u"ファイル名が不適切です\nファイル名を確認してください")});
    // The refused file name also keeps the roster from being written.
    QVERIFY(!QFile::exists(folder_->path("FDATA.DAT")));
  }

  // Checks single pixels where the geometry fixes the colour, and counts pixels where text is
  // drawn, because the shape of letters depends on the font. The five charts are 120 pixels apart,
  // with centres at x = 60, 180, 300, 420 and 540.
  void ChartsAtDefinedPoints() {
    QImage image = Picture();
    QCOMPARE(image.size(), QSize(597, 141));
    const QColor fuchsia(0xFF, 0x00, 0xFF), black(Qt::black), white(Qt::white);
    for (int i = 0; i < 5; ++i) {
      torvo::ChartPoint centre{60 + 120 * i, 80};
      // The 素早さ spoke runs left from the centre, over the circle, to x = cx - 39 (the offset
      // 39.9999 is truncated).
      QCOMPARE(Pixel(image, {centre.x - 36, 80}), fuchsia);
      QCOMPARE(Pixel(image, {centre.x - 39, 80}), fuchsia);
      // The circle of radius 30, at the bottom, under no spoke.
      QCOMPARE(Pixel(image, {centre.x, 110}), black);
      // 20 pixels below the centre is inside the circle and on no spoke, so the background shows.
      QCOMPARE(Pixel(image, {centre.x, 100}), white);
    }
    // Warrior A (攻撃力 100): the polygon's first vertex at distance 50 on the 30-degree spoke.
    torvo::ChartPoint vertex = torvo::ChartPointAt({60, 80}, 30, 50);
    // A value is drawn at half its size, so 100 gives distance 50. At 30 degrees from upright the
    // offsets are just under 25 and about 43.3, both truncated: x = 60 + 24 = 84, y = 80 - 43 =
    // 37.
    QCOMPARE(vertex, (torvo::ChartPoint{84, 37}));
    QCOMPARE(Pixel(image, vertex), black);
    // Warrior B: 攻撃力 40, distance 20, inside the circle.
    QCOMPARE(Pixel(image, torvo::ChartPointAt({180, 80}, 30, 20)), black);
    // Position labels: 先鋒 in navy at (24, 1) over its silver shadow, 主将 in maroon.
    QVERIFY(CountColour(image, QRect(24, 1, 64, 32), QColor(0x00, 0x00, 0x80)) > 40);
    QVERIFY(CountColour(image, QRect(24, 1, 70, 38), QColor(0xC0, 0xC0, 0xC0)) > 20);
    // The fifth label starts at 24 + 4 × 120 = 504. No navy and enough maroon there shows that it
    // has the captain's colour instead of that of the first.
    QCOMPARE(CountColour(image, QRect(504, 1, 64, 32), QColor(0x00, 0x00, 0x80)), 0);
    QVERIFY(CountColour(image, QRect(504, 1, 64, 32), QColor(0x80, 0x00, 0x00)) > 40);
    QCOMPARE(CountColour(image, QRect(0, 0, 20, 141), QColor(0x80, 0x00, 0x00)), 0);
    // Names at y = 126, x = cx - 3 per byte: "A" starts at 57.
    QVERIFY(CountColour(image, QRect(57, 126, 8, 13), black) > 5);
    // The 16 columns before x = 57 must be free of black, so the name starts no further left than
    // its length asks for.
    QCOMPARE(CountColour(image, QRect(40, 126, 16, 13), black), 0);

    QVERIFY(screen_test::SavePicture(form_.get(), "party"));
    QVERIFY(screen_test::SavePicture(image, "party_chart"));
  }

  void MailHandsThePartyFileAndItsContainerToTheMailProgram() {
    FakeMailProgram fake(0);
    OpenedUrls opened;
    QCOMPARE(Button("Button_mail")->text(), QStringLiteral(u"メールで送る"));
    // Not decided yet: there is no party file to send, and the player hears where it comes from.
    QSignalSpy done(form_->findChild<MailSender*>(), &MailSender::Finished);
    // SendByMail is of no use here: a refused mail sends no Finished signal, and it would wait its
    // full 20 seconds. The plain click is followed by checks that a message came and the mail
    // program was not called.
    Click("Button_mail");
    QCOMPARE(Messages(), QStringList{FromSjis(torvo::PreparePartyMail(*state_).refusal)});
    QCOMPARE(box_->shown[0].caption, QStringLiteral(u"メールで送る"));
    QCOMPARE(done.count(), 0);
    QCOMPARE(fake.Arguments(), QStringList());

    Click("BitBtn1");  // 決定 writes TEAM.PFD and its pledge, which goes along
    box_->shown.clear();
    // The comparison with true also fails on an empty optional, so a missing answer is not taken
    // for success.
    QVERIFY(SendByMail() == true);
    QCOMPARE(fake.Arguments(), PartyMailArguments("", {{"TEAM.PLG", ""}}));
    // The attachment makes a new party file, which the pledge no longer names.
    Attach();
    QVERIFY(SendByMail() == true);
    QCOMPARE(fake.Arguments(), PartyMailArguments("TEAM.Q7S"));
    // The mail program took it: nothing to tell, no folder opened.
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(opened.urls, QList<QUrl>());
  }

  void WithoutAMailProgramTheGameFolderOpensInstead() {
    Click("BitBtn1");
    Attach();
    box_->shown.clear();
    const QString folder = QString::fromStdString(folder_->dir());
    const QString message =
        QStringLiteral(
            u"メールソフトが応答しませんでした\n代わりにゲームフォルダを開きます\n"
            u"次のファイルをメールに添付して送ってください\n　TEAM.PFD\n　TEAM.Q7S\n"
            u"ゲームフォルダ：") +
        folder;
    // Each case is one way for the mail program to fail; in each the player must get the same
    // message and the same folder. An empty exit code stands for a program that is not there, as
    // opposed to one that is there but cannot be started.
    const struct {
      const char* what;
      std::optional<int> exit_code;
      bool startable;
    } cases[] = {
        {"it finds no mail program (exit 3)", 3, true},
        {"handing the mail over fails (exit 4)", 4, true},
        {"it cannot be started", 0, false},
        {"there is no xdg-email on PATH", std::nullopt, true},
    };
    for (const auto& c : cases) {
      FakeMailProgram fake(c.exit_code);
      if (!c.startable) fake.MakeUnstartable();
      OpenedUrls opened;
      // box_ and the list of opened addresses start empty in each round, so the single message and
      // single folder belong to this case.
      box_->shown.clear();
      // An answer of failure is demanded; no answer at all would be an empty optional and fail
      // here.
      QVERIFY2(SendByMail() == false, c.what);
      QVERIFY2(Messages() == QStringList{message}, c.what);
      QCOMPARE(box_->shown[0].caption, QStringLiteral(u"メールで送る"));
      QCOMPARE(box_->shown[0].icon, torvo::BoxIcon::kInformation);
      QVERIFY2(opened.urls == QList<QUrl>{QUrl::fromLocalFile(folder)}, c.what);
      // Arguments are noted only when the program really ran, which is so in the first two cases.
      // This makes sure the other two failed before it started.
      QVERIFY2(fake.Arguments().isEmpty() == (!c.exit_code || !c.startable), c.what);
    }
  }

  // The terminal's `mail party` hands the mail program the very same mail.
  void TheTerminalSendsTheSameMail() {
    Click("BitBtn1");
    Attach();
    FakeMailProgram fake(0);
    QVERIFY(SendByMail() == true);
    const QStringList from_screen = fake.Arguments();
    // Forgets the first call, so the arguments compared at the end can only come from the
    // terminal's run.
    fake.Forget();
    // A process of its own knows the party only from the files in the game folder, which is why
    // the decision and the attachment come first.
    QProcess cli;
    cli.start(QStringLiteral(TORVO_CLI),
              {"--dir", QString::fromStdString(folder_->dir()), "mail", "party"});
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    QCOMPARE(fake.Arguments(), from_screen);
  }

  // The real xdg-email, with a mail program of the player's own choosing (MAILER) that notes the
  // mailto: link it is handed.
  void TheRealXdgEmailHandsTheMailOn() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
      QSKIP("xdg-utils is not installed");
    // MAILER is a command line: the mailer's path holds no space.
    QTemporaryDir dir(QDir::tempPath() + "/torvo-mailer-XXXXXX");
    const QString noted = dir.filePath("link");
    QFile mailer(dir.filePath("mailer"));
    QVERIFY(mailer.open(QIODevice::WriteOnly));
    // printf writes the link with no line end added, so the file holds exactly what the mailer was
    // given.
    mailer.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(noted) + "'\n");
    mailer.close();
    mailer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Takes MAILER out of the environment again when the test ends, even if a failed check leaves
    // it early, so that later tests do not run with this mailer.
    struct MailerSet {
      explicit MailerSet(const QString& path) { qputenv("MAILER", QFile::encodeName(path)); }
      ~MailerSet() { qunsetenv("MAILER"); }
    } chosen(mailer.fileName());

    Click("BitBtn1");
    Attach();
    QVERIFY(SendByMail() == true);
    QFile link(noted);
    QVERIFY(link.open(QIODevice::ReadOnly));
    // Strict parsing turns a link with badly encoded characters into an invalid one, and the
    // scheme check then fails.
    const QUrl url(QString::fromUtf8(link.readAll()), QUrl::StrictMode);
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    // No fair files are expected: the attachment changed the party file after its pledge was made.
    const torvo::MailText text =
        torvo::PartyMailText(torvo::FieldText(state_->own_party_name), "TEAM.PFD", "TEAM.Q7S");
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), FromSjis(text.subject));
    // The link's lines end with CR LF; the shell's reading drops the last line end.
    QString body = FromSjis(text.body);
    body.chop(1);
    QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body.replace("\n", "\r\n"));
    // The expected paths are canonical, with symbolic links resolved, so a temporary folder
    // reached through a link still compares equal.
    QCOMPARE(query.allQueryItemValues("attach", QUrl::FullyDecoded),
             (QStringList{QFileInfo(folder_->path("TEAM.PFD")).canonicalFilePath(),
                          QFileInfo(folder_->path("TEAM.Q7S")).canonicalFilePath()}));
  }

  void PictureWithoutAMailProgram() {
    TORVO_PICTURES_ONLY();
    Click("BitBtn1");
    Attach();
    FakeMailProgram none(std::nullopt);
    OpenedUrls opened;
    // A real message box is needed for the picture, so this test uses QtBox and its own MailSender
    // in place of the form's, which records messages without showing them.
    QtBox shown;
    MailSender sender(shown, QString::fromStdString(folder_->dir()), nullptr);
    bool saved = false;
    // Set up before Send, because the box holds up that call until it is closed; the step takes
    // the picture and closes it.
    screen_test::WhenReady(
        "the message box of no mail program",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
        [&saved] {
          QWidget* box = QApplication::activeModalWidget();
          saved = screen_test::SavePicture(box, "party_mail_none");
          box->close();
        });
    // The mail is present only for a party that has been decided, so the press of 決定 above must
    // come before this.
    sender.Send(*torvo::PreparePartyMail(*state_).mail);
    QVERIFY(saved);
  }

  void OpenedFromTheHubButtonsAndMenu() {
    screen_test::WriteOpponentParty(*folder_);
    std::unique_ptr<GameApp> game = BuildGame(folder_->dir());
    QStringList opened;
    // Has to be called before each opening. The zero timer fires once the modal window runs its
    // own event loop, notes the window's class and closes it; otherwise the click would not
    // return. If no window opened, an empty name is noted and the final comparison fails.
    auto close_next = [&opened] {
      QTimer::singleShot(0, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        opened << (modal ? modal->metaObject()->className() : QString());
        if (modal) modal->close();
      });
    };
    auto* hub = game->hub.get();
    close_next();
    QTest::mouseClick(hub->findChild<QPushButton*>("ButtonTouroku"), Qt::LeftButton);
    close_next();
    hub->findChild<QAction*>("KT1")->trigger();
    close_next();
    QTest::mouseClick(hub->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    close_next();
    hub->findChild<QAction*>("KP1")->trigger();
    // Two ways lead to each screen, a button and a menu entry, so each class name appears twice,
    // in the order of the four openings.
    QCOMPARE(opened, (QStringList{"TFormEnt", "TFormEnt", "TFormParty", "TFormParty"}));
    QCOMPARE(game->ent->windowTitle(), QStringLiteral(u"ツインタワー市役所　－戦士の登録所－"));
    QCOMPARE(game->party->windowTitle(), QStringLiteral(u"酒場ルネビリアン　－仲間集め－"));
  }

  // With no members there are no charts and no names, but the labels stay.
  void EmptyDraftShowsOnlyThePositionLabels() {
    for (int n = 0; n < 5; ++n) Click("BitBtn_del");
    QImage image = Picture();
    // The area from y = 40 down to the bottom, 141 - 40 = 101 rows, must be white in every pixel;
    // the labels lie above it.
    QCOMPARE(CountColour(image, QRect(0, 40, 597, 101), Qt::white), 597 * 101);
    // The third label starts at 24 + 2 × 120 = 264.
    QVERIFY(CountColour(image, QRect(264, 1, 64, 32), QColor(0x00, 0x00, 0x80)) > 40);
  }
};

TORVO_SCREEN_TEST_MAIN(PartyScreenTest)
#include "party_screen_test.moc"
