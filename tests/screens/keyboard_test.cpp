// The keyboard on every screen of the game and the arena's replay view: Enter on a focused button,
// F1, a visible focus.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "screens/every_screen.h"
#include "screens/screen_test_support.h"
#include "ui/keyboard_habits_qt.h"

using screen_test::Opened;
using Game = screen_test::HubGame;

namespace {
const auto& kScreens = screen_test::kEveryScreen;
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
    screen_test::WhenReady("the music screen in front",
                           [&] { return QApplication::activeModalWidget() == g.game->bgm; },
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
    // Every screen the hub owns is in the table, the ones it makes when first opened too; a view
    // over another screen lives only while it is open.
    QSet<QString> owned, listed;
    for (auto* screen : g.game->hub->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
      if (screen->objectName() != QLatin1String("HelpBrowser"))
        owned << QString::fromLatin1(screen->metaObject()->className());
    for (const Opened& o : kScreens)
      if (!o.over) listed << QString::fromLatin1(o.screen);
    QCOMPARE(owned, listed);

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
