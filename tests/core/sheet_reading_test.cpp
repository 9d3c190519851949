// The one reading of a received sheet: what mail does to a sheet is undone exactly, and nothing
// else passes. The files in data/mail/ are a genuine match's sheet as real mail clients delivered
// and saved it.
#include "certificate/sheet_reading.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "certificate/news_sheet.h"
#include "core/test_support.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::SheetChange;
using torvo::SheetFault;
using Changes = std::vector<SheetChange>;
using Faults = std::vector<SheetFault>;

std::string MailFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(TORVO_TEST_DATA) / "mail" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Lf(const std::string& s) { return Replaced(s, "\r\n", "\n"); }
std::string Utf8(const std::string& s) { return torvo::SjisToUtf8(s); }

// The sheet as a mail program encodes it for ISO-2022-JP, through the system's own converter.
std::string Iso2022Jp(const std::string& sjis) {
  const std::string utf8 = torvo::SjisToUtf8(sjis);
  iconv_t cd = iconv_open("ISO-2022-JP", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t to_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &to, &to_left), static_cast<std::size_t>(-1));
  iconv(cd, nullptr, nullptr, &to, &to_left);
  iconv_close(cd);
  out.resize(out.size() - to_left);
  return out;
}

torvo::SheetReading Read(const std::string& bytes) {
  torvo::GameRandom random;
  return torvo::ReadSheet(random, bytes);
}

struct ReadingCase {
  const char* name;
  std::function<std::string()> bytes;
  bool genuine;
  Changes undone;
  Faults faults;
  const char* reason;  // as the screens and the terminal show it
};

TEST(SheetReading, UndoesWhatRealMailDidAndNothingElse) {
  const std::string sheet = MailFile("PT_NEWS.TXT");
  ASSERT_GT(sheet.size(), 1000u);
  ASSERT_EQ(sheet.substr(sheet.size() - 2), "号"_sj);
  const auto as_is = [&] { return sheet; };
  const char* lf_undone = "メールで変えられた所（改行 LF）を元に戻すと正式認定書です";
  const ReadingCase cases[] = {
      {"as sealed", as_is, true, {}, {}, ""},
      // What the clients of data/mail/README.md made of it.
      {"mutt, saved by munpack",
       [] { return MailFile("lf.munpack.TXT"); },
       true,
       {SheetChange::kLfLineEnds},
       {},
       lf_undone},
      {"mutt, saved by ripmime",
       [] { return MailFile("lf-newline-added.ripmime.TXT"); },
       true,
       {SheetChange::kLfLineEnds, SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（改行 LF、最後に足された改行）を元に戻すと正式認定書です"},
      {"mutt with Japanese settings, saved by munpack",
       [] { return MailFile("iso2022jp-lf.munpack.TXT"); },
       true,
       {SheetChange::kIso2022Jp, SheetChange::kLfLineEnds},
       {},
       "メールで変えられた所（文字コード ISO-2022-JP、改行 LF）を元に戻すと正式認定書です"},
      // ripmime adds a line end after mutt's last line, whose text ends in JIS X 0208 without
      // the escape back to ASCII; and after a sheet that kept its CR LF, a bare LF.
      {"mutt with Japanese settings, saved by ripmime",
       [] { return MailFile("iso2022jp-lf.munpack.TXT") + "\n"; },
       true,
       {SheetChange::kIso2022Jp, SheetChange::kLfLineEnds, SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（文字コード ISO-2022-JP、改行 LF、最後に足された改行）を元に戻すと"
       "正式認定書です"},
      {"CR LF kept, a bare LF added",
       [&] { return sheet + "\n"; },
       true,
       {SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です"},
      // The same changes made here, alone and together.
      {"LF", [&] { return Lf(sheet); }, true, {SheetChange::kLfLineEnds}, {}, lf_undone},
      {"some line ends LF",
       [&] { return Replaced(sheet, "）\r\n"_sj, "）\n"_sj); },
       true,
       {SheetChange::kLfLineEnds},
       {},
       lf_undone},
      {"a final CR LF",
       [&] { return sheet + "\r\n"; },
       true,
       {SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です"},
      {"ISO-2022-JP",
       [&] { return Iso2022Jp(sheet); },
       true,
       {SheetChange::kIso2022Jp},
       {},
       "メールで変えられた所（文字コード ISO-2022-JP）を元に戻すと正式認定書です"},
      {"ISO-2022-JP, LF and a final LF",
       [&] { return Iso2022Jp(Lf(sheet)) + "\n"; },
       true,
       {SheetChange::kIso2022Jp, SheetChange::kLfLineEnds, SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（文字コード ISO-2022-JP、改行 LF、最後に足された改行）を元に戻すと"
       "正式認定書です"},
      {"UTF-8",
       [&] { return Utf8(sheet); },
       true,
       {SheetChange::kUtf8},
       {},
       "メールで変えられた所（文字コード UTF-8）を元に戻すと正式認定書です"},
      {"UTF-8 with a byte-order mark, LF and a final LF",
       [&] { return "\xEF\xBB\xBF" + Utf8(Lf(sheet)) + "\n"; },
       true,
       {SheetChange::kUtf8, SheetChange::kLfLineEnds, SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（文字コード UTF-8、改行 LF、最後に足された改行）を元に戻すと"
       "正式認定書です"},
      {"CR CR LF",
       [&] { return Replaced(sheet, "\r\n", "\r\r\n"); },
       true,
       {SheetChange::kDoubledCr},
       {},
       "メールで変えられた所（改行 CR CR LF）を元に戻すと正式認定書です"},
      {"lone CR and a final CR",
       [&] { return Replaced(sheet, "\r\n", "\r") + "\r"; },
       true,
       {SheetChange::kCrLineEnds, SheetChange::kFinalLineEnd},
       {},
       "メールで変えられた所（改行 CR、最後に足された改行）を元に戻すと正式認定書です"},
      // What no mail does is named, never undone.
      {"two line ends after the number",
       [&] { return sheet + "\r\n\r\n"; },
       false,
       {},
       {SheetFault::kTextAfterCertificate},
       "認定番号の行の後ろに改行や文字が足されています"},
      {"text after the number",
       [&] { return sheet + "\r\nよろしく"_sj; },
       false,
       {},
       {SheetFault::kTextAfterCertificate},
       "認定番号の行の後ろに改行や文字が足されています"},
      {"mixed CR and LF",
       [&] { return Replaced(sheet, "）\r\n"_sj, "）\r"_sj); },
       false,
       {},
       {SheetFault::kChanged},
       "本文か認定番号が書き換えられています"},
      {"no certificate line",
       [&] { return sheet.substr(0, sheet.rfind("\r\n") + 2); },
       false,
       {},
       {SheetFault::kNoCertificateLine},
       "認定番号の行がありません"},
      {"empty",
       [] { return std::string(); },
       false,
       {},
       {SheetFault::kNoCertificateLine},
       "認定番号の行がありません"},
      {"UTF-8 holding a character CP932 has not",
       [&] { return Utf8(sheet) + "\xF0\x9F\x98\x80"; },
       false,
       {SheetChange::kUtf8},
       {SheetFault::kUndecodable},
       "文字コードが UTF-8 に変えられていて、元に戻せません"},
      {"a broken ISO-2022-JP escape",
       [&] { return Iso2022Jp(sheet) + "\x1B$Z"; },
       false,
       {SheetChange::kIso2022Jp},
       {SheetFault::kUndecodable},
       "文字コードが ISO-2022-JP に変えられていて、元に戻せません"},
  };
  for (const ReadingCase& c : cases) {
    const torvo::SheetReading r = Read(c.bytes());
    EXPECT_EQ(r.genuine, c.genuine) << c.name;
    EXPECT_EQ(r.undone, c.undone) << c.name;
    EXPECT_EQ(r.faults, c.faults) << c.name;
    EXPECT_EQ(torvo::SjisToUtf8(torvo::SheetReasonLine(r)), c.reason) << c.name;
    EXPECT_EQ(torvo::SheetVerdictLine(r), c.genuine ? "◎このファイルは通信対戦の正式認定書です"_sj
                                                    : "×このファイルは正式認定書ではありません"_sj)
        << c.name;
    // A genuine sheet is restored to the very bytes the match wrote; the text shown is the same
    // read as text mode reads it.
    if (c.genuine) {
      EXPECT_EQ(r.sheet, sheet) << c.name;
    }
    EXPECT_EQ(torvo::CrLfBytes(r.text), r.sheet) << c.name;
  }
}

TEST(SheetReading, AChangedDigitIsRefusedUnderEveryTransport) {
  const std::string sheet = MailFile("PT_NEWS.TXT");
  // One digit of the body (the first remaining hit points) and one of the certificate.
  const std::size_t hp = sheet.find("残りＨＰ："_sj) + std::string("残りＨＰ："_sj).size();
  ASSERT_EQ(static_cast<unsigned char>(sheet[hp]), 0x82u);
  std::string body = sheet;
  body[hp + 1] = static_cast<char>(body[hp + 1] == 0x58 ? 0x4F : body[hp + 1] + 1);
  std::string number = sheet;
  char& last = number[number.size() - 3];
  last = static_cast<char>(last == 0x58 ? 0x4F : last + 1);
  const std::function<std::string(const std::string&)> transports[] = {
      [](const std::string& s) { return s; },
      Lf,
      [](const std::string& s) { return Lf(s) + "\n"; },
      Iso2022Jp,
      [](const std::string& s) { return Iso2022Jp(Lf(s)) + "\n"; },
      Utf8,
      [](const std::string& s) { return "\xEF\xBB\xBF" + Utf8(Lf(s)) + "\n"; },
  };
  for (const std::string& changed : {body, number}) {
    for (std::size_t t = 0; t < std::size(transports); ++t) {
      const torvo::SheetReading r = Read(transports[t](changed));
      EXPECT_FALSE(r.genuine) << "transport " << t;
      EXPECT_EQ(r.faults, Faults{SheetFault::kChanged}) << "transport " << t;
      // The transport is still undone: what is left to show is the edit itself.
      EXPECT_EQ(r.sheet, changed) << "transport " << t;
      const std::string reason = torvo::SjisToUtf8(torvo::SheetReasonLine(r));
      EXPECT_TRUE(reason.ends_with("本文か認定番号が書き換えられています")) << reason;
    }
  }
}

TEST(SheetReading, ReasonsOfRefusalAfterTheMailsChangesAreUndone) {
  const std::string sheet = MailFile("PT_NEWS.TXT");
  const std::string edited = Replaced(Lf(sheet), "勝利チーム"_sj, "勝ったチーム"_sj);
  EXPECT_EQ(torvo::SjisToUtf8(torvo::SheetReasonLine(Read(Iso2022Jp(edited)))),
            "メールで変えられた所（文字コード ISO-2022-JP、改行 LF）を元に戻しても、"
            "本文か認定番号が書き換えられています");
}

TEST(SheetReading, ReadsNoMoreThanASheetCanHold) {
  torvo_test::TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  // A sealed sheet padded in front to just the limit still reads whole; one byte more is too
  // large, and only the limit is kept for showing.
  const std::string sheet = MailFile("PT_NEWS.TXT");
  folder.Write("BIG.TXT", std::string(torvo::kMaxSheetFileBytes * 16, 'x'));
  torvo::SheetReading big = torvo::ReadSheetFile(state, "BIG.TXT");
  EXPECT_FALSE(big.genuine);
  EXPECT_EQ(big.faults, Faults{SheetFault::kTooLarge});
  EXPECT_EQ(big.text.size(), torvo::kMaxSheetFileBytes);
  folder.Write("EDGE.TXT", std::string(torvo::kMaxSheetFileBytes - sheet.size(), 'y') + sheet);
  EXPECT_EQ(torvo::ReadSheetFile(state, "EDGE.TXT").faults, Faults{SheetFault::kChanged});
  folder.Write("OVER.TXT", std::string(torvo::kMaxSheetFileBytes + 1 - sheet.size(), 'y') + sheet);
  EXPECT_EQ(torvo::ReadSheetFile(state, "OVER.TXT").faults, Faults{SheetFault::kTooLarge});
  EXPECT_EQ(torvo::ReadSheetFile(state, "NONE.TXT").faults, Faults{SheetFault::kUnreadable});
  folder.Write("PT_NEWS.TXT", sheet);
  EXPECT_TRUE(torvo::ReadSheetFile(state, "PT_NEWS.TXT").genuine);
}

TEST(SheetReading, TheStrictCheckStillSeesOnlyWhatTextModeSees) {
  // The check alone reads CR LF and LF alike and refuses everything else a transport did.
  const std::string sheet = MailFile("PT_NEWS.TXT");
  torvo::GameState state;
  EXPECT_TRUE(torvo::CheckCertificateBytes(state, MailFile("lf.munpack.TXT")));
  EXPECT_FALSE(torvo::CheckCertificateBytes(state, MailFile("lf-newline-added.ripmime.TXT")));
  EXPECT_FALSE(torvo::CheckCertificateBytes(state, MailFile("iso2022jp-lf.munpack.TXT")));
  EXPECT_TRUE(torvo::CheckCertificateBytes(state, sheet));
}

}  // namespace
