#include "ui/tab_pages_qt.h"

#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// The controls of window that Tab may stop at and that follow every such control of tabs but
// page in its focus chain: the window's own controls after the tab widget (a compound control
// once, not its parts).
std::vector<QWidget*> FocusAfterTabs(QWidget* window, const QTabWidget* tabs, const QWidget* page) {
  std::vector<QWidget*> after;
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
    if (w->focusPolicy() == Qt::NoFocus || page->isAncestorOf(w)) continue;
    if (w == tabs || tabs->isAncestorOf(w)) {
      after.clear();
      continue;
    }
    if (std::none_of(after.begin(), after.end(),
                     [w](const QWidget* control) { return control->isAncestorOf(w); }))
      after.push_back(w);
  }
  return after;
}

}  // namespace

void AddTabPage(QTabWidget* tabs, QWidget* page) {
  tabs->addTab(page, page->windowTitle());
  // A widget made in a window joins the end of its focus chain, behind the window's controls that
  // follow the tab widget: those go back behind the page's last control.
  QWidget* window = tabs->window();
  QWidget* last = window->previousInFocusChain();
  while (last != window && !(page->isAncestorOf(last) && last->focusPolicy() != Qt::NoFocus))
    last = last->previousInFocusChain();
  if (last == window) return;
  for (QWidget* control : FocusAfterTabs(window, tabs, page)) {
    QWidget::setTabOrder(last, control);
    last = control;
  }
}
