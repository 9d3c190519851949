// The game's own (non-native) file dialogs.
#pragma once

class QFileDialog;

// Opens the dialog wide enough for its detail columns and fits the size, type and date columns to
// their contents each time a folder is shown, so that no date is cut off.
void ShowWholeColumns(QFileDialog* dialog);
