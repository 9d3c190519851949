/*
 * Tests a sheet's bytes against its certificate and, when that fails, repeats the test on repaired
 * copies to find out what happened to it. The file entry point loads the bytes and passes them to
 * the byte entry point, which tests them as they are and then builds candidates: UTF-8 turned back
 * into CP932, line ends restored, the tail after the certificate cut off. Candidates are tested in
 * the order they were added, from fewer repairs to more, and the first that passes supplies the
 * causes. The display line is built afterwards from that list alone.
 */
#include "certificate/sheet_diagnosis.h"

#include <optional>

#include "certificate/news_sheet.h"
#include "files/game_folders.h"
#include "files/game_path.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// "認定番号" as UTF-8: a sheet re-encoded by an editor or a mail program still carries it.
constexpr std::string_view kUtf8CertificateWord =
    "\xE8\xAA\x8D\xE5\xAE\x9A\xE7\x95\xAA\xE5\x8F\xB7";

// Compares the first and third characters (94 46 and 94 D4) and leaves bytes 2 and 3 unread. The
// size test stands first so that a shorter piece is never indexed. The unsigned cast is needed
// because a signed char holding 0x94 is negative and would not equal it.
bool IsCertificateStart(std::string_view piece) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(piece[i]); };
  return piece.size() >= 6 && at(0) == 0x94 && at(1) == 0x46 && at(4) == 0x94 && at(5) == 0xD4;
}

// Text-mode text whose line ends were lone CR or CR CR LF (which text mode leaves as CR LF) with
// LF line ends, as a CR LF file reads.
std::string WithPlainLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    // Swallows the LF of a pair so that it gives one line end: "a\r\nb" and "a\rb" both become
    // "a\nb".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += '\n';
  }
  return out;
}

// The text ending with the 32 bytes of its first certificate line; nullopt when that line is
// shorter or has nothing after it.
std::optional<std::string> CutAfterCertificate(std::string_view text) {
  std::string out;
  for (std::string_view piece : SheetPieces(text)) {
    if (IsCertificateStart(piece)) {
      if (piece.size() < kCertificateLineBytes) return std::nullopt;
      out.append(piece.substr(0, kCertificateLineBytes));
      // Nothing was cut, so the result would equal the input and testing it again would tell
      // nothing new.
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

}  // namespace

SheetCheck DiagnoseSheetBytes(GameState& state, std::string_view bytes) {
  SheetCheck check;
  check.text = TextModeBytes(bytes.substr(0, kMaxSheetFileBytes));
  if (bytes.size() > kMaxSheetFileBytes) {
    check.faults = {SheetFault::kTooLarge};
    return check;
  }
  check.genuine = CheckCertificateText(state, check.text);
  if (check.genuine) return check;

  // Each repair undoes one common accident; the fewest that make the sheet genuine are named.
  std::string base(bytes);
  bool utf8 = false;
  // The conversion is tried only when the UTF-8 word occurs. If it fails, base keeps the original
  // bytes and the UTF-8 cause stays out of every list.
  if (base.find(kUtf8CertificateWord) != std::string::npos) {
    std::string_view body = base;
    if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());
    if (std::optional<std::string> sjis = Utf8ToSjis(body)) {
      base = *sjis;
      utf8 = true;
    }
  }
  const std::string text = TextModeBytes(base);
  const std::string plain = WithPlainLineEnds(text);
  struct Repair {
    std::string text;
    std::vector<SheetFault> faults;
  };
  std::vector<Repair> repairs;
  // Queues a text and its cut version. Without UTF-8 and with an empty list the text itself is the
  // one already tested, so only the cut version is queued.
  auto add = [&](std::string_view repaired, std::vector<SheetFault> faults) {
    if (utf8) faults.insert(faults.begin(), SheetFault::kReencodedUtf8);
    if (!faults.empty()) repairs.push_back({std::string(repaired), faults});
    if (std::optional<std::string> cut = CutAfterCertificate(repaired)) {
      faults.push_back(SheetFault::kTextAfterCertificate);
      repairs.push_back({*cut, faults});
    }
  };
  add(text, {});
  if (plain != text) add(plain, {SheetFault::kLineEndsChanged});
  for (const Repair& r : repairs) {
    if (CheckCertificateText(state, r.text)) {
      check.faults = r.faults;
      return check;
    }
  }
  if (utf8)
    check.faults = {SheetFault::kReencodedUtf8, SheetFault::kChanged};
  else if (HasCertificateLine(plain))
    check.faults = {SheetFault::kChanged};
  else
    check.faults = {SheetFault::kNoCertificateLine};
  return check;
}

SheetCheck DiagnoseSheetFile(GameState& state, std::string_view file_name) {
  // The extra byte reveals an oversized file: 65537 bytes read exceed the limit of 65536, while a
  // file of exactly 65536 is still checked.
  std::optional<std::string> bytes =
      ReadGameFile(FoldersOf(state), file_name, kMaxSheetFileBytes + 1);
  if (!bytes) {
    SheetCheck check;
    check.faults = {SheetFault::kUnreadable};
    return check;
  }
  return DiagnoseSheetBytes(state, *bytes);
}

std::string SheetFaultLine(const SheetCheck& check) {
  std::string line;
  for (SheetFault fault : check.faults) {
    if (!line.empty()) line += "、"_sj;
    switch (fault) {
      case SheetFault::kUnreadable:
        line += "ファイルを読めません"_sj;
        break;
      case SheetFault::kTooLarge:
        line += "認定書にしては大きすぎます"_sj;
        break;
      case SheetFault::kNoCertificateLine:
        line += "認定番号の行がありません"_sj;
        break;
      case SheetFault::kReencodedUtf8:
        line += "文字コードが UTF-8 に変えられています"_sj;
        break;
      case SheetFault::kLineEndsChanged:
        line += "改行コードが変えられています"_sj;
        break;
      case SheetFault::kTextAfterCertificate:
        line += "認定番号の行の後ろに改行や文字が足されています"_sj;
        break;
      case SheetFault::kChanged:
        line += "本文か認定番号が書き換えられています"_sj;
        break;
    }
  }
  return line;
}

}  // namespace torvo
