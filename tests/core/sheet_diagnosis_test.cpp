// Telling why a sheet is not genuine: each cause named only when undoing it makes it genuine.
#include "certificate/sheet_diagnosis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/test_support.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::SheetFault;
using Faults = std::vector<SheetFault>;

// A sheet a match sealed, CR LF line ends, the certificate line last without a line end.
std::string SealedSheet() {
  // Binary mode keeps the CR LF pairs as they are on every platform; the cases below depend on
  // them.
  std::ifstream in(std::filesystem::path(TORVO_TEST_DATA) / "pinned" / "match_d0_s12_news.txt",
                   std::ios::binary);
  // A file that cannot be opened gives an empty string, which the size check at the start of the
  // first test catches.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text. Turning CR LF into CR CR LF inserts a new CR LF,
  // and searching from the same place again would never end. from must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string WithoutLastLine(const std::string& text) {
  // The certificate line has no line end, so the last CR LF is the one before it. Adding 2 keeps
  // that pair; the text must contain at least one.
  return text.substr(0, text.rfind("\r\n") + 2);
}

struct DiagnosisCase {
  const char* name;
  std::function<std::string(const std::string&)> damage;
  bool genuine;
  // Compared as a list, so the order matters as well as the causes themselves.
  Faults faults;
};

TEST(SheetDiagnosis, TellsTheCommonCausesApart) {
  const std::string sheet = SealedSheet();
  ASSERT_GT(sheet.size(), 1000u);
  const auto utf8 = [](const std::string& s) { return torvo::SjisToUtf8(s); };
  // Bare LF alone leaves a sheet genuine, so UTF-8 with LF names only the encoding. With a winner
  // changed, removing an added line end does not make the sheet genuine, so only kChanged is
  // named. The encoding is the exception: it is reported next to kChanged, although undoing it is
  // not enough.
  const DiagnosisCase cases[] = {
      {"as sealed", [](const std::string& s) { return s; }, true, {}},
      {"bare LF line ends",
       [](const std::string& s) { return Replaced(s, "\r\n", "\n"); },
       true,
       {}},
      {"doubled CR",
       [](const std::string& s) { return Replaced(s, "\r\n", "\r\r\n"); },
       false,
       {SheetFault::kLineEndsChanged}},
      {"lone CR",
       [](const std::string& s) { return Replaced(s, "\r\n", "\r"); },
       false,
       {SheetFault::kLineEndsChanged}},
      {"UTF-8", utf8, false, {SheetFault::kReencodedUtf8}},
      {"UTF-8 with BOM and LF",
       [&](const std::string& s) { return "\xEF\xBB\xBF" + Replaced(utf8(s), "\r\n", "\n"); },
       false,
       {SheetFault::kReencodedUtf8}},
      {"line end after the number",
       [](const std::string& s) { return s + "\r\n"; },
       false,
       {SheetFault::kTextAfterCertificate}},
      {"text after the number",
       [](const std::string& s) { return s + "\r\nよろしく"_sj; },
       false,
       {SheetFault::kTextAfterCertificate}},
      {"UTF-8 and a line end after the number",
       [&](const std::string& s) { return utf8(s) + "\n"; },
       false,
       {SheetFault::kReencodedUtf8, SheetFault::kTextAfterCertificate}},
      {"lone CR and a line end after the number",
       [](const std::string& s) { return Replaced(s, "\r\n", "\r") + "\r"; },
       false,
       {SheetFault::kLineEndsChanged, SheetFault::kTextAfterCertificate}},
      {"a winner changed",
       [](const std::string& s) { return Replaced(s, "勝者：ミナ"_sj, "勝者：ミカ"_sj); },
       false,
       {SheetFault::kChanged}},
      {"a winner changed and a line end added",
       [](const std::string& s) { return Replaced(s, "勝者：ミナ"_sj, "勝者：ミカ"_sj) + "\r\n"; },
       false,
       {SheetFault::kChanged}},
      {"a winner changed in UTF-8",
       [&](const std::string& s) { return utf8(Replaced(s, "勝者：ミナ"_sj, "勝者：ミカ"_sj)); },
       false,
       {SheetFault::kReencodedUtf8, SheetFault::kChanged}},
      {"no certificate line", WithoutLastLine, false, {SheetFault::kNoCertificateLine}},
      {"empty",
       [](const std::string&) { return std::string(); },
       false,
       {SheetFault::kNoCertificateLine}},
  };
  for (const DiagnosisCase& c : cases) {
    torvo_test::TempFolder folder;
    // Each case gets its own folder and state, so nothing carries over from one diagnosis to the
    // next.
    torvo::GameState state = torvo_test::StateIn(folder);
    const torvo::SheetCheck check = torvo::DiagnoseSheetBytes(state, c.damage(sheet));
    EXPECT_EQ(check.genuine, c.genuine) << c.name;
    EXPECT_EQ(check.faults, c.faults) << c.name;
  }
}

TEST(SheetDiagnosis, LinesUnderTheVerdict) {
  torvo::SheetCheck check;
  // A fresh check has no faults, and the line for it is empty.
  EXPECT_EQ(torvo::SheetFaultLine(check), "");
  // Several causes share one line, joined by a Japanese comma in the order of the list.
  check.faults = {SheetFault::kReencodedUtf8, SheetFault::kTextAfterCertificate};
  EXPECT_EQ(
      torvo::SheetFaultLine(check),
      "文字コードが UTF-8 に変えられています、認定番号の行の後ろに改行や文字が足されています"_sj);
  check.faults = {SheetFault::kLineEndsChanged};
  EXPECT_EQ(torvo::SheetFaultLine(check), "改行コードが変えられています"_sj);
}

TEST(SheetDiagnosis, ReadsNoMoreThanASheetCanHold) {
  torvo_test::TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  // A sealed sheet padded in front to just the limit still reads whole; one byte more is too
  // large, and only the limit is kept for showing.
  const std::string sheet = SealedSheet();
  // Sixteen times the limit shows that the kept text stops at the limit however large the file is.
  folder.Write("BIG.TXT", std::string(torvo::kMaxSheetFileBytes * 16, 'x'));
  torvo::SheetCheck big = torvo::DiagnoseSheetFile(state, "BIG.TXT");
  EXPECT_FALSE(big.genuine);
  EXPECT_EQ(big.faults, Faults{SheetFault::kTooLarge});
  EXPECT_EQ(big.text.size(), torvo::kMaxSheetFileBytes);
  folder.Write("EDGE.TXT", std::string(torvo::kMaxSheetFileBytes - sheet.size(), 'y') + sheet);
  // The result is kChanged, not kNoCertificateLine, so the certificate line in the very last bytes
  // was still read; it is the padding that spoils the sheet.
  EXPECT_EQ(torvo::DiagnoseSheetFile(state, "EDGE.TXT").faults, Faults{SheetFault::kChanged});
  // The same sheet with one more byte of padding passes the limit, and the size is then the only
  // cause named.
  folder.Write("OVER.TXT", std::string(torvo::kMaxSheetFileBytes + 1 - sheet.size(), 'y') + sheet);
  EXPECT_EQ(torvo::DiagnoseSheetFile(state, "OVER.TXT").faults, Faults{SheetFault::kTooLarge});
  // A file that does not exist is reported as a fault of its own, not as an empty sheet, which
  // would lack the certificate line.
  EXPECT_EQ(torvo::DiagnoseSheetFile(state, "NONE.TXT").faults, Faults{SheetFault::kUnreadable});
  folder.Write("PT_NEWS.TXT", sheet);
  // The name is given without a folder and is looked up in the one the state was set up with. The
  // untouched sheet passes, so reading from a file adds no damage of its own.
  EXPECT_TRUE(torvo::DiagnoseSheetFile(state, "PT_NEWS.TXT").genuine);
}

}  // namespace
