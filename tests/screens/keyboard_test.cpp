// The keyboard on every screen of the game: Enter on a focused button, F1, a visible focus.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBrowser>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "screens/screen_test_support.h"
#include "ui/keyboard_habits_qt.h"

namespace {

// A screen as the hub opens it, and the button that closes it.
struct Opened {
  const char* screen;  // class name
  const char* opener;  // hub button or menu item
  const char* back;
  const char* help_page;
  const char* help_anchor;
};

const Opened kScreens[] = {
    {"TFormEnt", "ButtonTouroku", "BitBtn3", "howto.html", "abilities"},
    {"TFormParty", "Button1", "BitBtn3", "howto.html", "flow"},
    {"TFormFigt", "Button2", "BitBtn1", "howto.html", "match"},
    {"TFormSkillup", "Button3", "BitBtn1", "howto.html", "training"},
    {"TFormBGM", "Button4", "BitBtn1", "howto.html", "bgm"},
    {"TFormChk", "hon1", "BitBtn1", "howto.html", "check"},
    {"TFormAddf", "KS1", "BitBtn2", "howto.html", "attach"},
    {"TFormVersion", "About1", "BitBtn2", "index.html", ""},
};

struct Game {
  screen_test::GameFolder folder;
  std::unique_ptr<GameApp> game;
  Game() {
    screen_test::WriteOpponentParty(folder);
    screen_test::AnswerNextMessageBox(QMessageBox::Ok);  // a fresh roster
    game = BuildGame(folder.dir());
    game->hub->show();
  }
  // Opens the screen from the hub and runs inside(screen) once it is the modal window in front.
  void WhileOpen(const Opened& o, const std::function<void(QWidget*)>& inside) {
    screen_test::WhenReady(
        [o] {
          QWidget* modal = QApplication::activeModalWidget();
          return modal && QLatin1String(modal->metaObject()->className()) == o.screen;
        },
        [inside] { inside(QApplication::activeModalWidget()); });
    if (auto* button = game->hub->findChild<QPushButton*>(o.opener))
      button->click();
    else
      game->hub->findChild<QAction*>(o.opener)->trigger();
  }
};

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Only a dialog's default button answered Enter; the buttons of most screens did not.
  void EnterPressesTheFocusedButtonOnEveryScreen() {
    Game g;
    QStringList not_pressed;
    for (const Opened& o : kScreens) {
      bool seen = false;
      g.WhileOpen(o, [&](QWidget* screen) {
        seen = true;
        auto* back = screen->findChild<QPushButton*>(o.back);
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Return);
        if (screen->isVisible()) {
          not_pressed << o.screen;
          static_cast<QDialog*>(screen)->reject();
        }
      });
      QVERIFY2(seen, o.screen);
    }
    QCOMPARE(not_pressed, QStringList());

    // The hub's own buttons too: Enter on 放送局へ opens the music screen.
    bool opened = false;
    screen_test::WhenReady([&] { return QApplication::activeModalWidget() == g.game->bgm; },
                           [&] {
                             opened = true;
                             g.game->bgm->reject();
                           });
    auto* music = g.game->hub->findChild<QPushButton*>("Button4");
    music->setFocus();
    QTest::keyClick(music, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(opened);
  }

  // F1 did nothing; now it opens the part of the help that speaks of the screen in front.
  void F1OpensTheHelpOfTheScreenInFront() {
    Game g;
    for (const Opened& o : kScreens) {
      QString shown;
      g.WhileOpen(o, [&](QWidget* screen) {
        QTest::keyClick(screen, Qt::Key_F1);
        if (auto* help = screen->findChild<QDialog*>("HelpBrowser")) {
          QUrl url = help->findChild<QTextBrowser*>("HelpText")->source();
          shown = url.fileName() + "#" + url.fragment();
          if (!help->isVisible()) shown += " hidden";
          help->close();
        }
        static_cast<QDialog*>(screen)->reject();
      });
      QCOMPARE(shown, QString::fromLatin1(o.help_page) + "#" + o.help_anchor);
    }
    QTest::keyClick(g.game->hub.get(), Qt::Key_F1);
    auto* help = g.game->hub->findChild<QDialog*>("HelpBrowser");
    QVERIFY(help);
    QCOMPARE(help->findChild<QTextBrowser*>("HelpText")->source().fileName(),
             QStringLiteral("index.html"));
    help->close();
  }

  // The focus of a button was a faint line: now a 2-pixel frame in the highlight colour.
  void FocusedButtonIsFramedInTheHighlightColour() {
    const QString previous = QApplication::style()->name();
    MakeFocusClearlyVisible();
    Game g;
    QWidget* hub = g.game->hub.get();
    QApplication::setActiveWindow(hub);
    QVERIFY(QTest::qWaitForWindowActive(hub));
    auto* focused = hub->findChild<QPushButton*>("Button4");
    auto* other = hub->findChild<QPushButton*>("Button3");
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    const QColor highlight = focused->palette().color(QPalette::Highlight);
    auto framed = [&](QPushButton* button) {
      const QImage image = button->grab().toImage();
      int n = 0;
      for (int x = 1; x < image.width() - 1; ++x)
        n += QColor(image.pixel(x, 1)) == highlight &&
             QColor(image.pixel(x, image.height() - 2)) == highlight;
      return n;
    };
    const int focused_run = framed(focused);
    const int other_run = framed(other);
    QVERIFY(screen_test::SavePicture(hub, "hub_focus"));
    QApplication::setStyle(QStyleFactory::create(previous));
    QVERIFY2(focused_run >= focused->width() - 6, qPrintable(QString::number(focused_run)));
    QCOMPARE(other_run, 0);
  }
};

TORVO_SCREEN_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
