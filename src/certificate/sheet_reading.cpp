#include "certificate/sheet_reading.h"

#include <optional>

#include "certificate/news_sheet.h"
#include "files/game_folders.h"
#include "files/game_path.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsCertificateStart(std::string_view line) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  return line.size() >= 6 && at(0) == 0x94 && at(1) == 0x46 && at(4) == 0x94 && at(5) == 0xD4;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto t = static_cast<unsigned char>(s[i + k]);
      if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

bool HasHighByte(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// ISO-2022-JP to CP932 by the fixed arithmetic between JIS X 0208 codes and Shift-JIS bytes, so
// no character table stands between the sheet and its bytes. ASCII and JIS-Roman pass as they
// are; JIS X 0201 katakana (ESC ( I) become the half-width bytes. Anything else fails.
std::optional<std::string> Iso2022JpToSjis(std::string_view s) {
  enum class Set { kAscii, kKana, kKanji } set = Set::kAscii;
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) return std::nullopt;
    if (c == 0x1B) {
      const std::string_view esc = s.substr(i, 3);
      if (esc == "\x1B(B" || esc == "\x1B(J")
        set = Set::kAscii;
      else if (esc == "\x1B(I")
        set = Set::kKana;
      else if (esc == "\x1B$B" || esc == "\x1B$@")
        set = Set::kKanji;
      else
        return std::nullopt;
      i += 3;
      continue;
    }
    if (set == Set::kAscii || c < 0x21 || c == 0x7F) {
      // Control bytes (line ends among them) are no part of a two-byte code, so they mean what
      // they mean in ASCII whatever the set: an encoder switches back before a line end, but a
      // line end a saver added after the last line comes while JIS X 0208 is still chosen.
      if (c < 0x21 && set != Set::kAscii) set = Set::kAscii;
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (set == Set::kKana) {
      if (c > 0x5F) return std::nullopt;
      out += static_cast<char>(c + 0x80);
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) return std::nullopt;
    const auto c2 = static_cast<unsigned char>(s[i + 1]);
    if (c2 < 0x21 || c2 > 0x7E) return std::nullopt;
    unsigned s1 = ((c - 0x21u) >> 1) + 0x81u;
    if (s1 > 0x9F) s1 += 0x40;
    unsigned s2 = 0;
    if (c & 1) {
      s2 = c2 + 0x1Fu;
      if (s2 >= 0x7F) ++s2;
    } else {
      s2 = c2 + 0x7Eu;
    }
    out += static_cast<char>(s1);
    out += static_cast<char>(s2);
    i += 2;
  }
  return out;
}

// The text after undoing line ends that mail changed, as text mode reads it. Text mode already
// reads CR LF and LF alike; CR CR LF and lone CR are undone only when every line end has that
// form.
std::string RestoredLineEnds(std::string_view bytes, std::vector<SheetChange>& undone) {
  std::string text = TextModeBytes(bytes);
  const std::size_t crlf_count = bytes.size() - text.size();
  std::size_t lf_count = 0;
  bool has_cr = false, every_cr_before_lf = true, every_lf_after_cr = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lf_count;
      if (i == 0 || text[i - 1] != '\r') every_lf_after_cr = false;
    } else if (text[i] == '\r') {
      has_cr = true;
      if (i + 1 >= text.size() || text[i + 1] != '\n') every_cr_before_lf = false;
    }
  }
  if (!has_cr) {
    if (lf_count > crlf_count) undone.push_back(SheetChange::kLfLineEnds);
    return text;
  }
  std::string out;
  out.reserve(text.size());
  if (every_cr_before_lf && every_lf_after_cr) {
    for (char c : text)
      if (c != '\r') out += c;
    undone.push_back(SheetChange::kDoubledCr);
    return out;
  }
  if (lf_count == 0) {
    for (char c : text) out += c == '\r' ? '\n' : c;
    undone.push_back(SheetChange::kCrLineEnds);
    return out;
  }
  return text;
}

// The length of one line end (CR LF, LF or CR) after a certificate line that ends the bytes, or 0.
std::size_t FinalLineEnd(std::string_view bytes) {
  std::size_t end = 0;
  if (bytes.ends_with("\r\n"))
    end = 2;
  else if (bytes.ends_with('\n') || bytes.ends_with('\r'))
    end = 1;
  if (end == 0) return 0;
  const std::string_view body = bytes.substr(0, bytes.size() - end);
  const std::size_t last = body.find_last_of("\r\n");
  const std::string_view line = last == std::string_view::npos ? body : body.substr(last + 1);
  return IsCertificateStart(line) && line.size() == kCertificateLineBytes ? end : 0;
}

// The text ending with the 32 bytes of its first certificate line; nullopt when that line is
// shorter or nothing follows it.
std::optional<std::string> CutAfterCertificate(std::string_view text) {
  std::string out;
  for (std::string_view piece : SheetPieces(text)) {
    if (IsCertificateStart(piece)) {
      if (piece.size() < kCertificateLineBytes) return std::nullopt;
      out.append(piece.substr(0, kCertificateLineBytes));
      if (out.size() == text.size()) return std::nullopt;
      return out;
    }
    out.append(piece);
  }
  return std::nullopt;
}

bool HasCertificateLine(std::string_view text) {
  for (std::string_view piece : SheetPieces(text))
    if (IsCertificateStart(piece)) return true;
  return false;
}

void Finish(SheetReading& reading, std::string text) {
  reading.sheet = CrLfBytes(text);
  reading.text = std::move(text);
}

}  // namespace

SheetReading ReadSheet(GameRandom& random, std::string_view bytes) {
  SheetReading reading;
  if (bytes.size() > kMaxSheetFileBytes) {
    reading.faults = {SheetFault::kTooLarge};
    Finish(reading, TextModeBytes(bytes.substr(0, kMaxSheetFileBytes)));
    return reading;
  }

  // What the check alone accepts, as text mode reads the file, stays accepted: only a sheet it
  // refuses is looked at for the mail's changes.
  {
    std::string text = TextModeBytes(bytes);
    if (CheckCertificateText(random, text)) {
      reading.genuine = true;
      if (text.find('\n') != std::string::npos && CrLfBytes(text) != bytes)
        reading.undone = {SheetChange::kLfLineEnds};
      Finish(reading, std::move(text));
      return reading;
    }
  }

  // The encoding, told by the bytes: a CP932 sheet begins with "■" (0x81 0xA1), which UTF-8
  // never holds, and ISO-2022-JP is 7-bit text that switches into JIS X 0208.
  std::string decoded(bytes);
  const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  std::string_view body = bom ? bytes.substr(kUtf8Bom.size()) : bytes;
  std::optional<std::string> converted;
  std::optional<SheetChange> encoding;
  if (bom || (HasHighByte(body) && IsUtf8(body))) {
    encoding = SheetChange::kUtf8;
    converted = Utf8ToSjis(body);
  } else if (!HasHighByte(bytes) && (bytes.find("\x1B$B") != std::string_view::npos ||
                                     bytes.find("\x1B$@") != std::string_view::npos)) {
    encoding = SheetChange::kIso2022Jp;
    converted = Iso2022JpToSjis(bytes);
  }
  if (encoding) {
    if (!converted) {
      reading.undone = {*encoding};
      reading.faults = {SheetFault::kUndecodable};
      Finish(reading, TextModeBytes(bytes));
      return reading;
    }
    reading.undone.push_back(*encoding);
    decoded = std::move(*converted);
  }

  // One line end after the certificate line is what a saver adds to a text that lacks one; it
  // is taken off before the line ends are looked at, so that it is no evidence of their form.
  const std::size_t added = FinalLineEnd(decoded);
  decoded.resize(decoded.size() - added);
  std::string text = RestoredLineEnds(decoded, reading.undone);
  if (added > 0) reading.undone.push_back(SheetChange::kFinalLineEnd);

  reading.genuine = CheckCertificateText(random, text);
  if (!reading.genuine) {
    const std::optional<std::string> cut = CutAfterCertificate(text);
    if (!HasCertificateLine(text))
      reading.faults = {SheetFault::kNoCertificateLine};
    else if (cut && CheckCertificateText(random, *cut))
      reading.faults = {SheetFault::kTextAfterCertificate};
    else
      reading.faults = {SheetFault::kChanged};
  }
  Finish(reading, std::move(text));
  return reading;
}

SheetReading ReadSheetFile(GameState& state, std::string_view file_name) {
  std::optional<std::string> bytes =
      ReadGameFile(FoldersOf(state), file_name, kMaxSheetFileBytes + 1);
  if (!bytes) {
    SheetReading reading;
    reading.faults = {SheetFault::kUnreadable};
    return reading;
  }
  return ReadSheet(state.random, *bytes);
}

std::string SheetVerdictLine(const SheetReading& reading) {
  return reading.genuine ? "◎このファイルは通信対戦の正式認定書です"_sj
                         : "×このファイルは正式認定書ではありません"_sj;
}

namespace {

std::string_view ChangeText(SheetChange change) {
  switch (change) {
    case SheetChange::kIso2022Jp:
      return "文字コード ISO-2022-JP"_sj;
    case SheetChange::kUtf8:
      return "文字コード UTF-8"_sj;
    case SheetChange::kLfLineEnds:
      return "改行 LF"_sj;
    case SheetChange::kCrLineEnds:
      return "改行 CR"_sj;
    case SheetChange::kDoubledCr:
      return "改行 CR CR LF"_sj;
    case SheetChange::kFinalLineEnd:
      return "最後に足された改行"_sj;
  }
  return {};
}

std::string_view FaultText(SheetFault fault) {
  switch (fault) {
    case SheetFault::kUnreadable:
      return "ファイルを読めません"_sj;
    case SheetFault::kTooLarge:
      return "認定書にしては大きすぎます"_sj;
    case SheetFault::kUndecodable:
      return "文字コードが変えられていて元に戻せません"_sj;
    case SheetFault::kNoCertificateLine:
      return "認定番号の行がありません"_sj;
    case SheetFault::kTextAfterCertificate:
      return "認定番号の行の後ろに改行や文字が足されています"_sj;
    case SheetFault::kChanged:
      return "本文か認定番号が書き換えられています"_sj;
  }
  return {};
}

}  // namespace

std::string SheetReasonLine(const SheetReading& reading) {
  std::string line;
  const bool undecodable = reading.faults == std::vector<SheetFault>{SheetFault::kUndecodable};
  if (undecodable && !reading.undone.empty())
    return "文字コードが "_sj +
           std::string(reading.undone[0] == SheetChange::kUtf8 ? "UTF-8" : "ISO-2022-JP") +
           " に変えられていて、元に戻せません"_sj;
  if (!reading.undone.empty()) {
    line = "メールで変えられた所（"_sj;
    for (std::size_t i = 0; i < reading.undone.size(); ++i) {
      if (i > 0) line += "、"_sj;
      line += ChangeText(reading.undone[i]);
    }
    line += reading.genuine ? "）を元に戻すと正式認定書です"_sj : "）を元に戻しても、"_sj;
  }
  for (std::size_t i = 0; i < reading.faults.size(); ++i) {
    if (i > 0) line += "、"_sj;
    line += FaultText(reading.faults[i]);
  }
  return line;
}

std::string_view SheetChangeKey(SheetChange change) {
  switch (change) {
    case SheetChange::kIso2022Jp:
      return "iso-2022-jp";
    case SheetChange::kUtf8:
      return "utf-8";
    case SheetChange::kLfLineEnds:
      return "lf";
    case SheetChange::kCrLineEnds:
      return "cr";
    case SheetChange::kDoubledCr:
      return "cr-cr-lf";
    case SheetChange::kFinalLineEnd:
      return "final-line-end";
  }
  return {};
}

std::string_view SheetFaultKey(SheetFault fault) {
  switch (fault) {
    case SheetFault::kUnreadable:
      return "unreadable";
    case SheetFault::kTooLarge:
      return "too-large";
    case SheetFault::kUndecodable:
      return "undecodable";
    case SheetFault::kNoCertificateLine:
      return "no-certificate-line";
    case SheetFault::kTextAfterCertificate:
      return "text-after-certificate";
    case SheetFault::kChanged:
      return "changed";
  }
  return {};
}

}  // namespace torvo
