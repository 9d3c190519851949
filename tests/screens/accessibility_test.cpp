// What a screen reader hears on every screen the hub opens, read through Qt's accessible
// interfaces as the platform's bridge reads them: every control named, no two alike on a screen,
// gauges that say their points and offer nothing to a gauge nobody sets, the arena's board in
// words.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QtTest>
#include <map>
#include <set>

#include "arena/arena_screen.h"
#include "registry/registry_screen.h"
#include "screens/every_screen.h"
#include "screens/screen_test_support.h"

namespace {

// Roles a reader says by name: what a player presses, types into, chooses from or reads.
bool Named(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ProgressBar:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Graphic:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
      return true;
    default:
      return false;
  }
}

// The name a reader says. On Linux a drop-down's accessible name is its current entry: the label
// tied to it (its buddy) names it.
QString SpokenName(QAccessibleInterface* a) {
  if (a->role() == QAccessible::ComboBox) {
    for (const auto& [label, relation] : a->relations())
      if (label && (relation & QAccessible::Label)) return label->text(QAccessible::Name);
    return QString();
  }
  return a->text(QAccessible::Name);
}

// What a reader can reach of one screen: its visible controls, each with its name.
struct Reachable {
  std::map<QObject*, QString> named;  // the control and its name ("" when it has none)
  std::map<QObject*, QString> what;   // how a failure names it: objectName and class
  std::vector<QAccessibleInterface*> gauges;
};

void Walk(QAccessibleInterface* a, Reachable& r, int depth = 0) {
  if (!a || depth > 40 || a->state().invisible) return;
  const QAccessible::Role role = a->role();
  if (role == QAccessible::ScrollBar) return;
  QObject* o = a->object();
  if (Named(role)) {
    // Items of a list or a page tab have no object of their own: keyed by their interface.
    QObject* key = o ? o : reinterpret_cast<QObject*>(a);
    r.named[key] = SpokenName(a);
    r.what[key] = o ? o->objectName() + ":" + o->metaObject()->className()
                    : QStringLiteral("item ") + a->text(QAccessible::Name);
    if (qobject_cast<QProgressBar*>(o)) r.gauges.push_back(a);
  }
  // A list's, a table's or a drop-down's rows are its contents, not controls of the screen.
  if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
      role == QAccessible::ComboBox)
    return;
  for (int i = 0; i < a->childCount(); ++i) Walk(a->child(i), r, depth + 1);
}

// Every tab of every tab widget in turn, so that controls on pages not in front are reached too.
Reachable ReachableOn(QWidget* screen) {
  Reachable r;
  Walk(QAccessible::queryAccessibleInterface(screen), r);
  for (QTabWidget* tabs : screen->findChildren<QTabWidget*>()) {
    const int was = tabs->currentIndex();
    for (int t = 0; t < tabs->count(); ++t) {
      tabs->setCurrentIndex(t);
      Walk(QAccessible::queryAccessibleInterface(screen), r);
    }
    tabs->setCurrentIndex(was);
  }
  return r;
}

// The problems a reader would meet on the screen, one line each.
QStringList Problems(const QString& screen, const Reachable& r) {
  QStringList problems;
  std::map<QString, QStringList> by_name;
  for (const auto& [key, name] : r.named) {
    if (name.trimmed().isEmpty())
      problems << screen + ": " + r.what.at(key) + " has no name";
    else
      by_name[name] << r.what.at(key);
  }
  for (const auto& [name, holders] : by_name)
    if (holders.size() > 1) problems << screen + ": \"" + name + "\" names " + holders.join(", ");
  for (QAccessibleInterface* g : r.gauges) {
    const QString what = r.what.at(g->object());
    const bool set_by_player = g->valueInterface() != nullptr;
    // A gauge nobody sets: no value to raise or lower and no action; its value is its points.
    if (!set_by_player) {
      if (auto* actions = g->actionInterface(); actions && !actions->actionNames().isEmpty())
        problems << screen + ": " + what + " offers " + actions->actionNames().join(",");
    }
    const QString value = g->text(QAccessible::Value);
    const auto* bar = qobject_cast<QProgressBar*>(g->object());
    if (value.contains('%') || value.contains(u'％'))
      problems << screen + ": " + what + " says " + value;
    if (set_by_player && g->valueInterface()->maximumValue().toInt() == 100 &&
        bar->maximum() == 100 && g->valueInterface()->currentValue().toInt() == bar->value() &&
        bar->value() != 0)
      problems << screen + ": " + what + " reads its percent " + value;
  }
  return problems;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Before: the hub's town picture, the registration's list and name field, seven controls of the
  // arena had no name; the six gauges were all "能力", the twelve arrows "≪" or "≫".
  void EveryControlOfEveryScreenHasANameOfItsOwn() {
    screen_test::HubGame g;
    QStringList problems = Problems("TFormMain", ReachableOn(g.game->hub.get()));
    for (const screen_test::Opened& o : screen_test::kEveryScreen) {
      bool seen = false;
      g.WhileOpen(o, [&](QWidget* screen) {
        seen = true;
        problems << Problems(o.screen, ReachableOn(screen));
        static_cast<QDialog*>(screen)->reject();
      });
      QVERIFY2(seen, o.screen);
    }
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
  }

  // Before: attack 40 read "25" of 100, the gauge's percent, and the arrows beside it "≪" and
  // "≫". Now the gauge is a slider of the points a reader raises and lowers as the arrows do.
  void AbilityGaugesSayTheirPointsAndTheReaderSetsThem() {
    screen_test::HubGame g;
    bool seen = false;
    g.WhileOpen(screen_test::kEveryScreen[0], [&](QWidget* screen) {
      seen = true;
      auto* bar = screen_test::Find<QProgressBar>(screen, "Gauge_at");
      auto* points = screen_test::Find<QLabel>(screen, "Label_st");
      QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(bar);
      QCOMPARE(gauge->role(), QAccessible::Slider);
      QCOMPARE(gauge->text(QAccessible::Name), u"攻撃力"_qs);
      QAccessibleValueInterface* value = gauge->valueInterface();
      QVERIFY(value);
      QCOMPARE(points->text(), u"40"_qs);
      QCOMPARE(value->currentValue().toInt(), 40);
      QCOMPARE(gauge->text(QAccessible::Value), u"40"_qs);
      QCOMPARE(value->maximumValue().toInt(), 160);
      QCOMPARE(bar->value(), 25);  // what it draws: a quarter of 160
      QCOMPARE(QAccessible::queryAccessibleInterface(
                   screen_test::Find<QPushButton>(screen, "Button_atd"))
                   ->text(QAccessible::Name),
               u"攻撃力を下げる"_qs);
      QCOMPARE(QAccessible::queryAccessibleInterface(
                   screen_test::Find<QPushButton>(screen, "Button1_mpu"))
                   ->text(QAccessible::Name),
               u"魔法力を上げる"_qs);

      // Raising and lowering through the reader press the row's arrows, which move a point from
      // or to each other ability; a value asked for is reached press by press, not passed by
      // more than a press, and the gauge always says what the row's number says.
      gauge->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
      QCOMPARE(points->text(), u"45"_qs);
      QCOMPARE(value->currentValue().toInt(), 45);
      gauge->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
      QCOMPARE(points->text(), u"40"_qs);
      value->setCurrentValue(30);
      QCOMPARE(points->text(), u"30"_qs);
      value->setCurrentValue(33);  // between two presses: one press, to 35
      QCOMPARE(points->text(), u"35"_qs);
      value->setCurrentValue(500);  // the arrows stop at the limit of 160
      QCOMPARE(points->text(), u"160"_qs);
      QCOMPARE(gauge->text(QAccessible::Value), u"160"_qs);
      static_cast<QDialog*>(screen)->reject();
    });
    QVERIFY(seen);
  }
};

TORVO_SCREEN_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
