// The roster file FDATA.DAT, byte by byte.
#include "files/roster_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/test_support.h"
#include "state/byte_stream.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;
using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

namespace {

// Reads a stored 16-bit number, low byte first. The casts to unsigned char keep a byte of 0x80 or
// more from spreading its sign over the other half, and the last cast brings the sign back: FF FF
// becomes 65535, then -1. Both at and at + 1 must lie inside b, so a caller checks the size first.
int Short(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) |
                                   static_cast<std::uint8_t>(b[at + 1]) << 8);
}

GameState Sample(const TempFolder& folder) {
  GameState s = StateIn(folder);
  // Sixteen bytes fill the name's place in the file completely, leaving no zero byte there to end
  // the text.
  SetField(s.slots[2].name, "十六バイトの名前"_sj);  // exactly 16 bytes
  // The last value is the class code, left at 0 here. Loading works it out as 12 from the
  // abilities, so a test can tell a derived class from a copied one.
  s.slots[2].ability = {50, 50, 50, 50, 0, 0, 0};
  // A fresh state reads 1 here, so a 0 after loading must have come from the file.
  s.slots[2].use_detail = 0;
  SetField(s.slots[2].profile, "プロフ"_sj);
  SetField(s.slots[9].attack_names[4], "最後の技"_sj);
  SetField(s.own_party_name, "ツインタワーズ"_sj);
  s.lineup = {9, 8, 7, 6, 5};
  s.coach_index = 3;
  s.arena_speed = 2;
  s.arena_detail = 0;
  s.training_speed = 3;
  s.training_detail = 2;
  s.bgm_index = -1;
  SetField(s.party_file_name, "TWIN.PFD");
  return s;
}

}  // namespace

// The offsets are written out as numbers so that a shifted field fails here even when saving and
// loading still agree with each other.
TEST(RosterFile, LayoutByteByByte) {
  TempFolder folder;
  GameState s = Sample(folder);
  RecordingBox box;
  ASSERT_EQ(SaveRoster(s, box), 0);
  std::string b = folder.Read("FDATA.DAT");
  // An assertion that ends the test, because the reads below index the string without checking its
  // length.
  ASSERT_EQ(b.size(), kRosterFileSize);
  // First section: slot 2 at 2 * 28.
  EXPECT_EQ(Short(b, 56), 50);
  EXPECT_EQ(Short(b, 56 + 8), 0);
  // A slot takes 28 bytes: six 16-bit abilities (12), then the name (16). Ten slots end at 280,
  // where the version word stands.
  EXPECT_EQ(b.substr(56 + 12, 16), "十六バイトの名前"_sj);
  EXPECT_EQ(Short(b, 280), 2);
  // Second section: slot 2 at 282 + 2 * 258.
  std::size_t s2 = 282 + 2 * 258;
  EXPECT_EQ(Short(b, s2), 0);
  EXPECT_EQ(b.substr(s2 + 2, 34), std::string(s.slots[2].profile.data(), 34));
  std::size_t s9 = 282 + 9 * 258;
  // A slot of the second section is 2 + 136 + 5 * 24 = 258 bytes. The fifth attack begins at 2 +
  // 136 + 4 * 24 = 234, and its name fills the last 14 of its 24 bytes.
  EXPECT_EQ(b.substr(s9 + 2 + 136 + 4 * 24 + 10, 14),
            std::string(s.slots[9].attack_names[4].data(), 14));
  // Ten slots of 258 bytes after 282 end at 2862. Building the expected text from a pointer and a
  // length compares the bytes behind the terminator too.
  EXPECT_EQ(b.substr(2862, 18), std::string(s.own_party_name.data(), 18));
  for (int p = 0; p < 5; ++p) EXPECT_EQ(Short(b, 2880 + 2 * p), 9 - p);
  EXPECT_EQ(Short(b, 2890), 3);
  EXPECT_EQ(Short(b, 2892), 2);
  EXPECT_EQ(Short(b, 2894), 0);
  EXPECT_EQ(Short(b, 2896), 3);
  EXPECT_EQ(Short(b, 2898), 2);
  EXPECT_EQ(b.substr(2900, 2), "\xFF\xFF");
  EXPECT_EQ(b.substr(2902, 32), std::string(s.party_file_name.data(), 32));
  EXPECT_TRUE(box.shown.empty());
}

TEST(RosterFile, RoundTripDerivesTheClassAgain) {
  TempFolder folder;
  GameState s = Sample(folder);
  RecordingBox box;
  ASSERT_EQ(SaveRoster(s, box), 0);
  GameState r = StateIn(folder);
  // A wrong class set beforehand shows that loading overwrites it instead of leaving what the
  // state held.
  r.slots[2].ability.class_code = 9;
  ASSERT_EQ(LoadRoster(r), 1);
  EXPECT_EQ(FieldText(r.slots[2].name), "十六バイトの名前"_sj);
  EXPECT_EQ(r.slots[2].ability, (AbilitySet{50, 50, 50, 50, 0, 0, 12}));
  EXPECT_EQ(FieldText(r.slots[9].attack_names[4]), "最後の技"_sj);
  EXPECT_EQ(r.lineup, s.lineup);
  EXPECT_EQ(r.bgm_index, -1);
  EXPECT_EQ(FieldText(r.party_file_name), "TWIN.PFD");
  // The class codes differ, 0 in s and 12 in r, yet the bytes agree: the class is not part of the
  // file.
  EXPECT_EQ(RosterBytes(r), RosterBytes(s));
}

TEST(RosterFile, HandMadeFileWithEditedAbilities) {
  TempFolder folder;
  GameState s = StateIn(folder);
  std::string b = RosterBytes(s);
  b[0] = 60;  // at of slot 0 edited by hand: 60 > 40 gives the berserker bit
  folder.Write("FDATA.DAT", b);
  ASSERT_EQ(LoadRoster(s), 1);
  EXPECT_EQ(s.slots[0].ability.class_code, 8);
}

// The result tells how much was usable: 1 when the second section was read, 0 when the first alone
// was. The first section's names and abilities are expected in every case.
TEST(RosterFile, ShortAndOtherVersionFiles) {
  TempFolder folder;
  GameState full = Sample(folder);
  std::string b = RosterBytes(full);

  struct Case {
    std::string bytes;
    int result;
    bool second_section;
  } cases[] = {
      {b.substr(0, 280), 0, false},  // first section only
      {b.substr(0, 281), 0, false},  // version word cut
      {b.substr(0, 280) + std::string("\x03\0", 2) + b.substr(282), 0, false},  // other version
      {b.substr(0, 2910), 1, true},  // cut inside the party file name
  };
  for (const Case& c : cases) {
    folder.Write("FDATA.DAT", c.bytes);
    // A new state for each case, so nothing read from the case before can pass for a value of this
    // one.
    GameState r = StateIn(folder);
    ASSERT_EQ(LoadRoster(r), c.result);
    EXPECT_EQ(FieldText(r.slots[2].name), "十六バイトの名前"_sj);
    EXPECT_EQ(r.slots[2].ability.class_code, 12);
    EXPECT_EQ(FieldText(r.own_party_name),
              c.second_section ? "ツインタワーズ"_sj : "未登録パーティー"_sj);
    EXPECT_EQ(r.slots[2].use_detail, c.second_section ? 0 : 1);
    if (c.second_section) {
      // The cut at 2910 leaves eight bytes of the field, which is all of "TWIN.PFD", and still the
      // name is not taken: a field that is not there in full does not count.
      EXPECT_EQ(FieldText(r.party_file_name), "PARTY.PFD");
    }
  }
}

// Values out of range do not make the load fail. Speeds go to the nearest end of 1 to 3, while a
// bad coach or music index becomes 0 and a bad lineup is replaced as a whole.
TEST(RosterFile, ClampsAndDamagedIndices) {
  TempFolder folder;
  GameState s = Sample(folder);
  s.arena_speed = 7;
  s.arena_detail = 7;
  s.training_speed = 9;
  s.lineup = {12, -1, 3, 4, 100};
  // Ten slots make 9 the highest index, so 10 is the first that is refused.
  s.coach_index = 10;
  s.bgm_index = 8;
  folder.Write("FDATA.DAT", RosterBytes(s));
  GameState r = StateIn(folder);
  ASSERT_EQ(LoadRoster(r), 1);
  EXPECT_EQ(r.arena_speed, 3);
  EXPECT_EQ(r.arena_detail, 7);  // the detail choice is kept as stored
  EXPECT_EQ(r.training_speed, 3);
  EXPECT_EQ(r.lineup, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
  EXPECT_EQ(r.coach_index, 0);
  EXPECT_EQ(r.bgm_index, 0);

  // The first index past the roster is out of range too.
  s.lineup = {0, 1, 2, 3, 10};
  folder.Write("FDATA.DAT", RosterBytes(s));
  GameState t = StateIn(folder);
  ASSERT_EQ(LoadRoster(t), 1);
  EXPECT_EQ(t.lineup, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));

  s.arena_speed = -2;
  // Below zero, -1 is a value of its own that the round trip keeps; -5 is not and reads as 0.
  s.bgm_index = -5;
  folder.Write("FDATA.DAT", RosterBytes(s));
  ASSERT_EQ(LoadRoster(r), 1);
  EXPECT_EQ(r.arena_speed, 1);
  EXPECT_EQ(r.bgm_index, 0);
}

// A lineup must name five different slots from 0 to 9 in any order. One bad or repeated entry
// discards all five, even when the repeats stand far apart as in 5, 6, 7, 8, 5.
TEST(RosterFile, DamagedLineupRestoresTheWholeDefault) {
  using Lineup = std::array<std::int32_t, 5>;
  const struct {
    Lineup stored, read;
  } cases[] = {
      {{12, 0, 1, -1, 3}, {0, 1, 2, 3, 4}},  // mended entry by entry this would name 0 and 3 twice
      {{0, 0, 1, 2, 3}, {0, 1, 2, 3, 4}},   {{5, 6, 7, 8, 5}, {0, 1, 2, 3, 4}},
      {{9, 8, 7, 6, 5}, {9, 8, 7, 6, 5}},   {{4, 2, 0, 9, 1}, {4, 2, 0, 9, 1}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    GameState s = Sample(folder);
    s.lineup = c.stored;
    folder.Write("FDATA.DAT", RosterBytes(s));
    GameState r = StateIn(folder);
    ASSERT_EQ(LoadRoster(r), 1);
    EXPECT_EQ(r.lineup, c.read) << c.stored[0] << "," << c.stored[1] << "," << c.stored[2];
  }
}

TEST(RosterFile, MissingFileChangesNothing) {
  TempFolder folder;
  GameState s = StateIn(folder);
  // A name no fresh state has, so a load that reset the slots before finding the file missing
  // would show.
  SetField(s.slots[0].name, "そのまま"_sj);
  EXPECT_EQ(LoadRoster(s), -1);
  EXPECT_EQ(FieldText(s.slots[0].name), "そのまま"_sj);
}

TEST(RosterFile, FailedReplaceSaysSoAndLeavesNothingBehind) {
  // A folder standing where the roster file belongs cannot be replaced, whoever runs the game.
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "FDATA.DAT");
  // The file inside makes the folder non-empty, and its text proves later that the failed save did
  // not touch what was there.
  folder.Write("FDATA.DAT/keep", "old");
  GameState s = Sample(folder);
  RecordingBox box;
  EXPECT_EQ(SaveRoster(s, box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "人物ファイルが書けません"_sj);
  EXPECT_EQ(box.shown[0].caption, "");
  EXPECT_EQ(folder.Read("FDATA.DAT/keep"), "old");
  int entries = 0;
  // The iterator does not descend, so "keep" is not counted and the one entry is the FDATA.DAT
  // folder itself.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left
}

TEST(RosterFile, ReadOnlyRosterIsKeptAndTheSaveSaysSo) {
  TempFolder folder;
  folder.Write("FDATA.DAT", "the player's own");
  // On POSIX systems a rename over a file asks for write permission on the folder, not on the
  // file. A save that replaces by renaming therefore has to respect the read-only mark itself.
  std::filesystem::permissions(folder.path() / "FDATA.DAT",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  GameState s = Sample(folder);
  RecordingBox box;
  EXPECT_EQ(SaveRoster(s, box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "人物ファイルが書けません"_sj);
  EXPECT_EQ(box.shown[0].caption, "");
  EXPECT_EQ(folder.Read("FDATA.DAT"), "the player's own");
  // The mode is compared as well, since a save could clear the mark and then fail.
  EXPECT_EQ(std::filesystem::status(folder.path() / "FDATA.DAT").permissions(),
            std::filesystem::perms(0444));
}

TEST(RosterFile, SaveIntoAMissingFolderSaysSo) {
  TempFolder folder;
  GameState s = Sample(folder);
  // Set after Sample, which fills in the state's folder. Nothing creates "gone", so the save has
  // nowhere to write and must report it rather than make the folder.
  s.program_dir = folder.dir() + "gone/";
  RecordingBox box;
  EXPECT_EQ(SaveRoster(s, box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "人物ファイルが書けません"_sj);
}
