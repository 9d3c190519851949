/*
 * Both directions go through UTF-8, the form in which QString's std::string conversions meet the
 * CP932 converters.
 */
#include "ui/text_qt.h"

QString FromSjis(std::string_view sjis) { return QString::fromStdString(torvo::SjisToUtf8(sjis)); }

std::optional<std::string> ToSjis(const QString& text) {
  return torvo::Utf8ToSjis(text.toStdString());
}

std::string ScreenSjis(const QString& text) { return ToSjis(text).value_or(std::string()); }
