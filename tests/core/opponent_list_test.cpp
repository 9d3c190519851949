// The opponent list: which party files are listed, in what order and under what label; themes.
#include "arena/opponent_list.h"

#include <gtest/gtest.h>

#include "attachment/attachment.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "music/background_music.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

// The folder mixes files that belong in the list with ones that each fail for a different reason:
// a leading dot, damaged contents, being a folder, or another extension.
TEST(OpponentList, GoodFilesInNameOrderWithTags) {
  TempFolder folder;
  torvo_test::WriteParty(folder.dir(), "B.PFD", "ベータ隊"_sj, {kDefaultAbilities});
  torvo_test::WriteParty(folder.dir(), "c.pfd", "ガンマ隊"_sj, {kDefaultAbilities});
  torvo_test::WriteParty(folder.dir(), "A.PFD", "アルファ隊"_sj, {kDefaultAbilities});
  torvo_test::WriteParty(folder.dir(), ".H.PFD", "隠れ隊"_sj, {kDefaultAbilities});
  // A good party file with one byte changed. Its name would place it between A.PFD and B.PFD, so
  // only its contents can keep it out.
  std::string damaged = folder.Read("B.PFD");
  damaged[30] = static_cast<char>(damaged[30] + 1);
  folder.Write("AB.PFD", damaged);
  std::filesystem::create_directory(folder.path() / "D.PFD");
  // The contents are a valid party, so here the name alone decides.
  folder.Write("E.TXT", folder.Read("A.PFD"));
  // A trailer of condition 2 on C2.PFD.
  {
    // A separate state writes this file, so nothing set for the sender can leak into the state
    // that does the search.
    GameState sender = torvo_test::StateIn(folder, 8);
    torvo::SetField(sender.own_party_name, "難関隊"_sj);
    torvo::SetField(sender.party_file_name, "C2.PFD");
    ASSERT_TRUE(torvo::AppendAttachmentTrailer(sender, 2, "X.TXT"));
  }

  GameState s = torvo_test::StateIn(folder);
  torvo::SearchOpponents(s);
  ASSERT_EQ(s.opponents.count, 4);
  // Capitals sort before small letters: C2.PFD precedes c.pfd. An order blind to case would put
  // c.pfd first, since '.' sorts before '2'.
  const std::pair<std::string, std::string> expected[] = {{"A.PFD", "アルファ隊"_sj},
                                                          {"B.PFD", "ベータ隊"_sj},
                                                          {"C2.PFD", "難関隊《添付－難》"_sj},
                                                          {"c.pfd", "ガンマ隊"_sj}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.opponents.entries[i].file_name, expected[i].first);
    EXPECT_EQ(s.opponents.entries[i].label, expected[i].second);
  }
  // The slots hold the last file read; loading an entry reads it.
  EXPECT_EQ(torvo::FieldText(s.opponent_party_name), "ガンマ隊"_sj);
  // Index 1 is B.PFD. Its party name replaces the one the search left in the state, and its file
  // name is remembered.
  torvo::LoadOpponent(s, 1);
  EXPECT_EQ(torvo::FieldText(s.opponent_party_name), "ベータ隊"_sj);
  EXPECT_EQ(torvo::FieldText(s.last_party_file), "B.PFD");
  // Index -1, which FindOpponent gives for a file that is not listed, leaves the loaded opponent
  // as it was.
  torvo::LoadOpponent(s, -1);
  EXPECT_EQ(torvo::FieldText(s.opponent_party_name), "ベータ隊"_sj);
  // Unlike the sort order, the lookup ignores case: C.PFD finds c.pfd at index 3.
  EXPECT_EQ(torvo::FindOpponent(s, "C.PFD"), 3);
  EXPECT_EQ(torvo::FindOpponent(s, "Z.PFD"), -1);
}

// The label holds at most 63 bytes; what gives way is the name, never inside a character, so that
// both tags stay whole.
TEST(OpponentList, LabelsKeepTheirTagsWithinSixtyThreeBytes) {
  // The lengths sit at the limit. One attachment tag takes 12 bytes and leaves 63 - 12 = 51 for
  // the name; both tags leave 41. With 40 letters, one byte is free, too little for a double-byte
  // character.
  const std::string a40(40, 'A'), a41(41, 'A'), a51(51, 'A');
  const struct {
    std::string name;
    int attach;
    bool irregular;
    std::string label;
  } rows[] = {
      {"ライバル団"_sj, 0, false, "ライバル団"_sj},
      {"ライバル団"_sj, 0, true, "ライバル団《規定外》"_sj},
      {"ライバル団"_sj, 3, true, "ライバル団《添付－超》《規定外》"_sj},
      // 41 + 12 + 10 = 63: whole; one byte more and the name gives it up.
      {a41, 1, true, a41 + "《添付－易》《規定外》"_sj},
      {a41 + "B", 1, true, a41 + "《添付－易》《規定外》"_sj},
      // A double-byte character across the cut goes whole: 62 bytes.
      {a40 + "漢"_sj, 1, true, a40 + "《添付－易》《規定外》"_sj},
      {a51, 2, false, a51 + "《添付－難》"_sj},
      {a51 + "B", 2, false, a51 + "《添付－難》"_sj},
      {std::string(63, 'A'), 0, false, std::string(63, 'A')},
      {std::string(64, 'A'), 0, false, std::string(63, 'A')},
  };
  for (const auto& r : rows) {
    const std::string label = torvo::OpponentLabel(r.name, r.attach, r.irregular);
    EXPECT_EQ(label, r.label) << r.name.size() << " " << r.attach << " " << r.irregular;
    // Checked apart from the expected text, so a row written with too long a label would fail as
    // well.
    EXPECT_LE(label.size(), 63u);
  }
}

TEST(OpponentList, AtMostThirtyEntries) {
  TempFolder folder;
  for (int i = 0; i < 31; ++i) {
    char name[16];
    // The zero padding makes name order equal number order; without it P10 would come before P2.
    std::snprintf(name, sizeof name, "P%02d.PFD", i);
    torvo_test::WriteParty(folder.dir(), name, "隊"_sj, {kDefaultAbilities}, 100 + i);
  }
  GameState s = torvo_test::StateIn(folder);
  torvo::SearchOpponents(s);
  EXPECT_EQ(s.opponents.count, 30);
  // Of P00 to P30 the first thirty in name order stay, so P30 is the one left out.
  EXPECT_EQ(s.opponents.entries[29].file_name, "P29.PFD");
}

TEST(OpponentList, NoPartyFilesAtAll) {
  TempFolder folder;
  GameState s = torvo_test::StateIn(folder);
  // Starting from 1 shows that the reload clears the flag even when there is no opponent to look
  // at.
  s.party_theme_found = 1;  // left from an opponent listed before
  EXPECT_EQ(torvo::ReloadOpponents(s), -1);
  EXPECT_EQ(s.opponents.count, 0);
  EXPECT_EQ(s.party_theme_found, 0);
}

// A theme counts as found only if the file beside the party file starts as a MIDI file does.
// ONE.MID is too short for that and RIFF.MID starts with something else.
TEST(PartyTheme, StemPlusMidBesideThePartyFile) {
  TempFolder folder;
  folder.Write("ABC.MID", "MThd\0\0\0\6");
  folder.Write("ONE.MID", "M");
  folder.Write("RIFF.MID", "RIFFxxxx");
  folder.Write("ABCDEFGH.MID", "MThd");
  // The theme name keeps the letters of the party file's stem, so abc.pfd gives abc.MID and still
  // finds ABC.MID. A stem of eight letters works; one of nine gives no name at all.
  const struct {
    const char* party_file;
    int found;
    const char* name;
  } rows[] = {{"ABC.PFD", 1, "ABC.MID"},   {"abc.pfd", 1, "abc.MID"},
              {"ONE.PFD", 0, "ONE.MID"},   {"RIFF.PFD", 0, "RIFF.MID"},
              {"NONE.PFD", 0, "NONE.MID"}, {"ABCDEFGH.PFD", 1, "ABCDEFGH.MID"},
              {"ABCDEFGHI.PFD", 0, ""}};
  for (const auto& r : rows) {
    GameState s = torvo_test::StateIn(folder);
    // The flag starts at the opposite of the expected value, so a call that leaves it alone fails.
    s.party_theme_found = 1 - r.found;
    torvo::DetectPartyTheme(s, r.party_file);
    EXPECT_EQ(s.party_theme_found, r.found) << r.party_file;
    EXPECT_EQ(torvo::FieldText(s.party_theme_name), r.name) << r.party_file;
    // The name field is filled even when no theme is found, but entry 10 of the music list gets
    // the name only when one is.
    EXPECT_EQ(s.music_files[10], r.found ? r.name : "") << r.party_file;
  }
}

}  // namespace
