/*
 * Adds the shared keyboard behaviour from outside the widgets, through event filters and a proxy
 * style. The Enter and F1 filters sit on the application and see a key before the widget it is
 * meant for; the ability row filters sit on their own gauges. A filter returns true to end the
 * delivery of a key it answers, and false to let the event go on.
 */
#include "ui/keyboard_habits_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include "ui/help_browser_qt.h"

namespace {

// The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Shift or Alt
// held the key does not count.
bool IsEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterPressesButtons : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (!IsEnter(static_cast<QKeyEvent*>(event))) return false;
    button->click();
    // Ends the key here: passed on, it could reach the dialog and press its default button as
    // well. The button is not touched after click, since a slot may have deleted it.
    return true;
  }
};

class VisibleFocusStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The base style draws first, so that the frame lies on top of the finished control.
    QProxyStyle::drawControl(element, option, painter, widget);
    switch (element) {
      case CE_PushButton:
      case CE_RadioButton:
      case CE_CheckBox:
      case CE_ProgressBar:
        DrawFocus(option, painter, widget);
        break;
      default:
        break;
    }
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ComboBox) DrawFocus(option, painter, widget);
  }

 private:
  static void DrawFocus(const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    // The style option and the widget must both report the focus; drawing without a widget gets no
    // frame.
    if (!(option->state & State_HasFocus) || !widget || !widget->hasFocus()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    // A 2-pixel pen spreads one pixel to each side of its line, so the rectangle is drawn in by 1:
    // on a control 100 wide the line runs from 1 to 99 and the stroke fills 0 to 100, with nothing
    // cut off.
    painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

// A child of owner, so it is deleted with it, and Qt then drops it from the application's filters.
class HelpKey : public QObject {
 public:
  HelpKey(QWidget* owner, torvo::GameFolders folders)
      : QObject(owner), owner_(owner), folders_(std::move(folders)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The key also passes through objects that are not widgets, such as the native window; those
    // are skipped, which makes the cast below valid.
    if (key->key() != Qt::Key_F1 || !watched->isWidgetType()) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // The help window shows its own page; windows of another game are theirs to answer.
    if (window->objectName() == QLatin1String("HelpBrowser") || !Owns(window)) return false;
    const HelpPage page = HelpPageOf(window);
    ShowHelpPage(window, torvo::ShippedFilePath(folders_, page.page), folders_.game_dir,
                 page.anchor);
    // F1 counts as answered even when the page is missing, as ShowHelpPage has then already told
    // the player.
    return true;
  }

 private:
  // The climb goes from a dialog to the widget it was opened from, so a dialog opened by another
  // dialog of owner is still found to be owner's; owner itself matches at the first step.
  bool Owns(const QWidget* window) const {
    for (const QWidget* w = window; w; w = w->parentWidget())
      if (w == owner_) return true;
    return false;
  }

  QWidget* owner_;
  torvo::GameFolders folders_;
};

// One filter for each row, owned by its gauge. It holds plain pointers to the two buttons, which
// must live as long as the gauge can receive keys.
class AbilityRowKeys : public QObject {
 public:
  AbilityRowKeys(QProgressBar* gauge, QAbstractButton* lower, QAbstractButton* raise)
      : QObject(gauge), lower_(lower), raise_(raise) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The gauges draw by their style sheets, which the focus style does not reach: a focused
    // gauge gets a thicker frame in the highlight colour instead.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      auto* gauge = static_cast<QProgressBar*>(watched);
      if (event->type() == QEvent::FocusIn) {
        // The sheet is taken anew at each FocusIn, so a style given between two focuses is kept.
        // The added rule stands last and so overrides an earlier border of equal weight.
        sheet_ = gauge->styleSheet();
        gauge->setStyleSheet(
            sheet_ + QStringLiteral(" QProgressBar { border: 2px solid palette(highlight); }"));
      } else {
        gauge->setStyleSheet(sheet_);
      }
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QAbstractButton* button = nullptr;
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Minus) button = lower_;
    if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Plus) button = raise_;
    if (!button) return false;
    if (button->isEnabled()) button->click();
    // The key is used up even when the button is disabled, so that it does not travel on to the
    // parent widgets.
    return true;
  }

 private:
  QAbstractButton* lower_;
  QAbstractButton* raise_;
  QString sheet_;
};

}  // namespace

void PressFocusedButtonsWithEnter() {
  QCoreApplication* app = QCoreApplication::instance();
  // Looked up by object name, because the filter class has no Q_OBJECT to search by; a second call
  // ends here.
  if (app->findChild<QObject*>("EnterPressesButtons", Qt::FindDirectChildrenOnly)) return;
  auto* filter = new EnterPressesButtons(app);
  filter->setObjectName("EnterPressesButtons");
  app->installEventFilter(filter);
}

void MakeFocusClearlyVisible() {
  if (dynamic_cast<VisibleFocusStyle*>(QApplication::style())) return;
  // The proxy gets a fresh base style made from the current style's name, not the current object,
  // which setStyle may delete. The application takes ownership of the proxy.
  QApplication::setStyle(new VisibleFocusStyle(QApplication::style()->name()));
}

void OpenHelpWithF1(QWidget* owner, torvo::GameFolders folders) {
  QCoreApplication::instance()->installEventFilter(new HelpKey(owner, std::move(folders)));
}

void AddAbilityRowKeys(const std::array<QProgressBar*, 6>& gauges,
                       const std::array<QAbstractButton*, 6>& lower,
                       const std::array<QAbstractButton*, 6>& raise) {
  for (std::size_t k = 0; k < gauges.size(); ++k) {
    // A progress bar takes no focus by default, and without it the filter would see no keys.
    gauges[k]->setFocusPolicy(Qt::StrongFocus);
    gauges[k]->installEventFilter(new AbilityRowKeys(gauges[k], lower[k], raise[k]));
  }
}
