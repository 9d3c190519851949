/*
 * Registers replacements for the game's font names, first with fontconfig and then with Qt.
 */
#include "ui/fonts_qt.h"

#include <fontconfig/fontconfig.h>

#include <QFont>

void LoadFontAliases(const std::string& game_dir) {
  // The name is appended as it is, so game_dir must end with a slash.
  std::string path = game_dir + "fonts.conf";
  FcConfig* config = FcConfigGetCurrent();
  // FcFalse keeps a missing file from being reported.
  if (config) FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcFalse);
}

void InstallFontSubstitutions() {
  QFont::insertSubstitution(QStringLiteral(u"ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  QFont::insertSubstitution(QStringLiteral(u"ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
