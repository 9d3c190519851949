/*
 * Cuts, stores, pads, counts and converts CP932 text. CutToBytes holds the boundary rule, and both
 * StoreText and TerminateText rely on it to keep half characters out of fields. The three
 * conversion functions share Convert, which either stops at the first bad sequence or substitutes
 * a replacement, depending on its last argument.
 */
#include "state/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "state/sjis_literal.h"

namespace torvo {

std::string CutToBytes(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    // The first test drops a character that would cross the limit: two double-byte characters with
    // limit 3 give 2 bytes. The second drops a lead byte whose trail is missing at the end of the
    // text.
    if (end + width > limit || end + width > text.size()) break;
    end += width;
  }
  return std::string(text.substr(0, end));
}

void StoreText(char* field, std::size_t size, std::string_view text) {
  // The size must be at least 1, since size - 1 would otherwise wrap. The cut is a separate string
  // made before the field is cleared, so text may point into the field itself.
  std::string cut = CutToBytes(text.substr(0, std::min(text.find('\0'), text.size())), size - 1);
  std::memset(field, 0, size);
  std::memcpy(field, cut.data(), cut.size());
}

void TerminateText(char* field, std::size_t size) {
  field[size - 1] = '\0';
  std::size_t n = std::strlen(field);
  std::string cut = CutToBytes(std::string_view(field, n), n);
  if (cut.size() < n) field[cut.size()] = '\0';
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

std::string FullWidthNumber(std::int32_t value) {
  // The digit loop writes nothing for zero, hence this case.
  if (value == 0) return "０"_sj;
  std::string out;
  if (value < 0) out = "－"_sj;
  // Widened so that the most negative value keeps all its digits.
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  std::string digits;
  while (magnitude > 0) {
    // Digits come out lowest first, so the trail byte and then its lead byte go to the front: 42
    // becomes 82 53 82 51.
    digits.insert(0, 1, static_cast<char>(0x4F + magnitude % 10));
    digits.insert(0, 1, static_cast<char>(0x82));
    magnitude /= 10;
  }
  return out + digits;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count)
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return count;
}

namespace {

// Runs iconv over the whole input; returns false on an unconvertible sequence unless
// replacement is given, in which case the offending byte is skipped and replacement written.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  std::string buffer(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  bool ok = true;
  while (src_left > 0) {
    char* dst = buffer.data();
    std::size_t dst_left = buffer.size();
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer.data(), buffer.size() - dst_left);
    // E2BIG only means the buffer filled up; its contents are already appended, and the loop goes
    // on with the buffer empty again.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (replacement.empty()) {
        ok = false;
        break;
      }
      out.append(replacement);
      ++src;
      --src_left;
      // Puts the converter back in its initial state before it resumes one byte further on.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

bool IsValidSjis(std::string_view text) {
  std::string out;
  return Convert("UTF-8", "CP932", text, out, {});
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert("UTF-8", "CP932", sjis, out, "\xEF\xBF\xBD");
  return out;
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  std::string out;
  if (!Convert("CP932", "UTF-8", utf8, out, {})) return std::nullopt;
  return out;
}

}  // namespace torvo
