// The keyboard on every screen of the game and the arena's replay view: Enter on a focused button,
// F1, a visible focus; Tab through the pages of the rooms with tabs.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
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

// The controls Tab (or Shift+Tab, key Qt::Key_Backtab) stops at from the focused one on, until it
// comes back to where it started or stays (a table with cells keeps Tab for them), each named by
// the control it belongs to.
QStringList TabStops(Qt::Key key) {
  QWidget* start = QApplication::focusWidget();
  QStringList stops;
  for (int press = 0; press < 20; ++press) {
    QWidget* before = QApplication::focusWidget();
    QTest::keyClick(before, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget* now = QApplication::focusWidget();
    if (now == start || now == before) break;
    while (now->objectName().isEmpty() || now->objectName().startsWith(QLatin1String("qt_")))
      now = now->parentWidget();
    stops << now->objectName();
  }
  return stops;
}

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
    screen_test::WhenReady(
        "the music screen in front",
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

  // The rooms' pages are widgets of their own, added to the tab widget after the window's own
  // controls are made: Tab still visits a page's controls in the order of its form, then the
  // controls under the tabs (disabled ones skipped), as on a page drawn in the window's form.
  void TabVisitsEachPageOfTheRoomsBeforeTheButtonsUnderIt() {
    const struct {
      const char* screen;
      const char* page;
      QStringList forward, backward;  // from the tab bar
    } cases[] = {
        {"TFormStrategy",
         "Tab_forecast",
         {"SpinBox_matches", "Button_forecast", "BitBtn1", "ComboBox_opponent"},
         {"ComboBox_opponent", "BitBtn1", "Button_forecast", "SpinBox_matches"}},
        {"TFormStrategy",
         "Tab_pairing",
         {"SpinBox_bouts", "Button_pairing", "Table_pairing"},
         {"ComboBox_opponent", "BitBtn1", "Table_pairing"}},
        {"TFormStrategy",
         "Tab_orders",
         {"SpinBox_order_matches", "Button_orders", "Table_orders"},
         {"ComboBox_opponent", "BitBtn1", "Table_orders"}},
        {"TFormStrategy",
         "Tab_odds",
         {"ComboBox_attacker", "ComboBox_defender", "SpinBox_actions", "Table_odds"},
         {"ComboBox_opponent", "BitBtn1", "Table_odds"}},
        {"TFormLeague",
         "Tab_league",
         {"SpinBox_matches", "Button_start", "Table_standings", "Table_matrix", "BitBtn1"},
         {"BitBtn1", "Table_matrix", "Table_standings", "Button_start", "SpinBox_matches"}},
        {"TFormLeague",
         "Tab_hill",
         {"Table_hill", "ComboBox_challenger", "Button_challenge", "BitBtn1"},
         {"BitBtn1", "Button_challenge", "ComboBox_challenger", "Table_hill"}},
    };
    Game g;
    // Seen inside the open room, checked once it is closed: a failure must not leave it open.
    QMap<QString, QStringList> stops;
    for (const Opened& o : kScreens) {
      if (o.screen != QLatin1String("TFormStrategy") && o.screen != QLatin1String("TFormLeague"))
        continue;
      g.WhileOpen(o, [&](QWidget* screen) {
        QApplication::setActiveWindow(screen);
        const bool active = QTest::qWaitForWindowActive(screen);
        auto* tabs = screen->findChild<QTabWidget*>("TabWidget_parts");
        for (const auto& c : cases) {
          if (!active || o.screen != QLatin1String(c.screen)) continue;
          tabs->setCurrentWidget(screen->findChild<QWidget*>(c.page));
          for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            tabs->tabBar()->setFocus();
            if (QTest::qWaitFor([&] { return tabs->tabBar()->hasFocus(); }))
              stops[QString::fromLatin1(c.page) + (key == Qt::Key_Tab ? "" : " back")] =
                  TabStops(key);
          }
        }
        static_cast<QDialog*>(screen)->reject();
      });
    }
    for (const auto& c : cases) {
      QCOMPARE(stops.value(QString::fromLatin1(c.page)), c.forward);
      QCOMPARE(stops.value(QString::fromLatin1(c.page) + " back"), c.backward);
    }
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
