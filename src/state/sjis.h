// Shift-JIS (CP932) text in fixed NUL-terminated byte fields.
//
// Game text lives as CP932 bytes; every limit counts bytes and a full-width character takes two.
// Cuts never split a double-byte character: a character that straddles the limit is dropped whole.
// Conversion to and from UTF-8 is only called at the edges (screens, terminal, file names on disk).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvo {

template <std::size_t N>
using TextField = std::array<char, N>;

// True for the first byte of a two-byte CP932 character.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The text of a field up to its first NUL, never past the field's end.
template <std::size_t N>
std::string_view FieldText(const TextField<N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field.data(), n);
}

// The longest prefix of text of at most limit bytes that ends on a character boundary.
std::string CutToBytes(std::string_view text, std::size_t limit);

// Stores text into a field: cut to the field's size minus one, NUL-terminated, rest zero-filled.
void StoreText(char* field, std::size_t size, std::string_view text);
template <std::size_t N>
void SetField(TextField<N>& field, std::string_view text) {
  StoreText(field.data(), N, text);
}

// Makes a field read from a file safe to use: forces the last byte to NUL and drops a lead byte
// left dangling at the end of the text.
void TerminateText(char* field, std::size_t size);
template <std::size_t N>
void TerminateField(TextField<N>& field) {
  TerminateText(field.data(), N);
}

// Pads with ASCII spaces on the right (left) to at least width bytes; longer text is kept whole.
std::string PadRight(std::string_view text, std::size_t width);
std::string PadLeft(std::string_view text, std::size_t width);

// The value in full-width digits ("０".."９"), "－" before a negative one; every 32-bit value
// whole.
std::string FullWidthNumber(std::int32_t value);

// Byte length of the text's characters: a lead byte and its trail count as one character.
std::size_t CharacterCount(std::string_view text);

// True when every byte sequence of text is a CP932 character.
bool IsValidSjis(std::string_view text);
// CP932 to UTF-8; bytes that are not CP932 become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// UTF-8 to CP932; nullopt when a character has no CP932 form (an emoji, for instance).
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

}  // namespace torvo
