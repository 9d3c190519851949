// The attachment screen driven through its real widgets.
#include "attachment/attachment_screen.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "files/party_file.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::GameFolder;
using screen_test::RecordingBox;

namespace {

const QString kCaption = QStringLiteral(u"添付ファイルの作成");

// When the dialog is shown modally, types the file's whole path into its name field (or cancels
// with an empty name) and closes it as accepted.
void AnswerDialog(QFileDialog* dialog, const QString& file, QString* start_dir = nullptr) {
  // Must be called before the click that opens the dialog: the answer waits until this dialog is
  // the active modal widget, and the tests check the outcome right after the click returns. The
  // lambda copies its captures, so the path may be a temporary, but start_dir has to point at a
  // string that is still alive when the answer runs.
  screen_test::WhenReady(
      "the file dialog in front", [dialog] { return QApplication::activeModalWidget() == dialog; },
      [=] {
        // Read before the dialog closes, so a test can check which folder it opened in.
        if (start_dir) *start_dir = dialog->directory().absolutePath();
        if (file.isEmpty()) {
          dialog->reject();
          return;
        }
        // fileNameEdit is the object name inside Qt's own file dialog. A native dialog has no such
        // child, and the run then aborts here instead of waiting on an open dialog.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) qFatal("no file name field");
        name->setText(file);
        // QFileDialog redeclares done() as protected, so the call goes through the public one of
        // QDialog. It also bypasses QFileDialog::accept() and its checks on the typed name, which
        // leaves refusing a bad file to the screen under test.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
      });
}

// The form is built on references into this struct's state and box. It is declared last so that it
// is destroyed first, while both still exist.
struct Addf {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  std::unique_ptr<TFormAddf> form;
  // Sets only the state: PARTY.PFD is a name here, not yet a file. CreationEndToEndWithEachMessage
  // relies on that when it looks for leftovers.
  Addf() {
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(9);
    torvo::InitGameState(state);
    torvo::SetField(state.own_party_name, ToSjis(QStringLiteral(u"送り手隊")).value());
    torvo::SetField(state.party_file_name, "PARTY.PFD");
    form = std::make_unique<TFormAddf>(state, box);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  QLineEdit* edit() { return find<QLineEdit>("Edit_fname"); }
  void Create() { QTest::mouseClick(find<QPushButton>("BitBtn1"), Qt::LeftButton); }
};

}  // namespace

// Qt Test runs each private slot as a test of its own. Each one builds its own Addf, so no folder,
// state or recorded message carries over.
class AttachmentScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ShowsThePartyFileAndTheConditions() {
    Addf addf;
    addf.form->show();
    QCOMPARE(addf.form->windowTitle(), kCaption);
    QCOMPARE(addf.form->size(), QSize(409, 256));
    QCOMPARE(addf.find<QLabel>("Label_msg")->text(),
             QStringLiteral(u"添付ファイル付きの [PARTY.PFD] を作成します"));
    const struct {
      const char* name;
      const char16_t* text;
    } texts[] = {{"Label1", u"添付ファイルは条件を満たした勝利をすると復元されます"},
                 {"Label2", u"添付するファイル名を入力してください（最大８文字＋拡張子３文字）"},
                 {"Label3", u"注意：対象ファイルは"},
                 {"Label4", u"ゲームフォルダのみ"}};
    for (const auto& t : texts)
      QCOMPARE(addf.find<QLabel>(t.name)->text(), QString::fromUtf16(t.text));
    QCOMPARE(addf.find<QPushButton>("Button1")->text(), QStringLiteral(u"参照"));
    QCOMPARE(addf.find<QPushButton>("BitBtn1")->text(), QStringLiteral(u"ファイル作成"));
    QVERIFY(addf.find<QPushButton>("BitBtn1")->isDefault());
    QCOMPARE(addf.find<QPushButton>("BitBtn2")->text(), QStringLiteral(u"メインに戻る"));
    QCOMPARE(addf.find<QGroupBox>("RadioGroup1")->title(),
             QStringLiteral(u"添付ファイルの復元条件"));
    const char16_t* conditions[] = {u"単純に勝てばよい", u"３人までで勝利する",
                                    u"最初の１人で完全勝利"};
    // The buttons are named by position, RadioGroup1_0 to RadioGroup1_2, and the first condition
    // is the one chosen at the start.
    for (int i = 0; i < 3; ++i) {
      auto* item = addf.find<QRadioButton>(qPrintable(QStringLiteral("RadioGroup1_%1").arg(i)));
      QCOMPARE(item->text(), QString::fromUtf16(conditions[i]));
      QCOMPARE(item->isChecked(), i == 0);
    }
    // The message follows the party file name at every showing.
    addf.form->hide();
    torvo::SetField(addf.state.party_file_name, "TEAM.PFD");
    addf.form->show();
    QCOMPARE(addf.find<QLabel>("Label_msg")->text(),
             QStringLiteral(u"添付ファイル付きの [TEAM.PFD] を作成します"));
    QTest::mouseClick(addf.find<QPushButton>("BitBtn2"), Qt::LeftButton);
    QVERIFY(!addf.form->isVisible());
  }

  void Picture() {
    TORVO_PICTURES_ONLY();
    Addf addf;
    addf.form->show();
    // Only fills the field for the picture; no such file is written.
    addf.edit()->setText(QStringLiteral(u"地図.TXT"));
    QVERIFY(screen_test::SavePicture(addf.form.get(), "attachment"));
    addf.form->hide();
  }

  // The limit counts Shift-JIS bytes, not characters: ASCII takes one byte, kana two.
  // ABCDEFGHI.TXT has 13 bytes and loses its last T, while seven kana make 14 bytes and are cut to
  // six, exactly 12.
  void EditKeepsTwelveBytesWhenLeft() {
    Addf addf;
    const struct {
      const char16_t* typed;
      const char16_t* kept;
    } rows[] = {{u"ABCDEFGH.TXT", u"ABCDEFGH.TXT"},
                {u"ABCDEFGHI.TXT", u"ABCDEFGHI.TX"},
                {u"ABCDEFGHIJKあ", u"ABCDEFGHIJK"},  // "あ" would end at byte 13: dropped whole
                {u"あいうえおかき", u"あいうえおか"},
                {u"", u""}};
    for (const auto& row : rows) {
      addf.edit()->setText(QString::fromUtf16(row.typed));
      screen_test::Leave(addf.edit());
      QCOMPARE(addf.edit()->text(), QString::fromUtf16(row.kept));
    }
    // The cut is silent; leaving the field reports nothing.
    QVERIFY(addf.box.shown.empty());
  }

  void CreationEndToEndWithEachMessage() {
    Addf addf;
    addf.form->show();
    // In the order of the four failing Create() calls below, since message i is compared with
    // entry i.
    const QString stop_texts[] = {
        QStringLiteral(u"添付ファイル名が不適切です\nファイル名を確認してください"),
        QStringLiteral(u"添付するファイルが見つかりません\nファイル名を確認してください"),
        QStringLiteral(u"添付ファイルが書けません\n書き込み禁止していませんか？"),
        QStringLiteral(
            u"パーティファイルを作成できません\n先に仲間集めでパーティーを決定してください")};
    // 8 bytes, counted again in the size of PARTY.Q7S below.
    addf.folder.Write("GIFT.TXT", "a gift\r\n");

    addf.edit()->clear();
    addf.Create();
    addf.edit()->setText("NONE.TXT");
    addf.Create();
    // A directory holding the output's name makes the write fail while the attachment itself is
    // valid.
    QDir().mkdir(addf.folder.path("PARTY.Q7S"));
    addf.edit()->setText("GIFT.TXT");
    addf.Create();
    // Removed again so that the next failure has a single cause and the later successful creation
    // can write its file.
    QDir().rmdir(addf.folder.path("PARTY.Q7S"));
    // GIFT.TXT is still in the field, so the empty party file name is the only thing wrong.
    torvo::SetField(addf.state.party_file_name, "");
    addf.Create();
    QCOMPARE(addf.box.shown.size(), std::size_t{4});
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(addf.box.shown[i].text, stop_texts[i]);
      QCOMPARE(addf.box.shown[i].caption, kCaption);
      QCOMPARE(addf.box.shown[i].icon, torvo::BoxIcon::kStop);
    }
    // None of the four failures may leave a half-made pair behind, hidden files included.
    for (const QString& name : QDir(addf.folder.path(".")).entryList(QDir::Files | QDir::Hidden))
      QVERIFY2(!name.endsWith(".Q7S") && !name.endsWith(".PFD"), qPrintable(name));

    // Made under the third condition.
    torvo::SetField(addf.state.party_file_name, "PARTY.PFD");
    // Button index 2 is stored as condition 3: the file counts conditions from 1.
    QTest::mouseClick(addf.find<QRadioButton>("RadioGroup1_2"), Qt::LeftButton);
    addf.Create();
    QCOMPARE(addf.box.shown.size(), std::size_t{5});
    QCOMPARE(addf.box.shown[4].text,
             QStringLiteral(u"指定ファイルから [PARTY.Q7S] を作成し、\nパーティファイル[PARTY.PFD] "
                            u"に添付ファイル指定を付けました"));
    QCOMPARE(addf.box.shown[4].caption, kCaption);
    QCOMPARE(addf.box.shown[4].icon, torvo::BoxIcon::kInformation);
    // The container is 4 bytes longer than the attached file: 4 + 8 = 12.
    QCOMPARE(addf.folder.Read("PARTY.Q7S").size(), 4 + 8);
    // A fresh state, so the values compared below come from the written file and not from the
    // sender's memory. Reading fills the opponent's fields, which is why the sender's own party
    // name comes back as opponent_party_name.
    torvo::GameState reader;
    reader.program_dir = addf.folder.dir();
    torvo::InitGameState(reader);
    QCOMPARE(torvo::ReadPartyFile(reader, "PARTY.PFD"), 0);
    QCOMPARE(int{reader.attach_condition}, 3);
    QCOMPARE(FromField(reader.attach_file_name), QStringLiteral("GIFT.TXT"));
    QCOMPARE(FromField(reader.opponent_party_name), QStringLiteral(u"送り手隊"));
  }

  void BrowseTakesOnlyFilesOfTheGameFolder() {
    Addf addf;
    addf.form->show();
    // The form's one dialog object, answered again for each click on the browse button below.
    QFileDialog* dialog = addf.form->OpenDialog1();
    QCOMPARE(dialog->nameFilters(),
             (QStringList{u"パーティファイル(*.PFD)"_qs, u"テキストファイル(*.TXT)"_qs,
                          u"ＪＰＥＧ画像(*.JPG)"_qs, u"BMP画像(*.BMP)"_qs,
                          u"圧縮ファイル(*.LZH)"_qs, u"全てのファイル(*.*)"_qs}));
    // 地図.TXT is 8 bytes in Shift-JIS and fits the field's 12; A_LONG_NAME.TXT is 15 and does not.
    addf.folder.Write(QStringLiteral(u"地図.TXT"), "map");
    addf.folder.Write("A_LONG_NAME.TXT", "long");
    QString start;
    AnswerDialog(dialog, addf.folder.path(QStringLiteral(u"地図.TXT")), &start);
    QTest::mouseClick(addf.find<QPushButton>("Button1"), Qt::LeftButton);
    // Canonical paths, because a temporary folder may be reached through a symbolic link and be
    // spelled in two ways.
    QCOMPARE(QDir(start).canonicalPath(), QDir(addf.folder.path(".")).canonicalPath());
    // The dialog was given a whole path, but the field takes the bare file name.
    QCOMPARE(addf.edit()->text(), QStringLiteral(u"地図.TXT"));
    QVERIFY(addf.box.shown.empty());

    // Elsewhere, or too long a name for the field: refused, the edit unchanged.
    const struct {
      QString file;
      const char16_t* message;
    } refused[] = {{QStringLiteral(TORVO_TEST_DATA "/fight_rival.PFD"),
                    u"添付するファイルが見つかりません\nファイル名を確認してください"},
                   {addf.folder.path("A_LONG_NAME.TXT"),
                    u"添付ファイル名が不適切です\nファイル名を確認してください"}};
    for (const auto& r : refused) {
      // Emptied each round so that entry 0 is this round's message.
      addf.box.shown.clear();
      AnswerDialog(dialog, r.file);
      QTest::mouseClick(addf.find<QPushButton>("Button1"), Qt::LeftButton);
      QCOMPARE(addf.box.shown.size(), std::size_t{1});
      QCOMPARE(addf.box.shown[0].text, QString::fromUtf16(r.message));
      QCOMPARE(addf.box.shown[0].icon, torvo::BoxIcon::kStop);
      QCOMPARE(addf.edit()->text(), QStringLiteral(u"地図.TXT"));
    }
    // Cancelled: nothing changes.
    addf.box.shown.clear();
    // The empty name makes AnswerDialog reject the dialog.
    AnswerDialog(dialog, QString());
    QTest::mouseClick(addf.find<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(addf.box.shown.empty());
    QCOMPARE(addf.edit()->text(), QStringLiteral(u"地図.TXT"));

    // The chosen file is attached.
    addf.Create();
    QCOMPARE(addf.box.shown.size(), std::size_t{1});
    QCOMPARE(addf.box.shown[0].icon, torvo::BoxIcon::kInformation);
    // "map" is 3 bytes, so the size also shows that the browsed file was packed.
    QCOMPARE(addf.folder.Read("PARTY.Q7S").size(), 4 + 3);
  }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it, as
// the next line does.
TORVO_SCREEN_TEST_MAIN(AttachmentScreenTest)
#include "attachment_screen_test.moc"
