// CP932 string literals written as readable UTF-8 in the source: "試合開始"_sj.
//
// The literal is converted while compiling, with the table of glibc's iconv CP932 (the conversion
// the game uses at run time), so the bytes do not depend on the compiler or its options. The
// result is a NUL-terminated const char* to static storage. A character CP932 cannot hold, or a
// byte that is not UTF-8, makes the literal fail to compile.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace torvo {

namespace sjis_literal {

struct Cp932Entry {
  std::uint32_t code_point;
  std::uint16_t bytes;  // one byte when below 0x100
};

inline constexpr Cp932Entry kCp932Table[] = {
#include "state/cp932_table.inc"
};

struct Decoded {
  std::uint32_t code_point;
  std::size_t length;
};

constexpr Decoded DecodeUtf8(const char* text, std::size_t at, std::size_t size) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > size) throw "not UTF-8";
  std::uint32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) throw "not UTF-8";
    cp = cp << 6 | (byte(at + i) & 0x3F);
  }
  return {cp, length};
}

constexpr std::uint16_t Cp932Of(std::uint32_t cp) {
  if (cp < 0x80) return static_cast<std::uint16_t>(cp);
  const Cp932Entry* end = std::end(kCp932Table);
  const Cp932Entry* it = std::lower_bound(
      std::begin(kCp932Table), end, cp,
      [](const Cp932Entry& e, std::uint32_t value) { return e.code_point < value; });
  if (it == end || it->code_point != cp) throw "a character CP932 cannot hold";
  return it->bytes;
}

// The CP932 bytes of the N UTF-8 bytes of text, into an array of M bytes (M = 0: none, only
// counted). Returns the count.
template <std::size_t M, std::size_t N>
constexpr std::size_t Convert(const std::array<char, N>& text, std::array<char, M>& out) {
  std::size_t n = 0;
  auto put = [&](char c) {
    if constexpr (M > 0) out[n] = c;
    ++n;
  };
  for (std::size_t at = 0; at < N;) {
    const Decoded d = DecodeUtf8(text.data(), at, N);
    at += d.length;
    const std::uint16_t sj = Cp932Of(d.code_point);
    if (sj > 0xFF) put(static_cast<char>(sj >> 8));
    put(static_cast<char>(sj & 0xFF));
  }
  return n;
}

template <char... utf8>
struct Literal {
  static constexpr std::array<char, sizeof...(utf8)> kText{utf8...};
  static constexpr std::size_t Count() {
    std::array<char, 0> none{};
    return Convert(kText, none);
  }
  static constexpr std::array<char, Count() + 1> kBytes = [] {
    std::array<char, Count() + 1> out{};
    Convert(kText, out);
    return out;
  }();
};

}  // namespace sjis_literal

// The character-pack form of a literal operator template is a GNU extension that GCC and clang
// both take; it keeps the conversion out of class-type template arguments.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
template <typename Char, Char... utf8>
constexpr const char* operator""_sj() {
  static_assert(std::is_same_v<Char, char>, "_sj takes a narrow literal");
  return sjis_literal::Literal<utf8...>::kBytes.data();
}
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace torvo
