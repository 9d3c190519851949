/*
 * Resizes one widget with its window and shifts its neighbours to make room. An event filter
 * records the designed geometry once and works out each later layout from that record, so repeated
 * resizing does not add up errors.
 */
#include "ui/growing_window_qt.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// A child of the container, which therefore deletes it. The designed size is read from the
// window's minimum size, so that must be set before construction.
class GrowingWindow : public QObject {
 public:
  // The window's designed size is its minimum size.
  GrowingWindow(QWidget* window, QWidget* container, QWidget* grower,
                std::initializer_list<QWidget*> widen = {})
      : QObject(container),
        window_(window),
        grower_(grower),
        designed_(window->minimumSize()),
        grower_at_(grower->geometry()) {
    for (QObject* child : container->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w == grower || w->isWindow()) continue;
      const QRect g = w->geometry();
      // A follower moves right only if it shares some height with the grower and lies past its
      // right edge, and moves down only if it shares some width and lies beneath it. Anything else
      // stays put unless listed in widen.
      const bool beside = g.top() < grower_at_.bottom() && g.bottom() > grower_at_.top();
      const bool under = g.left() < grower_at_.right() && g.right() > grower_at_.left();
      const bool right = beside && g.left() > grower_at_.right();
      const bool below = under && g.top() > grower_at_.bottom();
      const bool widens = std::find(widen.begin(), widen.end(), w) != widen.end();
      if (right || below || widens) followers_.push_back({w, g, right, below, widens});
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) {
      const QSize grown = window_->size() - designed_;
      // Never negative, so nothing shrinks below its designed place. A 400x300 window resized to
      // 500x350 gives dw = 100 and dh = 50.
      const int dw = std::max(0, grown.width()), dh = std::max(0, grown.height());
      grower_->setGeometry(grower_at_.adjusted(0, 0, dw, dh));
      for (const Follower& f : followers_) {
        const QRect at = f.at.translated(f.right ? dw : 0, f.below ? dh : 0);
        if (f.widens)
          f.widget->setGeometry(at.adjusted(0, 0, dw, 0));
        else
          f.widget->move(at.topLeft());
      }
    }
    // The window still handles its own resize event.
    return false;
  }

 private:
  struct Follower {
    QWidget* widget;
    QRect at;
    bool right, below, widens;
  };
  QWidget* window_;
  QWidget* grower_;
  QSize designed_;
  QRect grower_at_;
  std::vector<Follower> followers_;
};

}  // namespace

void GrowWithWindow(QWidget* window, QWidget* grower) {
  // Comes first because the filter takes this minimum as the designed size.
  window->setMinimumSize(window->size());
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  window->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  window->installEventFilter(new GrowingWindow(window, window, grower));
}

void GrowInsideWithWindow(QWidget* window, QWidget* container, QWidget* grower,
                          std::initializer_list<QWidget*> widen) {
  window->installEventFilter(new GrowingWindow(window, container, grower, widen));
}
