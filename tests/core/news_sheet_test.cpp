// PT_NEWS.TXT: full-width numbers, the header byte for byte, registration numbers, sealing.
#include "certificate/news_sheet.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::TempFolder;

// Follows a news sheet from its numbers to its certificate. BeginNewsSheet opens the sheet, the
// bout entry and verdict add text, FinishNewsSheet puts PT_NEWS.TXT in the folder, and
// SealNewsSheet then ends that file with a certificate line which CheckCertificate can confirm.
// SheetState and a FixedClock keep the names and the date the same from test to test, so whole
// sheets can be compared byte for byte in Shift JIS.
TEST(NewsSheet, FullWidthNumbers) {
  // INT_MIN has a row of its own because its magnitude, 2147483648, does not fit a 32-bit int and
  // so cannot be had by negating the value.
  const struct {
    std::int32_t value;
    const char* text;
  } rows[] = {{0, "０"_sj},
              {7, "７"_sj},
              {1234, "１２３４"_sj},
              {-5, "－５"_sj},
              {100000, "１０００００"_sj},
              {327675, "３２７６７５"_sj},
              {INT_MAX, "２１４７４８３６４７"_sj},
              {INT_MIN, "－２１４７４８３６４８"_sj}};
  for (const auto& r : rows) EXPECT_EQ(torvo::FullWidthNumber(r.value), r.text) << r.value;
}

// The own name has 10 bytes and is padded with six spaces in the header; the opponent's fills the
// 16-byte column and gets none.
GameState SheetState(const TempFolder& folder) {
  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  torvo::SetField(s.opponent_party_name, "１２３４５６７８"_sj);  // exactly 16 bytes
  return s;
}

TEST(NewsSheet, HeaderLinesByteForByte) {
  TempFolder folder;
  GameState s = SheetState(folder);
  torvo_test::FixedClock clock;
  torvo::NewsSheet sheet;
  folder.Write("PT_NEWS.TXT", "the sheet of the last match");
  ASSERT_TRUE(torvo::BeginNewsSheet(s, clock, sheet));
  // The last match's sheet stays whole until the new one is finished.
  EXPECT_EQ(folder.Read("PT_NEWS.TXT"), "the sheet of the last match");
  ASSERT_TRUE(torvo::FinishNewsSheet(s, sheet));
  // Holds S and X of the own party, then S and X of the opponent. The 670 equals the default
  // abilities weighted 1 to 6: 40 + 60 + 120 + 120 + 150 + 180.
  auto reg = torvo::RegistrationNumbers(s);
  // Default abilities 40 30 40 30 30 30 for all ten: S = 5 * 670, X from the XOR.
  EXPECT_EQ(reg[0], 3350);
  EXPECT_EQ(reg[2], 3350);
  // The X values come from RegistrationNumbers itself, so this text pins their place and form,
  // while the registration test works out the value. Month and minute have no leading zero.
  const std::string expected =
      "■■■■■■■■■■■■■■■■■■■■■\r\n"_sj
      "■　　　　　　　　　　　　　　　　　　　■\r\n"_sj
      "■　＝＝パケットトルヴォーＮＥＷＳ＝＝　■\r\n"_sj
      "■          zorazired News center 　　　■\r\n"_sj
      "■　　　　　　　　　　　　　　　　　　　■\r\n"_sj
      "■■■■■■■■■■■■■■■■■■■■■\r\n\r\n"_sj
      "2024年3月10日（日曜日）\r\n"_sj
      "午後15時5分に開催された試合の結果です。\r\n\r\n"_sj
      "ドラゴン隊      　登録番号：３３５０の"_sj +
      torvo::FullWidthNumber(reg[1]) + "\r\n" + "１２３４５６７８　登録番号：３３５０の"_sj +
      torvo::FullWidthNumber(reg[3]) + "\r\n\r\n" + "パケットトルヴォー記録認定委員会\r\n"_sj;
  EXPECT_EQ(folder.Read("PT_NEWS.TXT"), expected);
}

TEST(NewsSheet, DateAndTimeAreAlwaysJapanese) {
  const struct {
    int weekday, hour, minute;
    const char* date_end;
    const char* time_start;
  } rows[] = {{1, 0, 0, "（月曜日）"_sj, "午前0時0分"_sj},
              {6, 11, 59, "（土曜日）"_sj, "午前11時59分"_sj},
              {3, 12, 1, "（水曜日）"_sj, "午後12時1分"_sj},
              {0, 23, 30, "（日曜日）"_sj, "午後23時30分"_sj}};
  for (const auto& r : rows) {
    TempFolder folder;
    GameState s = SheetState(folder);
    torvo_test::FixedClock clock;
    // The date stays as the clock has it, so the expected day names show that the weekday is taken
    // from the clock and not worked out from the date.
    clock.now.weekday = r.weekday;
    clock.now.hour = r.hour;
    clock.now.minute = r.minute;
    torvo::NewsSheet sheet;
    ASSERT_TRUE(torvo::BeginNewsSheet(s, clock, sheet));
    ASSERT_TRUE(torvo::FinishNewsSheet(s, sheet));
    std::string text = folder.Read("PT_NEWS.TXT");
    EXPECT_NE(text.find(std::string(r.date_end) + "\r\n" + r.time_start + "に開催された"_sj),
              std::string::npos)
        << r.hour;
  }
}

TEST(NewsSheet, RegistrationNumbersFollowTheLineupAndKeepTheSign) {
  TempFolder folder;
  GameState s = SheetState(folder);
  // One warrior with large values: S and X by hand.
  s.lineup = {3, 1, 2, 0, 4};
  // Slot 3 stands first in the lineup, so its abilities count at position 0; a sum by slot number
  // would give another X.
  torvo_test::SetAbilities(s, 3, {9000, 0, 0, 0, 0, 0});
  auto reg = torvo::RegistrationNumbers(s);
  // S = 4 * 670 + 9000; X = XOR over i, j of a + i*j with position 0 now 9000, 0, 0, 0, 0, 0.
  std::int32_t x = 0;
  // Position 0 gives 9000 and the other four together 56, so X = 9000 ^ 56 = 8976. S is 11680, of
  // which the last four digits, 1680, remain.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j) {
      static const int def[6] = {40, 30, 40, 30, 30, 30};
      int a = i == 0 ? (j == 0 ? 9000 : 0) : def[j];
      x ^= a + i * j;
    }
  EXPECT_EQ(reg[0], (4 * 670 + 9000) % 10000);
  EXPECT_EQ(reg[1], x % 10000);
  // Slot 10 is the opponent's first warrior. S becomes -17320, shown as 7320. One negative value
  // makes the whole XOR negative: -20000 ^ 56 = -20008, and the remainder -8 keeps the sign.
  torvo_test::SetAbilities(s, 10, {-20000, 0, 0, 0, 0, 0});
  reg = torvo::RegistrationNumbers(s);
  EXPECT_EQ(reg[2], (20000 - 4 * 670) % 10000);  // |S|
  EXPECT_LT(reg[3], 0);                          // X keeps its sign
}

// Sealing works on the file by name, so the sheet must be finished first. The checks are EXPECT
// because ASSERT returns without a value and cannot stand in a function that returns a string.
std::string SealedSheet(TempFolder& folder) {
  GameState s = SheetState(folder);
  torvo_test::FixedClock clock;
  torvo::NewsSheet sheet;
  EXPECT_TRUE(torvo::BeginNewsSheet(s, clock, sheet));
  torvo::WriteBoutEntry(s, sheet, 1, 0, 10, 0, 17);
  torvo::WriteVerdict(sheet, "ドラゴン隊"_sj, 123456);
  EXPECT_TRUE(torvo::FinishNewsSheet(s, sheet));
  EXPECT_TRUE(torvo::SealNewsSheet(s, "PT_NEWS.TXT"));
  return folder.Read("PT_NEWS.TXT");
}

TEST(NewsSheet, SheetSealedInMemoryIsTheSheetSealedOnDisk) {
  TempFolder disk;
  const std::string on_disk = SealedSheet(disk);
  TempFolder folder;
  GameState s = SheetState(folder);
  torvo_test::FixedClock clock;
  torvo::NewsSheet sheet;
  // StartNewsSheet and CloseNewsSheet take the place of Begin and Finish and leave the folder
  // alone, as the last check shows. The entries between must match those in SealedSheet.
  torvo::StartNewsSheet(s, clock, sheet);
  torvo::WriteBoutEntry(s, sheet, 1, 0, 10, 0, 17);
  torvo::WriteVerdict(sheet, "ドラゴン隊"_sj, 123456);
  torvo::CloseNewsSheet(sheet);
  EXPECT_EQ(torvo::SealedSheetBytes(s, sheet), on_disk);
  EXPECT_TRUE(torvo::CheckCertificateBytes(s, on_disk));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "PT_NEWS.TXT"));
}

TEST(NewsSheet, BoutEntryVerdictAndCertificateLine) {
  TempFolder folder;
  std::string text = SealedSheet(folder);
  const std::string body =
      "第１試合\r\n"_sj
      "　未登録・・・・・（戦士）　ｖｓ　未登録・・・・・（戦士）\r\n"_sj
      "　勝者：未登録・・・・・\r\n"_sj
      "　残りＨＰ：１７\r\n\r\n"_sj
      "勝利チームはドラゴン隊でした\r\n"_sj
      "残りＨＰの合計＝１２３４５６\r\n\r\n"_sj
      "パケットトルヴォー記録認定委員会\r\n"_sj;
  // The certificate line is 32 bytes: 10 for the words before the number, ten digits of two bytes,
  // and 2 for the last character. On a shorter text the unsigned subtraction below would wrap.
  ASSERT_GE(text.size(), 32u);
  std::string certificate = text.substr(text.size() - 32);
  EXPECT_EQ(text.substr(text.size() - 32 - body.size(), body.size()), body);
  EXPECT_EQ(certificate.substr(0, 10), "認定番号第"_sj);
  EXPECT_EQ(certificate.substr(30), "号"_sj);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(static_cast<unsigned char>(certificate[10 + 2 * k]), 0x82);
    EXPECT_LE(static_cast<unsigned char>(certificate[11 + 2 * k]), 0x58);
  }
  // Sealing the same text again gives the same number.
  TempFolder again;
  EXPECT_EQ(SealedSheet(again), text);
}

TEST(Certificate, GenuineAndDamagedSheets) {
  TempFolder folder;
  const std::string sealed = SealedSheet(folder);
  const std::size_t verdict = sealed.find("１２３４５６"_sj);
  // Had the search failed, npos + 1 would wrap to 0 and the first byte of the sheet would be
  // changed instead.
  ASSERT_NE(verdict, std::string::npos);
  std::string changed = sealed;
  changed[verdict + 1] = static_cast<char>(0x51);  // １ becomes ２
  std::string crlf_to_lf;
  for (char c : sealed)
    if (c != '\r') crlf_to_lf += c;
  const std::string line = sealed.substr(sealed.size() - 32);
  std::string false_line_above = sealed;
  // The search text runs on to 記録 because the title in the header begins with the same word.
  false_line_above.insert(sealed.find("パケットトルヴォー記録"_sj), line + "\r\n");
  std::string wrong_digit = sealed;
  // The byte third from the end is the second byte of the last digit. It runs from 0x4F for ０ to
  // 0x58 for ９, so the remainder turns ９ into ０ and keeps the line well formed.
  wrong_digit[sealed.size() - 3] =
      static_cast<char>(((wrong_digit[sealed.size() - 3] - 0x4F + 1) % 10) + 0x4F);

  const struct {
    const char* what;
    std::string bytes;
    bool genuine;
  } rows[] = {{"sealed", sealed, true},
              {"LF only", crlf_to_lf, true},
              {"one byte changed", changed, false},
              {"line end after 号"_sj, sealed + "\r\n", false},
              {"text after 号"_sj, sealed + "x", false},
              {"last byte of 号 a line end"_sj, sealed.substr(0, sealed.size() - 1) + "\n", false},
              {"号 a line end"_sj, sealed.substr(0, sealed.size() - 2) + "\r\n", false},
              {"false certificate line above", false_line_above, false},
              {"wrong last digit", wrong_digit, false},
              {"certificate line only", line, false},
              {"short certificate line", sealed.substr(0, sealed.size() - 2), false},
              {"empty", "", false}};
  for (const auto& r : rows) {
    folder.Write("COPY.TXT", r.bytes);
    GameState s = torvo_test::StateIn(folder);
    EXPECT_EQ(torvo::CheckCertificate(s, "COPY.TXT"), r.genuine) << r.what;
  }
  GameState s = torvo_test::StateIn(folder);
  EXPECT_FALSE(torvo::CheckCertificate(s, "MISSING.TXT"));
}

TEST(Certificate, PiecesAreLinesOrTwoHundredFiftyFiveBytes) {
  const std::string text = std::string(600, 'a') + "\nxy";
  auto pieces = torvo::SheetPieces(text);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].size(), 255u);
  EXPECT_EQ(pieces[1].size(), 255u);
  EXPECT_EQ(pieces[2], std::string(90, 'a') + "\n");
  EXPECT_EQ(pieces[3], "xy");
  // Hash by hand for one short piece: b at k gives h1 = (h1 ^ b) + k, h2 = (h2 + b) ^ k;
  // a zero byte ends the piece.
  torvo::SheetHashWords h = torvo::SheetHash(std::string("\x81\x01\0\x05", 4));
  // Bytes enter the hash sign-extended: 0x81 counts as 0xFFFFFF81, not 129. With the 1 that
  // follows, h1 ends as 0xFFFFFF81 and h2 as 0xFFFFFF83; the 5 after the zero byte has no effect.
  std::uint32_t b0 = static_cast<std::uint32_t>(-127);
  EXPECT_EQ(h.h1, (((0u ^ b0) + 0u) ^ 1u) + 1u);
  EXPECT_EQ(h.h2, (((0u + b0) ^ 0u) + 1u) ^ 1u);
}

TEST(NewsSheet, SheetThatCannotBeWrittenStaysClosed) {
  TempFolder folder;
  GameState s = SheetState(folder);
  std::filesystem::create_directory(folder.path() / "PT_NEWS.TXT");  // a folder in its place
  torvo_test::FixedClock clock;
  torvo::NewsSheet sheet;
  EXPECT_FALSE(torvo::BeginNewsSheet(s, clock, sheet));
  // Writing to a sheet that failed to open must be harmless and leave no text.
  torvo::WriteBoutEntry(s, sheet, 1, 0, 10, 0, 17);
  EXPECT_TRUE(sheet.text.empty());
  EXPECT_FALSE(torvo::FinishNewsSheet(s, sheet));
}

}  // namespace
