// The certificate check driven through its real widgets.
#include "certificate/check_screen.h"

#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "app/game_app.h"
#include "certificate/news_sheet.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::CountColour;
using screen_test::FixedClock;
using screen_test::GameFolder;

namespace {

// Files are written to a copy of the game folder, chosen in the check screen's combo box, and
// judged by the verdict, its colour, the cause line and the memo. SealedSheet makes a genuine
// certificate with the game's own writing and sealing calls, and most of the other files are that
// sheet's bytes changed in one way. The folder is listed when the form is shown, so a file must be
// written before show() to appear. One test also runs the command line program on the same files
// and expects the same verdict and reason.
const QString kGenuine = QStringLiteral(u"◎このファイルは通信対戦の正式認定書です");
const QString kNotGenuine = QStringLiteral(u"×このファイルは正式認定書ではありません");
const QString kPrompt = QStringLiteral(u"　チェックする認定書（ＰＴニュース）を選択してください");

// Used to search and replace inside a sheet's raw bytes, which are Shift_JIS, so a UTF-8 literal
// would not match. The text must be one that Shift_JIS can hold.
QByteArray Sjis(const QString& s) { return QByteArray::fromStdString(ToSjis(s).value()); }

// PT_NEWS.TXT of a short match, sealed by the game.
QByteArray SealedSheet(const GameFolder& folder) {
  // A state of its own: writing the match changes the folder but not the state behind the form
  // under test.
  torvo::GameState s;
  s.program_dir = folder.dir();
  torvo::InitGameState(s);
  FixedClock clock;
  torvo::NewsSheet sheet;
  // The steps go in this order: begin, entries, verdict, finish, seal. A failure ends the run with
  // qFatal, because QVERIFY returns without a value and cannot be used in a function that has to
  // return one.
  if (!torvo::BeginNewsSheet(s, clock, sheet)) qFatal("no sheet");
  torvo::WriteBoutEntry(s, sheet, 1, 0, 10, 0, 12);
  torvo::WriteVerdict(sheet, torvo::FieldText(s.own_party_name), 12);
  if (!torvo::FinishNewsSheet(s, sheet) || !torvo::SealNewsSheet(s, torvo::kNewsFileName))
    qFatal("sheet not sealed");
  // The file also stays in the folder, so PT_NEWS.TXT is in the list without the tests writing it.
  return folder.Read("PT_NEWS.TXT");
}

// Pixels of a hue: text in green (or red) with its smoothed edges.
int CountHue(const QImage& image, bool green) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int mine = green ? c.green() : c.red(), other = green ? c.red() : c.green();
      // The wanted channel must lead both others by more than 60. Pure green (0, 128, 0) counts,
      // and so does its half blend with white, (128, 192, 128), as 192 is over 188; white and grey
      // never do. The bool adds 1 or 0.
      n += mine > other + 60 && mine > c.blue() + 60;
    }
  return n;
}

struct Check {
  GameFolder folder;
  torvo::GameState state;
  // Declared last so that it is destroyed first, while the state and folder it works on still
  // exist.
  std::unique_ptr<TFormChk> form;
  Check() {
    state.program_dir = folder.dir();
    torvo::InitGameState(state);
    form = std::make_unique<TFormChk>(state);
  }
  template <class T>
  T* find(const char* name) {
    return screen_test::Find<T>(form.get(), name);
  }
  QComboBox* combo() { return find<QComboBox>("ComboBox1"); }
  QLabel* result() { return find<QLabel>("Label_result"); }
  QString memo() { return find<QPlainTextEdit>("Memo1")->toPlainText(); }
  // Chooses the item as a player does with the keyboard, one step at a time.
  void Choose(int index) {
    // Nothing is chosen at first (-1), so reaching item 49 takes 50 key presses and passes through
    // each item before it. The index must be below count(), or the loop would not end; for the
    // item already chosen no key is sent.
    QComboBox* c = combo();
    while (c->currentIndex() < index) QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > index) QTest::keyClick(c, Qt::Key_Up);
  }
  void Choose(const QString& text) {
    // Looks for the name as the list shows it, so a shortened name has to be chosen by index
    // instead.
    int index = combo()->findText(text);
    if (index < 0) qFatal("no item %s", qPrintable(text));
    Choose(index);
  }
};

}  // namespace

class CheckScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void SealedSheetAndItsChangedCopies() {
    Check chk;
    QByteArray sheet = SealedSheet(chk.folder);
    QByteArray edited = sheet;
    edited.replace(Sjis(u"ＮＥＷＳ"_qs), Sjis(u"ＮＥＷＺ"_qs));
    // Makes sure the replacement found its text; otherwise the edited copy would be a genuine
    // sheet.
    QVERIFY(edited != sheet);
    QByteArray lf = sheet;
    lf.replace("\r\n", "\n");
    chk.folder.Write("EDITED.TXT", edited);
    chk.folder.Write("LF_ONLY.TXT", lf);
    chk.folder.Write("LINE_END.TXT", sheet + "\r\n");
    chk.folder.Write("COPY.txt", sheet);
    chk.form->show();
    QCOMPARE(chk.form->windowTitle(), QStringLiteral(u"通信対戦・認定書チェック"));
    QCOMPARE(chk.form->size(), QSize(635, 397));
    QCOMPARE(chk.find<QLabel>("Label1")->text(), QStringLiteral(u"調べるファイル"));
    QCOMPARE(chk.combo()->currentIndex(), -1);
    QCOMPARE(chk.result()->text(), kPrompt);
    QVERIFY(chk.memo().isEmpty());

    // The memo holds the file's text decoded, its line ends as one "\n" each, and what the mail
    // added after the certificate line taken away again.
    const auto text_of = [](QByteArray bytes) {
      // bytes is a by-value copy, so the replacement leaves the sheet itself alone.
      return FromSjis(bytes.replace("\r\n", "\n").toStdString());
    };
    const struct {
      const char* file;
      bool genuine;
      QString memo;
    } rows[] = {{"PT_NEWS.TXT", true, text_of(sheet)},
                {"EDITED.TXT", false, text_of(edited)},
                {"LF_ONLY.TXT", true, text_of(sheet)},
                {"LINE_END.TXT", true, text_of(sheet)},
                {"COPY.txt", true, text_of(sheet)}};
    for (const auto& row : rows) {
      chk.Choose(QString::fromLatin1(row.file));
      QCOMPARE(chk.result()->text(), row.genuine ? kGenuine : kNotGenuine);
      QImage label = chk.result()->grab().toImage();
      QColor colour = row.genuine ? QColor(0, 0x80, 0) : QColor(0xff, 0, 0);
      // The colour is measured on the drawn label, so a verdict with the right words in the wrong
      // colour fails.
      QVERIFY2(CountColour(label, colour) > 20, row.file);
      QCOMPARE(chk.memo(), row.memo);
    }
    // The memo still shows the last row's file, COPY.txt.
    QVERIFY(chk.memo().startsWith(QStringLiteral(u"■■■")));
    QVERIFY(chk.memo().contains(QStringLiteral(u"パケットトルヴォー記録認定委員会\n認定番号第")));

    // Showing again lists the folder afresh and asks again.
    chk.form->hide();
    chk.folder.Write("LATER.TXT", sheet);
    chk.form->show();
    // The sheet, its four copies and LATER.TXT.
    QCOMPARE(chk.combo()->count(), 6);
    QCOMPARE(chk.combo()->itemText(0), QStringLiteral("COPY.txt"));
    QCOMPARE(chk.result()->text(), kPrompt);
    QVERIFY(chk.memo().isEmpty());
    chk.find<QPushButton>("BitBtn1")->click();
    QVERIFY(!chk.form->isVisible());
  }

  // The red verdict said nothing of why; a huge .TXT was read whole into memory and the memo; a
  // sheet that mail had changed in a way that undoes exactly was refused.
  void SecondLineSaysWhyASheetFails() {
    Check chk;
    const QByteArray sheet = SealedSheet(chk.folder);
    QByteArray crcr = sheet;
    // Each line end gains a second CR, as some mail programs leave it.
    crcr.replace("\r\n", "\r\r\n");
    chk.folder.Write("UTF8.TXT", FromSjis(sheet.toStdString()).toUtf8());
    chk.folder.Write("CRCR.TXT", crcr);
    chk.folder.Write("LINE_END.TXT", sheet + "\r\n");
    QByteArray edited = sheet;
    edited.replace(Sjis(u"ＮＥＷＳ"_qs), Sjis(u"ＮＥＷＺ"_qs));
    chk.folder.Write("EDITED.TXT", edited);
    chk.folder.Write("NOTES.TXT", Sjis(u"ただのメモ\r\n"_qs));
    chk.folder.Write("HUGE.TXT", QByteArray(8 * 1024 * 1024, 'a'));
    // One line end more than LINE_END.TXT: a single added one is undone and the sheet passes, two
    // are refused.
    chk.folder.Write("TWO_ENDS.TXT", sheet + "\r\n\r\n");
    QFile mailed(QStringLiteral(TORVO_TEST_DATA "/mail/iso2022jp-lf.munpack.TXT"));
    QVERIFY(mailed.open(QIODevice::ReadOnly));
    chk.folder.Write("ISO.TXT", mailed.readAll());
    chk.form->show();
    QLabel* cause = chk.find<QLabel>("Label_cause");
    // The cause line sits between the verdict and the memo without covering either.
    QVERIFY(cause->geometry().top() >= chk.result()->geometry().bottom());
    QVERIFY(cause->geometry().bottom() < chk.find<QPlainTextEdit>("Memo1")->geometry().top());
    const struct {
      const char* file;
      QString verdict, cause;
    } rows[] = {
        {"UTF8.TXT", kGenuine,
         u"メールで変えられた所（文字コード UTF-8）を元に戻すと正式認定書です"_qs},
        {"CRCR.TXT", kGenuine,
         u"メールで変えられた所（改行 CR CR LF）を元に戻すと正式認定書です"_qs},
        {"LINE_END.TXT", kGenuine,
         u"メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です"_qs},
        {"ISO.TXT", kGenuine,
         u"メールで変えられた所（文字コード ISO-2022-JP、改行 LF）を元に戻すと正式認定書です"_qs},
        {"TWO_ENDS.TXT", kNotGenuine, u"認定番号の行の後ろに改行や文字が足されています"_qs},
        {"EDITED.TXT", kNotGenuine, u"本文か認定番号が書き換えられています"_qs},
        {"NOTES.TXT", kNotGenuine, u"認定番号の行がありません"_qs},
        {"HUGE.TXT", kNotGenuine, u"認定書にしては大きすぎます"_qs},
        {"PT_NEWS.TXT", kGenuine, QString()},
    };
    for (const auto& row : rows) {
      chk.Choose(QString::fromLatin1(row.file));
      QCOMPARE(chk.result()->text(), row.verdict);
      QCOMPARE(cause->text(), row.cause);
      // Matters for HUGE.TXT, whose 8 MiB must not reach the memo whole.
      QVERIFY2(chk.memo().size() <= 64 * 1024, row.file);
      // A sheet the mail changed shows its own text again.
      if (row.verdict == kGenuine) QVERIFY2(chk.memo().startsWith(u"■■■"_qs), row.file);
      // The cause line takes the verdict's hue: green where a change by mail was undone, red where
      // the sheet fails.
      if (!row.cause.isEmpty())
        QVERIFY2(CountHue(cause->grab().toImage(), row.verdict == kGenuine) > 20, row.file);
      if (QLatin1String(row.file) == QLatin1String("ISO.TXT"))
        QVERIFY(screen_test::SavePicture(chk.form.get(), "check_iso2022jp"));
      // The terminal says the same of the same file.
      QProcess cli;
      cli.start(QStringLiteral(TORVO_CLI),
                {QStringLiteral("--dir"), chk.folder.path(QString()), QStringLiteral("check"),
                 QStringLiteral("--json"), QString::fromLatin1(row.file)});
      // The output and exit code are complete only once the process has ended.
      QVERIFY(cli.waitForFinished(20000));
      const QJsonObject said = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
      QCOMPARE(said.value("verdict").toString(), row.verdict);
      QCOMPARE(said.value("reason").toString(), row.cause);
      // A script can go by the exit code alone: 0 for genuine, 1 for anything else.
      QCOMPARE(cli.exitCode(), row.verdict == kGenuine ? 0 : 1);
    }
    chk.form->hide();
    chk.form->show();
    QCOMPARE(cause->text(), QString());
  }

  void FiftyOneTextFilesListFifty() {
    Check chk;
    // The number is padded to two digits, N00 to N50, so name order is number order and the file
    // left out is N50.
    for (int i = 0; i < 51; ++i)
      chk.folder.Write(QStringLiteral("N%1.TXT").arg(i, 2, 10, QChar('0')), "text");
    chk.folder.Write("NOTES.DOC", "not listed");
    chk.form->show();
    QCOMPARE(chk.combo()->count(), 50);
    QCOMPARE(chk.combo()->itemText(0), QStringLiteral("N00.TXT"));
    QCOMPARE(chk.combo()->itemText(49), QStringLiteral("N49.TXT"));
    chk.Choose(49);
    // A file that fails the check still has its text shown.
    QCOMPARE(chk.memo(), QStringLiteral("text"));
    QCOMPARE(chk.result()->text(), kNotGenuine);
  }

  void LongNameIsListedShortenedAndStillOpens() {
    Check chk;
    QByteArray sheet = SealedSheet(chk.folder);
    // Leaves the long name as the only text file in the folder.
    QFile::remove(chk.folder.path("PT_NEWS.TXT"));
    const QString long_name = QStringLiteral(u"春の大会・決勝戦のＰＴニュース_1997.TXT");
    QVERIFY(Sjis(long_name).size() > 31);
    chk.folder.Write(long_name, sheet);
    chk.form->show();
    QCOMPARE(chk.combo()->count(), 1);
    const QString shown = chk.combo()->itemText(0);
    // The limit is 31 bytes of Shift_JIS, not characters. The twelve wide characters kept take 24
    // bytes, the ellipsis 2 and the extension 4, which makes 30; a thirteenth would make 32.
    QCOMPARE(shown, QStringLiteral(u"春の大会・決勝戦のＰＴニ….TXT"));
    QVERIFY(Sjis(shown).size() <= 31);
    // The file opens although the item's text is not its name, so the screen has to keep the full
    // name apart from the shown one.
    chk.Choose(0);
    QCOMPARE(chk.result()->text(), kGenuine);
    QVERIFY(chk.memo().contains(QStringLiteral(u"認定番号第")));
    QVERIFY(screen_test::SavePicture(chk.form.get(), "check"));
  }

  void OpensFromTheHubMenu() {
    GameFolder folder;
    screen_test::WriteOpponentParty(folder);
    torvo::GameState roster;
    torvo::InitGameState(roster);
    // Written first so that BuildGame finds a roster; no answer to a message box is arranged here.
    folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(roster)));
    folder.Write("A.TXT", "a");
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QStringList opened;
    for (const char* item : {"hon1", "KS1"}) {
      QAction* action = game->hub->findChild<QAction*>(item);
      QVERIFY(action->isEnabled());
      // Arranged before trigger(), which does not return until the opened screen is closed again.
      screen_test::WhenReady(
          "the screen the hub opens", [] { return QApplication::activeModalWidget() != nullptr; },
          [&opened] {
            QWidget* modal = QApplication::activeModalWidget();
            opened << modal->metaObject()->className() << modal->windowTitle();
            // The back buttons: "戻る" and "メインに戻る".
            const char* back = modal->inherits("TFormChk") ? "BitBtn1" : "BitBtn2";
            modal->findChild<QPushButton*>(back)->click();
          });
      action->trigger();
    }
    QCOMPARE(opened, (QStringList{"TFormChk", u"通信対戦・認定書チェック"_qs, "TFormAddf",
                                  u"添付ファイルの作成"_qs}));
    QCOMPARE(game->chk->findChild<QComboBox*>("ComboBox1")->itemText(0), QStringLiteral("A.TXT"));
  }
};

TORVO_SCREEN_TEST_MAIN(CheckScreenTest)
#include "check_screen_test.moc"
