// Qt's own texts (file dialogs, Yes/No buttons) in Japanese.
#pragma once

// Loads Qt's Japanese translations (qtbase_ja.qm) from Qt's translations folder and installs
// them in the running application; call once the QApplication exists. Returns false when they
// are not installed, in which case Qt's texts stay in English.
bool InstallJapaneseQtTexts();
