// The party file, byte by byte.
#include "files/party_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/test_support.h"
#include "files/game_path.h"
#include "state/byte_stream.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;
using torvo_test::StateIn;
using torvo_test::TempFolder;

namespace {

// A party with distinct names and abilities; members 1 and 3 without details.
GameState PartyState(const TempFolder& folder, std::uint32_t seed = 7) {
  GameState s = StateIn(folder, seed);
  s.lineup = {4, 0, 7, 2, 9};
  const char* names[] = {"アルス"_sj, "ベルク"_sj, "カイン"_sj, "ディオ"_sj, "エリス"_sj};
  for (int p = 0; p < 5; ++p) {
    WarriorSlot& w = s.slots[s.lineup[p]];
    SetField(w.name, names[p]);
    w.ability = AbilitySet{40 + p, 30, 40 - p, 30, 30, 30, 0};
    w.use_detail = (p == 1 || p == 3) ? 0 : 1;
    SetField(w.attack_names[0], "ABCDEFGHIJKL");
    SetField(w.attack_names[1], "MNOPQRSTUVWX");
  }
  SetField(s.own_party_name, "テストパーティー"_sj);
  SetField(s.party_file_name, "TEST.PFD");
  return s;
}

// Unscrambles a written file from its head and returns the clear bytes of everything but the
// clear fields, in order, as the reader would see them.
struct Clear {
  std::string bytes;     // every byte of the file, scrambled ones unscrambled
  std::int32_t sum = 0;  // signed sum of the summed bytes
};
Clear Unscramble(const std::string& file) {
  Clear c;
  c.bytes = file;
  GameRandom r;
  r.add_word = static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
  r.mix_word = static_cast<std::uint8_t>(file[2]) | static_cast<std::uint8_t>(file[3]) << 8;
  std::size_t pos = 4;
  auto scrambled = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++pos) {
      c.bytes[pos] = static_cast<char>(r.UnscrambleByte(static_cast<std::uint8_t>(file[pos])));
      c.sum += static_cast<std::int8_t>(c.bytes[pos]);
    }
  };
  for (int p = 0; p < 5; ++p) {
    scrambled(18 + 12);
    int detail = static_cast<std::uint8_t>(file[pos]) | static_cast<std::uint8_t>(file[pos + 1])
                                                            << 8;
    pos += 2;
    if (detail == 1) scrambled(4 * 34 + 5 * 28);
  }
  scrambled(18);
  return c;
}

}  // namespace

TEST(PartyFile, LayoutByteByByte) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string file = folder.Read("TEST.PFD");
  ASSERT_EQ(file.size(), 4u + 3 * 308 + 2 * 32 + 18 + 2);

  // The seed words stand in clear: replaying them reproduces the generator's words after Seed.
  GameState again = PartyState(folder);
  again.random.Seed(again.seeds);
  EXPECT_EQ(static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8,
            again.random.add_word & 0xFFFF);
  EXPECT_EQ(static_cast<std::uint8_t>(file[2]) | static_cast<std::uint8_t>(file[3]) << 8,
            again.random.mix_word & 0xFFFF);

  Clear c = Unscramble(file);
  const WarriorSlot& first = s.slots[4];
  EXPECT_EQ(c.bytes.substr(4, 18), std::string(first.name.data(), 18));
  // Abilities low byte first: 40, 30, 40, 30, 30, 30.
  EXPECT_EQ(c.bytes.substr(22, 12), std::string("\x28\0\x1e\0\x28\0\x1e\0\x1e\0\x1e\0", 12));
  // The detail flag is clear and not scrambled.
  EXPECT_EQ(file.substr(34, 2), std::string("\x01\0", 2));
  // First attack-name block: the 14-byte name and 4 bytes borrowed from the next attack name.
  std::size_t block0 = 36 + 4 * 34 + 10;
  EXPECT_EQ(c.bytes.substr(block0, 18), std::string("ABCDEFGHIJKL\0\0MNOP", 18));
  // The fifth block borrows from the first attack name of the next table slot (slot 5).
  std::size_t block4 = 36 + 4 * 34 + 4 * 28 + 10;
  EXPECT_EQ(c.bytes.substr(block4 + 14, 4), std::string(s.slots[5].attack_names[0].data(), 4));
  // Member 2 (slot 0) has no details: 18 + 12 + 2 bytes, flag 0 in clear.
  EXPECT_EQ(file.substr(4 + 308 + 30, 2), std::string("\0\0", 2));
  // Party name, then the checksum of every summed byte.
  EXPECT_EQ(c.bytes.substr(file.size() - 20, 18), std::string(s.own_party_name.data(), 18));
  int stored = static_cast<std::uint8_t>(file[file.size() - 2]) |
               static_cast<std::uint8_t>(file[file.size() - 1]) << 8;
  EXPECT_EQ(stored, c.sum & 0xFFFF);
}

TEST(PartyFile, SizesRunFrom184To1564Bytes) {
  TempFolder folder;
  GameState s = PartyState(folder);
  for (int detail : {0, 1}) {
    for (int p = 0; p < 5; ++p) s.slots[s.lineup[p]].use_detail = detail;
    ASSERT_EQ(WritePartyFile(s), 0);
    EXPECT_EQ(folder.Read("TEST.PFD").size(), detail ? 1564u : 184u);
  }
}

TEST(PartyFile, TwoWritesDifferAndReadBackAlike) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string first = folder.Read("TEST.PFD");
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string second = folder.Read("TEST.PFD");
  EXPECT_NE(first, second);

  for (const std::string& file : {first, second}) {
    GameState r = StateIn(folder, 99);
    ASSERT_EQ(ParsePartyFile(r, "TEST.PFD", file), 0);
    for (int p = 0; p < 5; ++p) {
      const WarriorSlot& want = s.slots[s.lineup[p]];
      const WarriorSlot& got = r.slots[10 + p];
      EXPECT_EQ(FieldText(got.name), FieldText(want.name));
      for (int a = 0; a < 6; ++a) EXPECT_EQ(got.ability[a], want.ability[a]);
      EXPECT_EQ(got.ability.class_code, ClassCodeOf(want.ability));
      EXPECT_EQ(got.use_detail, want.use_detail);
      if (want.use_detail) {
        EXPECT_EQ(FieldText(got.attack_names[0]), "ABCDEFGHIJKL");
        EXPECT_EQ(FieldText(got.profile), FieldText(want.profile));
      }
    }
    EXPECT_EQ(FieldText(r.opponent_party_name), "テストパーティー"_sj);
    EXPECT_EQ(FieldText(r.last_party_file), "TEST.PFD");
  }
}

TEST(PartyFile, MemberWithoutDetailsKeepsTheSlotsPreviousTexts) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  GameState r = StateIn(folder);
  SetField(r.slots[11].profile, "前のプロフィール"_sj);
  ASSERT_EQ(ReadPartyFile(r, "TEST.PFD"), 0);
  EXPECT_EQ(FieldText(r.slots[11].profile), "前のプロフィール"_sj);
  EXPECT_EQ(r.slots[11].use_detail, 0);
}

TEST(PartyFile, EveryChangedSummedByteFailsAndResetsTheOpponent) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string file = folder.Read("TEST.PFD");
  for (std::size_t pos : {std::size_t{4}, std::size_t{25}, std::size_t{40}, file.size() - 3}) {
    std::string damaged = file;
    damaged[pos] = static_cast<char>(damaged[pos] + 1);
    GameState r = StateIn(folder);
    SetField(r.slots[10].name, "残っていた名前"_sj);
    SetField(r.opponent_party_name, "前の相手"_sj);
    EXPECT_EQ(ParsePartyFile(r, "TEST.PFD", damaged), -1) << pos;
    EXPECT_EQ(FieldText(r.slots[10].name), "未登録・・・・・"_sj);
    EXPECT_EQ(FieldText(r.opponent_party_name), "未登録パーティー"_sj);
    EXPECT_EQ(FieldText(r.last_party_file), "");
  }
}

TEST(PartyFile, DamagedOrMissingFilesFail) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string file = folder.Read("TEST.PFD");
  for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{100}, file.size() - 1}) {
    GameState r = StateIn(folder);
    EXPECT_EQ(ParsePartyFile(r, "TEST.PFD", file.substr(0, length)), -1) << length;
  }
  GameState r = StateIn(folder);
  r.attach_condition = 2;
  EXPECT_EQ(ReadPartyFile(r, "NONE.PFD"), -1);
  EXPECT_EQ(r.attach_condition, 0);
}

TEST(PartyFile, TrailerIsReadAndAFollowingPlainFileClearsTheCondition) {
  TempFolder folder;
  GameState s = PartyState(folder);
  std::string file = PartyFileBytes(s);
  file.push_back(1);
  std::uint8_t condition = 2;
  WriteScrambled(s.random, file, &condition, 1);
  TextField<kAttachNameSize> name{};
  SetField(name, "PIC.JPG");
  WriteScrambled(s.random, file, name.data(), name.size());
  folder.Write("WITH.PFD", file);
  ASSERT_EQ(WritePartyFile(s), 0);

  GameState r = StateIn(folder);
  ASSERT_EQ(ReadPartyFile(r, "WITH.PFD"), 0);
  EXPECT_EQ(r.attach_condition, 2);
  EXPECT_EQ(FieldText(r.attach_file_name), "PIC.JPG");
  ASSERT_EQ(ReadPartyFile(r, "TEST.PFD"), 0);
  EXPECT_EQ(r.attach_condition, 0);
  EXPECT_EQ(FieldText(r.attach_file_name), "PIC.JPG");  // only a trailer overwrites the name
}

TEST(PartyFile, OwnPartyReadAsOpponent) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  ASSERT_EQ(ReadPartyFile(s, "TEST.PFD"), 0);
  EXPECT_EQ(FieldText(s.opponent_party_name), FieldText(s.own_party_name));
  for (int p = 0; p < 5; ++p)
    EXPECT_EQ(FieldText(s.slots[10 + p].name), FieldText(s.slots[s.lineup[p]].name));
}

TEST(PartyFile, HostileFieldsStayInsideTheirArrays) {
  // A file whose texts carry no NUL at all: every field still ends inside its array.
  TempFolder folder;
  GameState s = PartyState(folder);
  for (int p = 0; p < 5; ++p) {
    WarriorSlot& w = s.slots[s.lineup[p]];
    w.use_detail = 1;
    w.name.fill('N');
    w.profile.fill('P');
    w.attack_names[4].fill('A');
  }
  s.own_party_name.fill('X');
  std::string file = PartyFileBytes(s);
  GameState r = StateIn(folder);
  ASSERT_EQ(ParsePartyFile(r, std::string(300, 'L'), file), 0);
  EXPECT_EQ(FieldText(r.slots[10].name).size(), kNameSize - 1);
  EXPECT_EQ(FieldText(r.slots[10].profile).size(), kLineSize - 1);
  EXPECT_EQ(FieldText(r.opponent_party_name).size(), kPartyNameSize - 1);
  EXPECT_EQ(FieldText(r.last_party_file).size(), kFileNameSize - 1);
}

TEST(PartyFile, UnwritableNamesReportFailure) {
  TempFolder folder;
  GameState s = PartyState(folder);
  for (const char* bad : {"", "../x.PFD", "a/b.PFD"}) {
    SetField(s.party_file_name, bad);
    EXPECT_EQ(WritePartyFile(s), -1) << bad;
  }
  GameState gone = PartyState(folder);
  gone.program_dir = folder.dir() + "missing/";
  EXPECT_EQ(WritePartyFile(gone), -1);
}

// A party file grown huge (here a sparse 8 GB) is read no further than a party file can reach:
// the warriors are read as from the file alone, without holding the rest in memory.
TEST(PartyFile, HugeFileIsReadOnlyAsFarAsAPartyFileReaches) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  std::string path = folder.dir() + "TEST.PFD";
  ASSERT_EQ(::truncate(path.c_str(), 8LL << 30), 0);
  GameState r = StateIn(folder);
  ASSERT_EQ(ReadPartyFile(r, "TEST.PFD"), 0);
  EXPECT_EQ(FieldText(r.slots[10].name), "アルス"_sj);
  EXPECT_EQ(FieldText(r.opponent_party_name), "テストパーティー"_sj);

  std::optional<std::string> head = ReadGameFile(FoldersOf(r), "TEST.PFD", kMaxPartyFileBytes);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->size(), 1580u);
}

namespace {

// A party is a value: decoding a file gives it, encoding it gives the file again, byte for byte,
// whether members carry details or not and whether a trailer follows.
TEST(PartyValue, EncodingADecodedPartyGivesItsBytesAgain) {
  TempFolder folder;
  GameState s = PartyState(folder);
  std::string plain = PartyFileBytes(s);
  std::string trailed = PartyFileBytes(s);
  trailed.push_back(1);
  std::uint8_t condition = 3;
  WriteScrambled(s.random, trailed, &condition, 1);
  TextField<kAttachNameSize> name{};
  SetField(name, "GIFT.TXT");
  WriteScrambled(s.random, trailed, name.data(), name.size());
  for (const std::string& bytes : {plain, trailed}) {
    const std::optional<Party> party = DecodeParty(bytes);
    ASSERT_TRUE(party);
    EXPECT_EQ(party->bytes, bytes);
    EXPECT_EQ(EncodeParty(*party), bytes);
    const std::optional<Party> again = DecodeParty(EncodeParty(*party));
    ASSERT_TRUE(again);
    EXPECT_EQ(FieldText(again->name), "テストパーティー"_sj);
    for (int p = 0; p < kPartySize; ++p) {
      EXPECT_EQ(FieldText(again->warriors[p].name), FieldText(s.slots[s.lineup[p]].name));
      EXPECT_EQ(again->warriors[p].ability.at, 40 + p);
      EXPECT_EQ(again->warriors[p].ability.class_code, ClassCodeOf(again->warriors[p].ability));
      EXPECT_EQ(again->warriors[p].use_detail, (p == 1 || p == 3) ? 0 : 1);
    }
  }
  const std::optional<Party> with = DecodeParty(trailed);
  EXPECT_TRUE(with->has_trailer);
  EXPECT_EQ(with->attach_condition, 3);
  EXPECT_EQ(FieldText(with->attach_file_name), "GIFT.TXT");
  EXPECT_FALSE(DecodeParty(plain)->has_trailer);
}

// The party enters the opponent slots as reading its file puts it there, generator included.
TEST(PartyValue, SetOpponentIsReadingTheFile) {
  TempFolder folder;
  GameState s = PartyState(folder);
  ASSERT_EQ(WritePartyFile(s), 0);
  GameState read = StateIn(folder), set = StateIn(folder);
  for (GameState* g : {&read, &set}) SetField(g->slots[11].profile, "前の相手のプロフィール"_sj);
  ASSERT_EQ(ReadPartyFile(read, "TEST.PFD"), 0);
  const std::optional<Party> party = DecodeParty(folder.Read("TEST.PFD"));
  ASSERT_TRUE(party);
  SetOpponent(set, *party);
  for (int i = kOpponentFirst; i < kOpponentFirst + kPartySize; ++i) {
    EXPECT_EQ(FieldText(set.slots[i].name), FieldText(read.slots[i].name));
    EXPECT_EQ(set.slots[i].ability, read.slots[i].ability);
    EXPECT_EQ(FieldText(set.slots[i].profile), FieldText(read.slots[i].profile));
  }
  // Member 1 has no details: its slot keeps the texts it had.
  EXPECT_EQ(FieldText(set.slots[11].profile), "前の相手のプロフィール"_sj);
  EXPECT_EQ(set.random.add_word, read.random.add_word);
  EXPECT_EQ(set.random.mix_word, read.random.mix_word);
  ASSERT_TRUE(set.opponent);
  EXPECT_EQ(set.opponent->bytes, folder.Read("TEST.PFD"));
  ResetOpponentSlots(set);
  EXPECT_FALSE(set.opponent);
  // Damaged bytes give no party.
  std::string damaged = folder.Read("TEST.PFD");
  damaged[30] ^= 1;
  EXPECT_FALSE(DecodeParty(damaged));
  EXPECT_FALSE(DecodeParty(""));
}

}  // namespace
