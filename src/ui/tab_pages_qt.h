// Tab pages made apart from their window's form: each page a widget of its own with a form of its
// own, added to the window's tab widget as a page of the window's form would be.
#pragma once

class QTabWidget;
class QWidget;

// Adds page, made in tabs' window just before (its controls last in the window's focus chain), as
// the last tab of tabs, titled with the page's window title (its form's). Tab then visits the
// page's controls after those of the pages before it and before the window's own controls that
// follow the tab widget, as it does on a page drawn in the window's form.
void AddTabPage(QTabWidget* tabs, QWidget* page);
