/*
 * Builds the news sheet of a match in memory, seals it with a number computed from its own text,
 * and checks such numbers again. A sheet is started, takes bout entries and the verdict while it
 * is open, and is then finished or closed; sealing comes after that. Sealing and checking cut the
 * text into the same pieces, hash them and seed the game's generator from the hash, so the same
 * text gives the same ten digits. Both therefore overwrite the state of the generator they are
 * given.
 */
#include "certificate/news_sheet.h"

#include <cstdlib>

#include "files/game_path.h"
#include "files/whole_write.h"
#include "state/classes.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr const char* kWeekdays[7] = {"日曜日"_sj, "月曜日"_sj, "火曜日"_sj, "水曜日"_sj,
                                      "木曜日"_sj, "金曜日"_sj, "土曜日"_sj};

void AddName(std::string& out, const TextField<kNameSize>& name) { out += FieldText(name); }

}  // namespace

// Expects bare "\n" line ends: a text that already holds "\r\n" would come out with "\r\r\n".
std::string CrLfBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void WriteFullWidthNumber(NewsSheet& sheet, std::int32_t value) {
  if (sheet.open) sheet.text += FullWidthNumber(value);
}

// One lambda serves both parties; only the way from position i to a slot differs. The sum ignores
// the order of the members, while the i * j term makes the XOR depend on it.
std::array<std::int32_t, 4> RegistrationNumbers(const GameState& state) {
  auto numbers = [](auto slot_of) {
    std::int64_t s = 0;
    std::int32_t x = 0;
    for (int i = 0; i < kPartySize; ++i) {
      const AbilitySet& a = slot_of(i).ability;
      for (int j = 0; j < AbilitySet::kAbilities; ++j) {
        s += static_cast<std::int64_t>(a[j]) * (j + 1);
        x ^= a[j] + i * j;
      }
    }
    // The absolute value is taken before the remainder, so the first number is 0..9999; the second
    // keeps its sign, as -12345 gives -2345.
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(std::llabs(s) % 10000), x % 10000};
  };
  auto own = numbers([&](int i) -> const WarriorSlot& { return state.slots[state.lineup[i]]; });
  auto opp = numbers([&](int i) -> const WarriorSlot& { return state.slots[kOpponentFirst + i]; });
  return {own[0], own[1], opp[0], opp[1]};
}

void StartNewsSheet(const GameState& state, Clock& clock, NewsSheet& sheet) {
  sheet = NewsSheet{};
  std::string& t = sheet.text;
  t += "■■■■■■■■■■■■■■■■■■■■■\n"_sj;
  t += "■　　　　　　　　　　　　　　　　　　　■\n"_sj;
  t += "■　＝＝パケットトルヴォーＮＥＷＳ＝＝　■\n"_sj;
  t += "■          zorazired News center 　　　■\n"_sj;
  t += "■　　　　　　　　　　　　　　　　　　　■\n"_sj;
  t += "■■■■■■■■■■■■■■■■■■■■■\n\n"_sj;

  // Always the Japanese names and markers, whatever the machine's locale; the hour stays 0..23.
  CalendarTime now = clock.Now();
  // The double remainder keeps the index in 0..6 even for a negative weekday: -1 becomes 6,
  // Saturday.
  t += std::to_string(now.year) + "年"_sj + std::to_string(now.month) + "月"_sj +
       std::to_string(now.day) + "日（"_sj + kWeekdays[((now.weekday % 7) + 7) % 7] + "）\n"_sj;
  t += std::string(now.hour < 12 ? "午前"_sj : "午後"_sj) + std::to_string(now.hour) + "時"_sj +
       std::to_string(now.minute) + "分に開催された試合の結果です。\n\n"_sj;

  std::array<std::int32_t, 4> reg = RegistrationNumbers(state);
  t += PadRight(FieldText(state.own_party_name), 16) + "　登録番号："_sj + FullWidthNumber(reg[0]) +
       "の"_sj + FullWidthNumber(reg[1]) + "\n";
  t += PadRight(FieldText(state.opponent_party_name), 16) + "　登録番号："_sj +
       FullWidthNumber(reg[2]) + "の"_sj + FullWidthNumber(reg[3]) + "\n\n";
  // Set last; the writers below add nothing to a sheet that is not open.
  sheet.open = true;
}

bool BeginNewsSheet(GameState& state, Clock& clock, NewsSheet& sheet) {
  StartNewsSheet(state, clock, sheet);
  // The sheet of the previous match stays whole until this one is sealed: only a staged copy
  // beside it shows that the file can be replaced.
  if (!StageGameFile(state.program_dir, kNewsFileName, CrLfBytes(sheet.text))) {
    // Back to a closed, empty sheet, so later entries are ignored and FinishNewsSheet returns
    // false.
    sheet = NewsSheet{};
    return false;
  }
  return true;
}

// All three slot arguments index state.slots directly; they are not line-up positions.
void WriteBoutEntry(const GameState& state, NewsSheet& sheet, std::int32_t bout, int own_slot,
                    int opponent_slot, int winner_slot, std::int32_t winner_hp) {
  if (!sheet.open) return;
  const WarriorSlot& own = state.slots[own_slot];
  const WarriorSlot& opp = state.slots[opponent_slot];
  std::string& t = sheet.text;
  t += "第"_sj + FullWidthNumber(bout) + "試合\n"_sj;
  t += "　"_sj;
  AddName(t, own.name);
  t += "（"_sj + std::string(ClassName(own.ability.class_code)) + "）　ｖｓ　"_sj;
  AddName(t, opp.name);
  t += "（"_sj + std::string(ClassName(opp.ability.class_code)) + "）\n"_sj;
  t += "　勝者："_sj;
  AddName(t, state.slots[winner_slot].name);
  t += "\n　残りＨＰ："_sj + FullWidthNumber(winner_hp) + "\n\n";
}

void WriteVerdict(NewsSheet& sheet, std::string_view winning_party, std::int32_t hp_total) {
  if (!sheet.open) return;
  sheet.text += "勝利チームは"_sj + std::string(winning_party) + "でした\n"_sj;
  sheet.text += "残りＨＰの合計＝"_sj + FullWidthNumber(hp_total) + "\n\n";
}

bool FinishNewsSheet(GameState& state, NewsSheet& sheet) {
  if (!sheet.open) return false;
  sheet.text += "パケットトルヴォー記録認定委員会\n"_sj;
  // Closed before the write, so a failed write cannot be repeated by calling this again.
  sheet.open = false;
  return WriteGameFile(state.program_dir, kNewsFileName, CrLfBytes(sheet.text));
}

void CloseNewsSheet(NewsSheet& sheet) {
  if (!sheet.open) return;
  // The line end matters: the certificate line appended later must start a piece of its own to be
  // found.
  sheet.text += "パケットトルヴォー記録認定委員会\n"_sj;
  sheet.open = false;
}

// Pieces are never empty, and joined they give the text again. 300 bytes without a line end give
// pieces of 255 and 45. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> SheetPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && end - pos < 255) {
      if (text[end++] == '\n') break;
    }
    pieces.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return pieces;
}

// Positions restart at 0 in each piece, so the cutting is part of the hash. From zero words, "AB"
// gives 65 and 65 after the first byte, then h1 = (65 ^ 66) + 1 = 4 and h2 = (65 + 66) ^ 1 = 130.
void HashPiece(SheetHashWords& h, std::string_view piece) {
  for (std::size_t k = 0; k < piece.size(); ++k) {
    // Sign extension is part of the hash: byte 0x81 enters as 0xFFFFFF81.
    auto b =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(piece[k])));
    if (b == 0) break;
    h.h1 = (h.h1 ^ b) + static_cast<std::uint32_t>(k);
    h.h2 = (h.h2 + b) ^ static_cast<std::uint32_t>(k);
  }
}

SheetHashWords SheetHash(std::string_view text) {
  SheetHashWords h;
  for (std::string_view piece : SheetPieces(text)) HashPiece(h, piece);
  return h;
}

namespace {

// Only the low 16 bits of each word count: h1 = 0x12345678 seeds add_word with 0x5678 + 0x2B =
// 0x56A3.
void SeedFromHash(GameRandom& random, const SheetHashWords& h) {
  random.add_word = (h.h1 & 0xFFFFu) + kSealOffset;
  random.mix_word = (h.h2 & 0xFFFFu) + kSealOffset;
}

// Looks at the first and third characters only; CheckCertificateText compares the second and
// fourth, so a line damaged there is still taken as the certificate line and then refused.
bool IsCertificatePiece(std::string_view piece) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(piece[i]); };
  return piece.size() >= 6 && at(0) == 0x94 && at(1) == 0x46 && at(4) == 0x94 && at(5) == 0xD4;
}

// The certificate line for the bytes of a closed sheet as they lie on disk.
std::string CertificateLine(GameState& state, std::string_view bytes) {
  // Hashes the text-mode form, because the check sees the text without the CR of each CR LF.
  SeedFromHash(state.random, SheetHash(TextModeBytes(bytes)));
  std::string line = "認定番号第"_sj;
  for (int k = 0; k < 10; ++k) {
    line += static_cast<char>(0x82);
    // Full-width digits in CP932 are 0x82 followed by 0x4F..0x58, so a draw of 7 gives 0x82 0x56.
    line += static_cast<char>(0x4F + state.random.Next(10));
  }
  line += "号"_sj;
  return line;
}

}  // namespace

// Meant to run once per closed sheet: a second run would stretch the last line to 64 bytes, which
// the check refuses.
bool SealNewsSheet(GameState& state, std::string_view file_name) {
  std::optional<std::string> bytes = ReadGameFile(FoldersOf(state), file_name);
  if (!bytes) return false;
  return WriteGameFile(state.program_dir, file_name, *bytes + CertificateLine(state, *bytes));
}

std::string SealedSheetBytes(GameState& state, const NewsSheet& sheet) {
  std::string bytes = CrLfBytes(sheet.text);
  return bytes + CertificateLine(state, bytes);
}

bool CheckCertificate(GameState& state, std::string_view file_name) {
  std::optional<std::string> read = ReadGameTextFile(FoldersOf(state), file_name);
  return read && CheckCertificateText(state, *read);
}

bool CheckCertificateBytes(GameState& state, std::string_view bytes) {
  return CheckCertificateText(state.random, TextModeBytes(bytes));
}

bool CheckCertificateText(GameState& state, std::string_view text) {
  return CheckCertificateText(state.random, text);
}

// Hashes the pieces above the first certificate line, then redraws the ten digits and compares
// them. A text refused before the seeding leaves the generator untouched.
bool CheckCertificateText(GameRandom& random, std::string_view text) {
  std::vector<std::string_view> pieces = SheetPieces(text);
  SheetHashWords h;
  std::size_t found = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (IsCertificatePiece(pieces[i])) {
      found = i;
      break;
    }
    HashPiece(h, pieces[i]);
  }
  if (found == pieces.size()) return false;
  std::string_view line = pieces[found];
  // The certificate line must be the last thing in the file, with no line end after it.
  if (found + 1 != pieces.size() || line.back() == '\n') return false;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  // The length is tested first, which keeps the fixed offsets here and in the digit loop inside
  // the line.
  if (line.size() != kCertificateLineBytes || at(2) != 0x92 || at(3) != 0xE8 || at(6) != 0x8D ||
      at(7) != 0x86)
    return false;
  SeedFromHash(random, h);
  for (int k = 0; k < 10; ++k) {
    // Ten bytes of "認定番号第" come first, so the second byte of digit k is at 11 + 2k; 0x56 there
    // reads as 7.
    std::uint32_t digit = (at(11 + 2 * k) - 0x4Fu) & 0x0Fu;
    if (random.Next(10) != digit) return false;
  }
  return true;
}

}  // namespace torvo
