// The screens' side of the game's text: CP932 bytes to QString and back.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "state/sjis.h"

QString FromSjis(std::string_view sjis);
template <std::size_t N>
QString FromField(const torvo::TextField<N>& field) {
  return FromSjis(torvo::FieldText(field));
}
// nullopt when the text holds a character that CP932 cannot keep.
std::optional<std::string> ToSjis(const QString& text);
// A text of the screens themselves (a message, a caption, a file name the game made) as the game
// keeps it: CP932 holds every such text, so none is ever refused (one that were would be empty).
std::string ScreenSjis(const QString& text);
