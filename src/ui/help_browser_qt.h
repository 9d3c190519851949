// The game's help: HTML pages in the game folder's help/ folder, shown in a browser window.
#pragma once

#include <QString>
#include <string>

class QWidget;

inline constexpr const char* kHelpIndexPage = "help/index.html";      // "目次"
inline constexpr const char* kHelpHowToPage = "help/howto.html";      // "使い方"
inline constexpr const char* kHelpScreensPage = "help/screens.html";  // "画面の一覧"

// Where a help page says the game folder is.
inline constexpr const char* kGameFolderMark = "%GAME_FOLDER%";

// Shows the page (a path on disk) in the hub's help window (made on first use, then reused); every
// kGameFolderMark on a page reads as game_dir. A missing page gives a stop message naming it.
// Returns false when the page was missing. A non-empty anchor scrolls to that place of the page.
bool ShowHelpPage(QWidget* owner, const std::string& page_path, const std::string& game_dir,
                  const QString& anchor = QString());

// The part of the help that speaks of a window: a shipped page and a place on it.
struct HelpPage {
  std::string page;  // under the game folder, as kHelpHowToPage
  QString anchor;    // a place on the page; empty for its top
};
// Declares the page that F1 opens while window is in front: each screen declares its own, once,
// as it is made.
void SetHelpPage(QWidget* window, const char* page, const char* anchor = "");
// The page window declared; the help's index for one that declared none (Qt's own dialogs).
HelpPage HelpPageOf(const QWidget* window);
