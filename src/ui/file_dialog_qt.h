// The game's file dialogs: every one of them is made by MakeFileDialog.
#pragma once

#include <QString>
#include <string>

class QFileDialog;
class QWidget;

enum class FileDialogUse {
  kOpen,  // takes one existing file
  kSave,  // takes a name, and gives one typed without extension the default suffix
};

// A file dialog of the game, made once by its screen and shown again each time: Qt's own dialog
// (the same on every desktop, in the game's Japanese texts) named object_name, with the caption,
// starting in folder (a path on disk), offering filters ("名前(*.CSV);;全てのファイル(*.*)"), whose
// patterns match names in either letter case ("*.CSV" shows "roster.csv"). Its detail view shows
// whole columns: size, type and date as wide as their contents, the name column taking the rest
// and never narrower than the longest name; for a long name the dialog grows as far as its screen
// allows, and beyond that the view scrolls.
QFileDialog* MakeFileDialog(QWidget* parent, const QString& object_name, const QString& caption,
                            const std::string& folder, const QString& filters, FileDialogUse use,
                            const QString& default_suffix = QString());
