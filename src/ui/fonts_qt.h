// The game's font names ("ＭＳ ゴシック", "ＭＳ Ｐゴシック") mapped to the IPA Gothic faces, whose
// full-width characters are exactly two half-width columns wide.
#pragma once

#include <string>

// Loads the game folder's fontconfig aliases; call before the QApplication is made.
void LoadFontAliases(const std::string& game_dir);
// Qt's own substitutions for the same names; call once the QApplication exists.
void InstallFontSubstitutions();
