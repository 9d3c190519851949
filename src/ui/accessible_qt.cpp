/*
 * Gives Qt an accessible interface for the game's gauges and decorative widgets. The free
 * functions at the end leave dynamic properties on a widget; GameKinds reads them when Qt first
 * asks for that widget's interface and picks the class, and the interface then reads the shown
 * value from the same properties. Qt keeps an interface once made, so the marks that decide the
 * kind have to be set before that first request.
 */
#include "ui/accessible_qt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

#include "registry/abilities.h"

namespace {

// Keys of the dynamic properties. One never set reads as an invalid QVariant, which tells "no
// value yet" from a shown 0.
constexpr char kShownValue[] = "torvo_shown_value";
constexpr char kDecorative[] = "torvo_decorative";
constexpr char kLower[] = "torvo_lower";
// Besides holding the button, the mere presence of this property marks a gauge as adjustable.
constexpr char kRaise[] = "torvo_raise";
constexpr char kMost[] = "torvo_most";

// A gauge: a progress bar read only, without the value interface (through which a bridge would
// offer to raise and lower it) and with the value it shows as its value text and description.
class GaugeAccessible : public QAccessibleWidget {
 public:
  explicit GaugeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ProgressBar) {}
  QString text(QAccessible::Text t) const override {
    const QVariant shown = widget()->property(kShownValue);
    if (t == QAccessible::Value) return shown.isValid() ? shown.toString() : QString();
    // A description the screen set itself wins; the shown value only fills an empty one.
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
      return shown.isValid() ? shown.toString() : QString();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.focusable = false;
    return s;
  }
  QStringList actionNames() const override { return {}; }
};

// A gauge set by its row's buttons: a slider whose value is the shown value.
class AdjustableGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AdjustableGaugeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Slider) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters because the result travels as void*: it has to point at the value
    // interface's part of this object, not at its start.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Shown());
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return Shown(); }
  QVariant minimumValue() const override { return 0; }
  QVariant maximumValue() const override { return widget()->property(kMost).toInt(); }
  QVariant minimumStepSize() const override { return 1; }
  // Presses the row's buttons toward value until it is reached or passed (a press moves as many
  // points as the rules move), or a press changes nothing (a limit, nothing left to take).
  void setCurrentValue(const QVariant& value) override {
    const int wanted = value.toInt();
    // The direction is fixed once, so a step that overshoots is not taken back: from 10 toward 15
    // with presses worth 2, the value goes 12, 14, 16 and stops.
    const bool up = wanted > Shown();
    // The guard bounds the presses at kAbilityMax + 1, even if the shown value keeps moving
    // without reaching the goal.
    for (int guard = 0; guard <= torvo::kAbilityMax && Shown() != wanted; ++guard) {
      // click() runs directly connected slots before it returns, so a press counts as effective
      // only if its handler has already passed the new value to ShowGauge.
      const int before = Shown();
      if (!Press(up ? kRaise : kLower) || Shown() == before) break;
      if (up ? Shown() >= wanted : Shown() <= wanted) break;
    }
  }
  QStringList actionNames() const override {
    return {increaseAction(), decreaseAction(), setFocusAction()};
  }
  void doAction(const QString& name) override {
    if (name == increaseAction())
      Press(kRaise);
    else if (name == decreaseAction())
      Press(kLower);
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  int Shown() const { return widget()->property(kShownValue).toInt(); }
  bool Press(const char* which) const {
    // An unset property gives a null pointer here, which counts as a press that did nothing, like
    // a disabled button.
    auto* button = qobject_cast<QAbstractButton*>(widget()->property(which).value<QObject*>());
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

// Left out: a reader skips what is not visible.
class DecorativeAccessible : public QAccessibleWidget {
 public:
  explicit DecorativeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    return s;
  }
  QString text(QAccessible::Text) const override { return {}; }
  QStringList actionNames() const override { return {}; }
  // Reporting no children also keeps widgets placed inside the decorative one out of the reader's
  // walk.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

// Factory called by Qt; null means "not ours" and leaves the object to Qt's other factories. The
// decorative mark is tested first, so a progress bar carrying it is left out too instead of
// becoming a gauge.
QAccessibleInterface* GameKinds(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (widget->property(kDecorative).toBool()) return new DecorativeAccessible(widget);
  if (qobject_cast<QProgressBar*>(widget))
    return widget->property(kRaise).isValid()
               ? static_cast<QAccessibleInterface*>(new AdjustableGaugeAccessible(widget))
               : new GaugeAccessible(widget);
  return nullptr;
}

void Tell(QWidget* widget, QAccessible::Event what) {
  QAccessibleEvent event(widget, what);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallAccessibleKinds() {
  // The initialiser of a local static runs on the first call only; the comma supplies a value to
  // store, since installFactory returns none.
  static const bool installed = (QAccessible::installFactory(&GameKinds), true);
  (void)installed;
}

void ShowGauge(QProgressBar* gauge, int percent, int shown_value) {
  // QProgressBar ignores a value outside its range and would keep the old length; clamped, 120 on
  // a bar of 0 to 100 fills it.
  gauge->setValue(std::clamp(percent, gauge->minimum(), gauge->maximum()));
  // The validity test lets a first value of 0 through, since an unset property also converts to 0.
  // The bar is set before this return because percent may change while the shown value does not.
  if (gauge->property(kShownValue).toInt() == shown_value && gauge->property(kShownValue).isValid())
    return;
  gauge->setProperty(kShownValue, shown_value);
  // The event matches where the value is offered: the slider has a value interface, while the
  // read-only gauge carries it in its description.
  if (gauge->property(kRaise).isValid()) {
    QAccessibleValueChangeEvent event(gauge, shown_value);
    QAccessible::updateAccessibility(&event);
  } else {
    Tell(gauge, QAccessible::DescriptionChanged);
  }
}

// Only pointers are stored, so both buttons have to live as long as the gauge can be pressed
// through a reader.
void MakeAdjustableGauge(QProgressBar* gauge, QAbstractButton* lower, QAbstractButton* raise,
                         int most) {
  gauge->setProperty(kLower, QVariant::fromValue<QObject*>(lower));
  gauge->setProperty(kRaise, QVariant::fromValue<QObject*>(raise));
  gauge->setProperty(kMost, most);
}

void MarkDecorative(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) w->setProperty(kDecorative, true);
}

void DescribePicture(QWidget* picture, const QString& words) {
  // Setting the same words again would still send a change event, and the reader could repeat
  // them.
  if (picture->accessibleDescription() == words) return;
  picture->setAccessibleDescription(words);  // Qt tells a reader of the change itself
}
