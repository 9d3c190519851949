// The check screen's list of text files.
#include "certificate/sheet_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/test_support.h"
#include "files/game_path.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

TEST(SheetList, OnlyTextFilesInNameOrderAtMostFifty) {
  torvo_test::TempFolder folder;
  // One file more than the list holds: S50.TXT is the one left out, so the last entry is S49.txt.
  // The alternating extensions check that case does not matter when choosing files.
  for (int i = 0; i < 51; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%02d.%s", i, i % 2 ? "txt" : "TXT");
    folder.Write(name, "x");
  }
  // These three names sort before "S", so any of them let in by mistake would take the front of
  // the list.
  folder.Write(".HIDDEN.TXT", "x");
  folder.Write("NEWS.DOC", "x");
  std::filesystem::create_directory(folder.path() / "A_FOLDER.TXT");
  std::vector<torvo::SheetFile> list = torvo::ListSheetFiles(folder.dir());
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().file_name, "S00.TXT");
  EXPECT_EQ(list[1].shown, "S01.txt");
  EXPECT_EQ(list.back().file_name, "S49.txt");
}

TEST(SheetList, LongNamesAreShortenedToThirtyOneBytesAndKeepTheirFile) {
  // The limit of 31 bytes is 25 of the head, 2 for the "…" and 4 for the extension. With two-byte
  // characters twelve fit, 24 bytes, and the result is 30.
  const struct {
    std::string name, shown;
  } rows[] = {
      {"SHORT.TXT", "SHORT.TXT"},
      {std::string(27, 'A') + ".TXT", std::string(27, 'A') + ".TXT"},  // 31 bytes: whole
      {std::string(28, 'B') + ".txt", std::string(25, 'B') + "….txt"_sj},
      // Twenty "あ" (40 bytes): the head is cut before the character that would cross 25 bytes.
      {"ああああああああああああああああああああ.TXT"_sj, "ああああああああああああ….TXT"_sj},
  };
  for (const auto& row : rows) {
    std::string shown = torvo::ShortenedSheetName(row.name);
    EXPECT_EQ(shown, row.shown) << row.shown;
    EXPECT_LE(shown.size(), torvo::kSheetNameLimit);
  }
  torvo_test::TempFolder folder;
  const std::string long_name = "RESULT_OF_THE_SPRING_CUP_FINAL_1997.TXT";
  folder.Write(long_name, "sheet");
  std::vector<torvo::SheetFile> list = torvo::ListSheetFiles(folder.dir());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].shown, "RESULT_OF_THE_SPRING_CUP_….TXT"_sj);
  // The shortened text names no file on disk, so opening has to go through file_name, which keeps
  // all 39 bytes.
  EXPECT_EQ(torvo::ReadGameFile(torvo::GameFolders{folder.dir(), ""}, list[0].file_name), "sheet");
}

}  // namespace
