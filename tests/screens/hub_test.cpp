// The hub driven through its real widgets.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextTable>
#include <QToolTip>
#include <QtTest>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "app/version_screen.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "state/classes.h"
#include "ui/help_browser_qt.h"
#include "ui/text_qt.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;

// Takes the file URLs the game asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public Q_SLOTS:
  // QDesktopServices calls this by its name, so it must remain a slot, and a new name has to be
  // changed in setUrlHandler too.
  void Open(const QUrl& url) { urls << url; }
};

namespace {

// The tables of the page shown, each as rows of cell texts.
QList<QList<QStringList>> Tables(QTextBrowser* browser) {
  // Looks at the direct children of the root frame and passes over frames that are not tables. A
  // table nested in another is not listed on its own.
  QList<QList<QStringList>> tables;
  for (QTextFrame* frame : browser->document()->rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QList<QStringList> rows;
    for (int r = 0; r < table->rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columns(); ++c) {
        QTextTableCell cell = table->cellAt(r, c);
        // The cell is selected from its first to its last position, which leaves out the borders
        // that separate cells in the document.
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // A line break inside a cell comes out as a line separator; it is removed so that a
        // heading broken over two lines compares as one text.
        cells << cursor.selectedText().replace(QChar::LineSeparator, QString());
      }
      rows << cells;
    }
    tables << rows;
  }
  return tables;
}

// Header cells are bold; a header row is a row of bold cells only.
bool IsHeaderRow(QTextTable* table, int row) {
  // The first character stands for its whole cell, and one cell lighter than bold is enough to
  // make the row an ordinary one.
  for (int c = 0; c < table->columns(); ++c)
    if (table->cellAt(row, c).firstCursorPosition().charFormat().fontWeight() < QFont::Bold)
      return false;
  return true;
}

}  // namespace

class HubTest : public QObject {
  Q_OBJECT

 private:
  struct Hub {
    GameFolder folder;
    torvo::GameState state;
    RecordingBox box;
    FixedClock clock;
    std::unique_ptr<TFormMain> form;
    explicit Hub(bool with_roster = false) {
      state.program_dir = folder.dir();
      if (with_roster) {
        torvo::GameState s;
        torvo::InitGameState(s);
        torvo::SetField(s.slots[0].name, *ToSjis(QStringLiteral(u"ガイア")));
        folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(s)));
      }
      form = std::make_unique<TFormMain>(state, box, clock);
    }
    template <class T>
    T* find(const char* name) {
      return screen_test::Find<T>(form.get(), name);
    }
  };

 private Q_SLOTS:
  void CaptionsButtonsAndMenu() {
    Hub hub(true);
    QCOMPARE(hub.form->windowTitle(), QStringLiteral(u"Ｔｏｒｖｏ！　メイン　－案内所－"));
    QCOMPARE(hub.form->centralWidget()->size(), QSize(498, 242));
    QCOMPARE(hub.find<QLabel>("Panel2")->text(),
             QStringLiteral(u"【戦士の集う街・ツインタワーシティへようこそ！】"));
    QCOMPARE(hub.find<QLabel>("Image1")->size(), QSize(120, 120));
    QVERIFY(!hub.find<QLabel>("Image1")->pixmap().isNull());
    QCOMPARE(hub.find<QPushButton>("BitBtn1")->text(), QStringLiteral(u"ゲーム終了"));
    const struct {
      const char* button;
      const char16_t* caption;
      const char16_t* step;
      const char16_t* description;
    } rows[] = {{"ButtonTouroku", u"戦士登録", u"Step-1", u"戦士名簿への登録・変更"},
                {"Button1", u"仲間集め", u"Step-2", u"名簿からパーティーを組む"},
                {"Button2", u"闘技場へ", u"Step-3", u"他のパーティーと戦う"},
                {"Button3", u"訓練場へ", u"Step-4", u"選手を育てる"},
                {"Button4", u"放送局へ", u"Step-0", u"ＢＧＭを変える"}};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(hub.find<QPushButton>(rows[i].button)->text(), QString::fromUtf16(rows[i].caption));
      QCOMPARE(hub.find<QLabel>(qPrintable(QString("Label_step%1").arg(i)))->text(),
               QString::fromUtf16(rows[i].step));
      QCOMPARE(hub.find<QLabel>(qPrintable(QString("Label_desc%1").arg(i)))->text(),
               QString::fromUtf16(rows[i].description));
    }
    QStringList menus;
    for (QAction* a : hub.form->menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{u"ﾌｧｲﾙ(&F)"_qs, u"編集(&E)"_qs, u"戦闘(&R)"_qs, u"環境(&B)"_qs,
                                 u"ﾍﾙﾌﾟ(&H)"_qs}));
    const struct {
      const char* name;
      const char16_t* text;
    } items[] = {{"hon1", u"認定チェック(&C)"},  {"KS1", u"添付ﾌｧｲﾙ作成(&F)"},
                 {"KCSVS1", u"CSV追加保存(&S)"}, {"KCSVL1", u"CSVデータ呼出(&L)"},
                 {"Exit1", u"終了(&X)"},         {"KT1", u"戦士登録(&T)"},
                 {"KP1", u"仲間集め(&P)"},       {"KK1", u"訓練場へ(&K)"},
                 {"KR1", u"闘技場へ(&R)"},       {"KS2", u"作戦室(&S)"},
                 {"Records1", u"対戦記録(&K)"},  {"League1", u"リーグ戦(&L)"},
                 {"K1", u"ＢＧＭの選択(&B)"},    {"Contents1", u"目次(&C)"},
                 {"Tutorial1", u"使い方(&H)"},   {"About1", u"ﾊﾞｰｼﾞｮﾝ情報(&V)"}};
    for (const auto& item : items)
      QCOMPARE(hub.find<QAction>(item.name)->text(), QString::fromUtf16(item.text));
    QCOMPARE(hub.form->OpenDialog1()->nameFilters(),
             (QStringList{QStringLiteral(u"パーティデータベース(*.CSV)"),
                          QStringLiteral(u"全てのファイル(*.*)")}));
    QCOMPARE(QDir(hub.form->SaveDialog1()->directory()).absolutePath(),
             QDir(QString::fromStdString(hub.folder.dir())).absolutePath());
  }

  void StartUpReadsTheRosterAndTakesTheTimeBase() {
    Hub fresh;
    QCOMPARE(fresh.box.shown.size(), size_t{1});
    QCOMPARE(fresh.box.shown[0].text, QStringLiteral(u"人材バンクを初期化します"));
    QCOMPARE(fresh.state.start_seconds, 5000);
    QCOMPARE(torvo::FieldText(fresh.state.slots[0].name),
             std::string_view("\x96\xa2\x93\x6f\x98\x5e\x81\x45\x81\x45\x81\x45\x81\x45\x81\x45"));

    Hub saved(true);
    QVERIFY(saved.box.shown.empty());
    QCOMPARE(FromField(saved.state.slots[0].name), QStringLiteral(u"ガイア"));
  }

  void ScreensStillToComeAreDisabled() {
    // No screens are attached here, so the commands that open one must be off, while help and
    // leaving the game need none and stay on.
    Hub hub;
    for (const char* name : {"ButtonTouroku", "Button1", "Button2", "Button3", "Button4"})
      QVERIFY2(!hub.find<QPushButton>(name)->isEnabled(), name);
    for (const char* name :
         {"KT1", "KP1", "KK1", "KR1", "K1", "hon1", "KS1", "KS2", "Records1", "League1", "About1"})
      QVERIFY2(!hub.find<QAction>(name)->isEnabled(), name);
    QVERIFY(hub.find<QAction>("Contents1")->isEnabled());
    QVERIFY(hub.find<QPushButton>("BitBtn1")->isEnabled());
  }

  void BannerDoubleClickResetsTheTimeBase() {
    // The double click does two things, checked apart: it sets the time base and it changes the
    // banner's ground colour.
    Hub hub;
    hub.form->show();
    QLabel* banner = hub.find<QLabel>("Panel2");
    // A point near the corner, clear of the lettering, so it gives the ground colour.
    QColor before = banner->grab().toImage().pixelColor(4, 4);
    QFont font_before = banner->font();
    QImage before_image = banner->grab().toImage();
    QVERIFY(QFontInfo(font_before).bold() && QFontInfo(font_before).italic());
    screen_test::DoubleClick(banner);
    QCOMPARE(hub.state.start_seconds, -7200);
    QColor after = banner->grab().toImage().pixelColor(4, 4);
    QVERIFY(before != after);
    QCOMPARE(after, QColor(0, 0, 0x80));
    // Only the colour changes: the lettering stays as it was, pixel for pixel.
    QCOMPARE(banner->font(), font_before);
    QCOMPARE(QFontInfo(banner->font()).pixelSize(), 15);
    QImage after_image = banner->grab().toImage();
    // Yellow marks the lettering. Every pixel has to be yellow in both pictures or in neither, so
    // a shift of one pixel or a change of smoothing is caught.
    int letters = 0;
    for (int y = 0; y < before_image.height(); ++y)
      for (int x = 0; x < before_image.width(); ++x) {
        bool was = before_image.pixelColor(x, y) == QColor(Qt::yellow);
        letters += was;
        QVERIFY2(was == (after_image.pixelColor(x, y) == QColor(Qt::yellow)),
                 qPrintable(QString("%1,%2").arg(x).arg(y)));
      }
    // With no yellow at all the comparison above would pass without having compared a letter.
    QVERIFY(letters > 100);
    // A second double click must not switch back: the time base keeps its value.
    screen_test::DoubleClick(banner);
    QCOMPARE(hub.state.start_seconds, -7200);
  }

  void VersionBoxOpensAndCloses() {
    Hub hub;
    // A local variable that also has the form as parent. Being declared after hub it is destroyed
    // first and leaves its parent's list, so the form does not try to delete it.
    TFormVersion version(hub.folder.dir(), hub.form.get());
    HubScreens screens;
    // Just one screen is set and the others stay null, so its own command is enabled and the rest
    // remain disabled.
    screens.version = &version;
    hub.form->AttachScreens(screens);
    QVERIFY(hub.find<QAction>("About1")->isEnabled());
    QVERIFY(!hub.find<QAction>("KT1")->isEnabled());
    // Queued before the trigger and run by the box's modal loop, since trigger() does not return
    // until the box is closed. The checks inside return from the lambda alone, but a failure still
    // counts for the test.
    QTimer::singleShot(0, [&] {
      QVERIFY(version.isVisible());
      QVERIFY(version.windowFlags() & Qt::FramelessWindowHint);
      QCOMPARE(version.size(), QSize(368, 198));
      version.findChild<QPushButton*>("BitBtn2")->click();
    });
    hub.find<QAction>("About1")->trigger();
    QVERIFY(!version.isVisible());
  }

  void FirstFocusIsRegistrationOnceTheScreensAreAttached() {
    Hub hub;
    // A bare dialog is enough, because it is never opened here: the entry just has to be set for
    // the button to be enabled.
    QDialog registration;
    HubScreens screens;
    screens.ent = &registration;
    // Comes before show(), as a disabled button cannot take the focus when the window opens.
    hub.form->AttachScreens(screens);
    hub.form->show();
    hub.form->activateWindow();
    // focusWidget() gives null until the window is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(hub.form.get()));
    QCOMPARE(QApplication::focusWidget(), hub.find<QPushButton>("ButtonTouroku"));
  }

  void ScreensOpenCentredOnTheScreenEveryTime() {
    Hub hub;
    hub.form->move(0, 0);
    hub.form->show();
    TFormVersion version(hub.folder.dir(), hub.form.get());
    HubScreens screens;
    screens.version = &version;
    hub.form->AttachScreens(screens);
    QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (int time = 0; time < 3; ++time) {
      QPoint seen;
      QTimer::singleShot(0, [&] {
        seen = version.geometry().center();
        version.move(version.pos() + QPoint(0, 20));  // wherever it was left
        version.findChild<QPushButton*>("BitBtn2")->click();
      });
      hub.find<QAction>("About1")->trigger();
      QVERIFY2((seen - centre).manhattanLength() <= 1,
               qPrintable(QString("time %1: %2,%3").arg(time).arg(seen.x()).arg(seen.y())));
    }
  }

  void VersionMemoShowsWholeInItsFontOnTheToolTipColour() {
    Hub hub;
    TFormVersion version(hub.folder.dir());
    // Shown without a parent, so its size and look do not depend on the hub window.
    version.show();
    auto* memo = version.findChild<QPlainTextEdit*>("Memo2");
    QFontInfo font(memo->font());
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(font.pixelSize(), 16);
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);  // no line hidden below the memo
    QVERIFY(!memo->geometry().intersects(version.findChild<QPushButton*>("BitBtn2")->geometry()));
    // Text that fits the memo is of no use if the memo itself runs past the box, so its rectangle
    // must lie inside the window.
    QVERIFY(QRect(QPoint(0, 0), version.size()).contains(memo->geometry()));
    QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    // If the tool tip colour equalled the window's, the pixel check below would pass without the
    // memo having a colour of its own.
    QVERIFY(tip != version.palette().color(QPalette::Window));
    QCOMPARE(version.grab().toImage().pixelColor(300, 100), tip);
  }

  void QtsOwnTextsAreJapanese() {
    // Building the hub comes first, then Qt's own message box and file dialog are asked for their
    // texts.
    Hub hub;
    QMessageBox question;
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral(u"はい(&Y)"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral(u"いいえ(&N)"));
    QFileDialog* dialog = hub.form->SaveDialog1();
    // These are the names inside Qt's own file dialog; a dialog drawn by the desktop would not
    // have such children.
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(buttons);
    QString cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    // The test asks that the English word is gone and leaves the exact translation to Qt.
    QVERIFY2(!cancel.contains("Cancel"), qPrintable(cancel));
    QString look_in = dialog->findChild<QLabel*>("lookInLabel")->text();
    QVERIFY2(!look_in.contains("Look in"), qPrintable(look_in));
  }

  void PicturesOfQtsDialogs() {
    TORVO_PICTURES_ONLY();
    Hub hub;
    QFileDialog* dialog = hub.form->SaveDialog1();
    dialog->show();
    // Gives the dialog time to lay itself out and fill its list before the picture is taken.
    QTest::qWait(300);
    QVERIFY(screen_test::SavePicture(dialog, "dialog-file"));
    dialog->hide();
    QMessageBox question;
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    question.setWindowTitle(QStringLiteral(u"トレードの要請"));
    question.setIcon(QMessageBox::Question);
    question.setText(QStringLiteral(
        u"未登録パーティーのメンバーは仲間になりたそうにしています\n現在登録されている、"
        u"未登録・・・・・、未登録・・・・・と別れ、仲間に加えますか？"));
    // show() and not exec(), so that the test goes on while the box is open.
    question.show();
    QTest::qWait(300);
    QVERIFY(screen_test::SavePicture(&question, "dialog-yesno"));
    question.hide();
  }

  void HelpPagesOpenFromAnyFolder() {
    Hub hub;
    QString here = QDir::currentPath();
    // From another current folder a help path that was relative would not be found.
    QDir::setCurrent(QDir::tempPath());
    hub.find<QAction>("Contents1")->trigger();
    auto* browser = hub.form->findChild<QTextBrowser*>("HelpText");
    QVERIFY(browser);
    QVERIFY(browser->source().toLocalFile().endsWith("help/index.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral(u"目次")));
    // The same browser shows the second page, so the pointer found above stays in use.
    hub.find<QAction>("Tutorial1")->trigger();
    QVERIFY(browser->source().toLocalFile().endsWith("help/howto.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral(u"ゲームの流れ")));
    QDir::setCurrent(here);
  }

  void GameFolderMenuItemOpensTheGameFolder() {
    Hub hub;
    QAction* item = hub.find<QAction>("OpenGameFolder1");
    QCOMPARE(item->text(), QStringLiteral(u"ゲームフォルダを開く(&F)"));
    // The command must hang in its menu; an action that merely exists would be out of the player's
    // reach.
    QVERIFY(hub.find<QMenu>("KB1")->actions().contains(item));
    QVERIFY(item->isEnabled());
    UrlCatcher catcher;
    // Sends file URLs to the catcher, so no file manager is opened during the test.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    item->trigger();
    // Taken back before the comparison, which may return early: otherwise a failure would leave
    // the handler pointing at a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls,
             QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(hub.folder.dir()))});
  }

  void HelpSaysWhereTheGameFolderIs() {
    Hub hub;
    hub.find<QAction>("Contents1")->trigger();
    auto* browser = hub.form->findChild<QTextBrowser*>("HelpText");
    QVERIFY(browser);
    // The page is reached by its link from the contents, as a player reaches it.
    QVERIFY(browser->toHtml().contains("folder.html"));
    // Resolved against the page on show, as a click on the link would be.
    browser->setSource(browser->source().resolved(QUrl("folder.html")));
    QVERIFY(browser->source().toLocalFile().endsWith("help/folder.html"));
    QString text = browser->toPlainText();
    QVERIFY2(text.contains(QString::fromStdString(hub.folder.dir())), qPrintable(text));
    // The page on disk holds a mark where the folder goes. The path must have taken its place,
    // with no mark left over.
    QVERIFY(!text.contains(QLatin1String(kGameFolderMark)));
    QVERIFY(text.contains(QStringLiteral(u"ゲームフォルダを開く")));
  }

  void AnInstalledGameTakesWhatItShipsFromBesideTheExecutable() {
    // The player's files in a per-user folder, the shipped ones only in the installed folder.
    GameFolder installed;
    // Holds a roster and a party file and nothing that ships with the game, so pictures and help
    // can come just from the other folder.
    QTemporaryDir user;
    // The folder is used as a prefix for file names and therefore needs its closing slash.
    const std::string user_dir = user.path().toStdString() + "/";
    torvo::GameState roster;
    roster.program_dir = user_dir;
    torvo::InitGameState(roster);
    QFile file(user.filePath("FDATA.DAT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(torvo::RosterBytes(roster)));
    // Closing writes the buffered bytes out before the game reads the file.
    file.close();
    // The name must be set first, because WritePartyFile takes it from the state.
    torvo::SetField(roster.party_file_name, "RIVAL.PFD");
    QCOMPARE(torvo::WritePartyFile(roster), 0);

    // The first folder is the player's, the second the one with the shipped files; exchanged, the
    // game would look for its roster beside the executable.
    std::unique_ptr<GameApp> game = BuildGame(user_dir, installed.dir());
    QCOMPARE(game->state.program_dir, user_dir);
    QVERIFY(!game->hub->findChild<QLabel*>("Image1")->pixmap().isNull());
    QVERIFY(!game->version->findChild<QLabel*>("Image1")->pixmap().isNull());
    QVERIFY(!game->figt->findChild<QLabel*>("Image1")->pixmap().isNull());
    game->hub->findChild<QAction*>("Contents1")->trigger();
    auto* browser = game->hub->findChild<QTextBrowser*>("HelpText");
    QCOMPARE(browser->source().toLocalFile(), installed.path("help/index.html"));
    // Of the two folders the help has to name the player's, although the page itself comes from
    // the other.
    browser->setSource(browser->source().resolved(QUrl("folder.html")));
    QVERIFY(browser->toPlainText().contains(QString::fromStdString(user_dir)));
    // Nothing of the player's lands beside the executable.
    QVERIFY(!QFile::exists(installed.path("FDATA.DAT")));
  }

  void HelpClassTableFollowsTheClassRule() {
    Hub hub;
    hub.find<QAction>("Contents1")->trigger();
    auto* browser = hub.form->findChild<QTextBrowser*>("HelpText");
    browser->setSource(browser->source().resolved(QUrl("classes.html")));
    QList<QList<QStringList>> tables = Tables(browser);
    // Needed before the indexing below, which does not check its range.
    QVERIFY(tables.size() >= 2);
    const QList<QStringList>& classes = tables[0];
    // One heading row and one for each of the 16 class codes.
    QCOMPARE(classes.size(), 17);
    QCOMPARE(classes[0][2], QStringLiteral(u"攻撃力４１以上"));
    QCOMPARE(classes[0][5], QStringLiteral(u"知力＋魔法力７１以上"));
    for (int code = 0; code < 16; ++code) {
      // The heading shifts each code down by one row. Code 10 is 8 + 2, so row 11 has its marks in
      // columns 2 and 4 and dashes in columns 3 and 5.
      const QStringList& row = classes[code + 1];
      // The name comes from the game's own function, so the help fails here if it falls behind the
      // rule.
      QCOMPARE(row[1], FromSjis(torvo::ClassName(code)));
      // Columns: at above 40 (8), df above 30 (4), dx above 30 (2), in + mp above 70 (1).
      for (int bit = 0; bit < 4; ++bit)
        QCOMPARE(row[2 + bit], (code & (8 >> bit)) ? QStringLiteral(u"○") : QStringLiteral(u"－"));
    }
    const QList<QStringList>& matchups = tables[1];
    const QStringList expected[] = {
        {u"僧侶"_qs, u"幻術師"_qs, u"１０～３９"_qs, u"０"_qs, u"１～３"_qs},
        {u"くのいち"_qs, u"侍・武闘家・仙人"_qs, u"１０～３９"_qs, u"０"_qs, u"１～３"_qs},
        {u"魔導騎士"_qs, u"黒魔導師・武闘家"_qs, u"１０～３９"_qs, u"０"_qs, u"１～２"_qs},
        {u"騎士"_qs, u"黒魔導師・幻術師"_qs, u"１０～３９"_qs, u"０"_qs, u"１～３"_qs}};
    // A heading and four pairings; a fifth pairing added to the help has to be added to the
    // expected rows too.
    QCOMPARE(matchups.size(), 5);
    for (int i = 0; i < 4; ++i) QCOMPARE(matchups[i + 1], expected[i]);
  }

  void HelpPagesHaveTheirHeadersOnTopAndEveryUnderscoreShows() {
    Hub hub;
    hub.find<QAction>("Contents1")->trigger();
    auto* window = hub.form->findChild<QDialog*>("HelpBrowser");
    auto* browser = hub.form->findChild<QTextBrowser*>("HelpText");
    // A fixed size makes the pages break their lines alike on each run.
    window->resize(760, 640);
    for (const char* page :
         {"index", "howto", "before", "classes", "trade", "certificate", "screens", "folder"}) {
      // Each page is resolved against the one before it, which works as long as the pages share
      // one folder.
      browser->setSource(browser->source().resolved(QUrl(QString("%1.html").arg(page))));
      QVERIFY2(browser->source().toLocalFile().endsWith(QString("help/%1.html").arg(page)), page);
      QVERIFY2(!browser->toPlainText().isEmpty(), page);
      for (QTextFrame* frame : browser->document()->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // Frames that are not tables have no heading to check.
        if (!table) continue;
        QVERIFY2(IsHeaderRow(table, 0), page);
        // The page's style sheet is in force: headers on their shaded ground, left-aligned over
        // their columns like the cells below them.
        QTextTableCell head = table->cellAt(0, 0);
        QCOMPARE(head.format().background().color(), QColor(0xe8, 0xe8, 0xf4));
        QVERIFY2(!(head.firstCursorPosition().blockFormat().alignment() & Qt::AlignHCenter), page);
        // A bold row further down would mean that a heading is not on top or that an ordinary row
        // is styled like one.
        for (int r = 1; r < table->rows(); ++r) QVERIFY2(!IsHeaderRow(table, r), page);
      }
      // In the game's Japanese faces the underscore lies so low that the line below hides it:
      // every underscore is set in the file-name face, whose underscore stands clear.
      for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one format, so a file name in its own face is a fragment
        // of its own and can be judged by its first font family.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextFragment fragment = it.fragment();
          if (!fragment.text().contains('_')) continue;
          QVERIFY2(fragment.charFormat().fontFamilies().toStringList().value(0) ==
                       QStringLiteral("Liberation Mono"),
                   qPrintable(QString("%1: %2").arg(page, fragment.text())));
        }
      }
      // Pictures are taken just when a folder for them is set; processEvents() lets the new page
      // be laid out and painted first.
      if (!screen_test::ScreenshotDir().isEmpty()) {
        QApplication::processEvents();
        QVERIFY(screen_test::SavePicture(window, QString("help-%1").arg(page)));
      }
    }
  }

  void MissingHelpPageSaysSo() {
    Hub hub;
    // The page is removed after the hub was built, so the loss has to be noticed when the page is
    // opened.
    QFile::remove(hub.folder.path("help/index.html"));
    QString text;
    // Armed beforehand, because the message box holds up trigger() until it is answered.
    screen_test::AnswerNextMessageBox(QMessageBox::Ok, &text);
    hub.find<QAction>("Contents1")->trigger();
    QVERIFY(text.contains(QStringLiteral(u"ヘルプのページが見つかりません")));
    QVERIFY(text.contains("help/index.html"));
  }

  void GameFontsHaveTwoColumnFullWidthCharacters() {
    // The font is asked for by its Japanese name, and the installed family must answer to it. Text
    // laid out in columns relies on the widths checked below.
    QFont fixed(QStringLiteral(u"ＭＳ ゴシック"));
    fixed.setPixelSize(16);
    QCOMPARE(QFontInfo(fixed).family(), QStringLiteral("IPAGothic"));
    QFontMetrics m(fixed);
    QCOMPARE(m.horizontalAdvance(QStringLiteral(u"あ")), 16);
    QCOMPARE(m.horizontalAdvance(QStringLiteral(" ")), 8);
    // Eleven full-width characters of 16 pixels are 176; twenty narrow letters of 8 are 160, and
    // 16 more make the same.
    QCOMPARE(m.horizontalAdvance(QStringLiteral(u"未登録・・・・・　戦士")),
             m.horizontalAdvance(QString(20, QChar('A'))) + 16);
    QFont proportional(QStringLiteral(u"ＭＳ Ｐゴシック"));
    QCOMPARE(QFontInfo(proportional).family(), QStringLiteral("IPAPGothic"));
  }

  void ExitClosesTheHub() {
    Hub hub;
    hub.form->show();
    hub.find<QAction>("Exit1")->trigger();
    QVERIFY(!hub.form->isVisible());
  }
  void StartUpShowsTheHubAsItWillBeThenMakesItsScreens() {
    // A complete folder, so that no message interrupts the start and the first picture is the
    // hub's.
    GameFolder folder;
    torvo::GameState saved;
    torvo::InitGameState(saved);
    folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(saved)));
    screen_test::WriteOpponentParty(folder);
    bool painted = false;
    std::unique_ptr<GameApp> game = StartGame(folder.dir(), [&] {
      painted = true;
      TFormMain* hub = nullptr;
      // The game object has not been returned yet when this runs, so the hub is looked for among
      // the application's windows.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<TFormMain*>(w)) hub = h;
      QVERIFY(hub && hub->isVisible());
      QVERIFY(!hub->findChild<TFormFigt*>());  // the screens come after the first picture
      // The first picture is the hub as it will be: every opener enabled, registration focused.
      for (const char* name : {"ButtonTouroku", "Button1", "Button2", "Button3", "Button4"})
        QVERIFY2(hub->findChild<QPushButton*>(name)->isEnabled(), name);
      QCOMPARE(hub->focusWidget(), hub->findChild<QPushButton*>("ButtonTouroku"));
    });
    // A callback that never ran would have checked nothing, so its having run is checked too.
    QVERIFY(painted);
    QVERIFY(game->ent && game->party && game->bgm && game->figt && game->skillup && game->chk &&
            game->addf && game->version);
    // Making the other screens after the first picture must not take the focus away.
    QCOMPARE(game->hub->focusWidget(), game->hub->findChild<QPushButton*>("ButtonTouroku"));
    for (const char* name : {"KT1", "KP1", "KK1", "KR1", "K1", "hon1", "KS1", "About1"})
      QVERIFY2(game->hub->findChild<QAction*>(name)->isEnabled(), name);
  }

  void StartUpWithoutPartyFileSaysSoBeforeTheHubShows() {
    GameFolder folder;
    torvo::GameState saved;
    torvo::InitGameState(saved);
    folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(saved)));
    QString text;
    bool hub_visible_then = true;
    screen_test::WhenReady(
        "a message box at the start",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          text = box->text();
          hub_visible_then = false;
          for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormMain*>(w) && w->isVisible()) hub_visible_then = true;
          box->button(QMessageBox::Ok)->click();
        });
    std::unique_ptr<GameApp> game = StartGame(folder.dir());
    QCOMPARE(text, QStringLiteral(u"パーティファイル[*.PFD]が見つかりません"));
    QVERIFY(!hub_visible_then);
    QVERIFY(game->hub->isVisible());
    QVERIFY(game->figt);
  }

  void DroppedPartyFilesAreCopiedAndListedInTheArena() {
    struct NoMusic : torvo::MusicSwitch {
      void PlayMusic(int) override {}
    } music;
    Hub hub(true);
    TFormFigt arena(hub.state, hub.box, hub.clock, music, hub.form.get());
    HubScreens screens;
    screens.figt = &arena;
    hub.form->AttachScreens(screens);
    hub.box.shown.clear();
    auto* choice = arena.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(choice->count(), 0);

    QTemporaryDir outside;
    const QString sent = outside.filePath("Friend.pfd");
    screen_test::WritePartyFileTo(sent, QStringLiteral(u"友の団"));
    QFile notes(outside.filePath("NOTES.TXT"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    // A drag of nothing the game receives is not taken.
    QVERIFY(!screen_test::DropFiles(hub.form.get(), {notes.fileName()}));
    QVERIFY(hub.box.shown.empty());

    QVERIFY(screen_test::DropFiles(hub.form.get(), {sent}));
    QFile sent_file(sent);
    QVERIFY(sent_file.open(QIODevice::ReadOnly));
    QCOMPARE(hub.folder.Read("Friend.pfd"), sent_file.readAll());
    QCOMPARE(hub.box.shown.size(), size_t{1});
    QCOMPARE(hub.box.shown[0].text, QStringLiteral(u"ファイルを受け取りました\nFriend.pfd"));
    QCOMPARE(hub.box.shown[0].caption, QStringLiteral(u"ファイルの受け取り"));
    QCOMPARE(choice->count(), 1);
    QVERIFY(choice->itemText(0).startsWith(QStringLiteral(u"友の団")));
    QCOMPARE(FromField(hub.state.opponent_party_name), QStringLiteral(u"友の団"));

    // The same name again: asked, and "No" keeps the file the folder has.
    const QByteArray first = hub.folder.Read("Friend.pfd");
    screen_test::WritePartyFileTo(sent, QStringLiteral(u"新しい団"));
    hub.box.shown.clear();
    hub.box.answers = {false};
    QVERIFY(screen_test::DropFiles(hub.form.get(), {sent}));
    QCOMPARE(hub.box.shown.size(), size_t{1});
    QCOMPARE(hub.box.shown[0].text,
             QStringLiteral(u"「Friend.pfd」はもうあります。置き換えますか？"));
    QCOMPARE(hub.box.shown[0].icon, torvo::BoxIcon::kQuestion);
    QCOMPARE(hub.folder.Read("Friend.pfd"), first);
    QVERIFY(choice->itemText(0).startsWith(QStringLiteral(u"友の団")));
    // "Yes" replaces it, and the arena lists the new party.
    hub.box.shown.clear();
    hub.box.answers = {true};
    QVERIFY(screen_test::DropFiles(hub.form.get(), {sent}));
    QCOMPARE(hub.box.shown.size(), size_t{2});
    QVERIFY(hub.folder.Read("Friend.pfd") != first);
    QCOMPARE(choice->count(), 1);
    QVERIFY(choice->itemText(0).startsWith(QStringLiteral(u"新しい団")));
  }

  // A drop that received nothing says why and no more: a damaged party file its own message, the
  // files of other kinds by name; no "ファイルを受け取りました", no offer of the hill, the arena's
  // list as it was. Files of other kinds alone (opened with the game) are named the same way;
  // nothing at all says nothing.
  void ADropThatReceivedNothingSaysOnlyWhy() {
    struct NoMusic : torvo::MusicSwitch {
      void PlayMusic(int) override {}
    } music;
    Hub hub(true);
    TFormFigt arena(hub.state, hub.box, hub.clock, music, hub.form.get());
    HubScreens screens;
    screens.figt = &arena;
    screens.make_league = [] { return nullptr; };  // asked for only after a Yes
    hub.form->AttachScreens(screens);
    hub.box.shown.clear();
    auto* choice = arena.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(choice->count(), 0);

    QTemporaryDir outside;
    const QString notes = outside.filePath("NOTES.TXT"), broken = outside.filePath("Broken.PFD");
    for (const QString& path : {notes, broken}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a party file");
    }
    const QString others =
        u"パーティファイル（*.PFD）、添付ファイル（*.Q7S）、対戦記録（*.TVR）、誓約（*.PLG）と挑戦状（*.CHL）のほかは受け取りません"_qs;
    auto texts = [&hub] {
      QStringList shown;
      for (const auto& b : hub.box.shown) shown << b.text;
      hub.box.shown.clear();
      return shown;
    };

    QVERIFY(screen_test::DropFiles(hub.form.get(), {notes, broken}));
    QCOMPARE(texts(), (QStringList{u"「Broken.PFD」は壊れています\n受け取りませんでした"_qs,
                                   others + u"\nNOTES.TXT"_qs}));
    QCOMPARE(choice->count(), 0);
    QVERIFY(!QFile::exists(hub.folder.path("Broken.PFD")));

    hub.form->ReceiveOpenedFiles({QFile::encodeName(notes).toStdString()});
    QCOMPARE(texts(), (QStringList{others + u"\nNOTES.TXT"_qs}));
    hub.form->ReceiveOpenedFiles({});
    QCOMPARE(texts(), QStringList{});
    QVERIFY(!QFile::exists(hub.folder.path("NOTES.TXT")));
  }
};

TORVO_SCREEN_TEST_MAIN(HubTest)
#include "hub_test.moc"
