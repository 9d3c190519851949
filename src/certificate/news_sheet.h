// PT_NEWS.TXT, the news sheet of a match, and its certificate number.
//
// The sheet is CP932 text with CR LF line ends:
//   six banner lines, an empty line,
//   the date "yyyy年m月d日（曜日）" and the time "午前|午後" + 24-hour "h時m分" + a closing phrase,
//   "%-16s　登録番号：A の B" for the own party, the same for the opponent, an empty line,
//   per bout "第n試合", "　own（class）　ｖｓ　opponent（class）", "　勝者：…", "　残りＨＰ：…",
//   the verdict, the committee line, and last the certificate line
//   "認定番号第" + ten full-width digits + "号" (32 bytes, no line end).
// The certificate digits are draws of the game's generator seeded from SheetHash of everything
// above them, so an edited sheet no longer matches its number. Every number is full-width.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_names.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace torvo {

// Added to both hash words before they seed the generator; sealing and checking share it.
inline constexpr std::uint32_t kSealOffset = 0x2B;
inline constexpr std::size_t kCertificateLineBytes = 32;

// The sheet of the match in progress: kept in memory and written whole to PT_NEWS.TXT at its
// beginning and at its end, so a sheet on disk is never half written.
struct NewsSheet {
  bool open = false;
  std::string text;  // with "\n" line ends; CR LF on disk
};

// Text with "\n" line ends as the game writes it to a file: each "\n" becomes CR LF.
std::string CrLfBytes(std::string_view text);

void WriteFullWidthNumber(NewsSheet& sheet, std::int32_t value);

// A, B (own party, line-up order) and C, D (opponent, slots 10..14) from the stored abilities:
// |sum of a(i,j) * (j+1)| mod 10000 and the XOR of a(i,j) + i*j mod 10000 (sign kept).
std::array<std::int32_t, 4> RegistrationNumbers(const GameState& state);

// Starts the sheet with its header (date, time, both parties and their registration numbers).
// BeginNewsSheet also makes sure PT_NEWS.TXT can be replaced, without touching the sheet already
// there: false (sheet stays closed) when it cannot. StartNewsSheet only builds the text.
bool BeginNewsSheet(GameState& state, Clock& clock, NewsSheet& sheet);
void StartNewsSheet(const GameState& state, Clock& clock, NewsSheet& sheet);
void WriteBoutEntry(const GameState& state, NewsSheet& sheet, std::int32_t bout, int own_slot,
                    int opponent_slot, int winner_slot, std::int32_t winner_hp);
void WriteVerdict(NewsSheet& sheet, std::string_view winning_party, std::int32_t hp_total);
// Adds the committee line and writes the sheet whole; false when it cannot be written.
bool FinishNewsSheet(GameState& state, NewsSheet& sheet);
// Adds the committee line and closes the sheet, writing nothing.
void CloseNewsSheet(NewsSheet& sheet);
// The closed sheet's bytes on disk (CR LF) with the certificate line SealNewsSheet would append,
// so that a match puts its sheet in place once, already sealed. Overwrites the generator's state.
std::string SealedSheetBytes(GameState& state, const NewsSheet& sheet);
// Appends the certificate line to the closed sheet file; false (nothing appended) on failure.
bool SealNewsSheet(GameState& state, std::string_view file_name);

// The pieces a line reader with a 256-byte buffer yields: a line with its "\n", or 255 bytes.
std::vector<std::string_view> SheetPieces(std::string_view text);

struct SheetHashWords {
  std::uint32_t h1 = 0, h2 = 0;
};
// Adds one piece to the hash: per byte b (signed) at position k, h1 = (h1 ^ b) + k and
// h2 = (h2 + b) ^ k; a zero byte ends the piece.
void HashPiece(SheetHashWords& h, std::string_view piece);
// The hash of a whole text (already in text-mode form).
SheetHashWords SheetHash(std::string_view text);

// True for an untouched sheet sealed by the game. Overwrites the generator's state.
bool CheckCertificate(GameState& state, std::string_view file_name);
// The same over a sheet's bytes as they lie on disk, or its text as text mode reads it.
bool CheckCertificateBytes(GameState& state, std::string_view bytes);
bool CheckCertificateText(GameState& state, std::string_view text);
bool CheckCertificateText(GameRandom& random, std::string_view text);

}  // namespace torvo
