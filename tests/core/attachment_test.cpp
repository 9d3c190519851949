// Attachment containers, trailers and the restore, hostile names included.
#include "attachment/attachment.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/shipped_files.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::RecordingBox;
using torvo_test::TempFolder;

// A trailer's name as it came, bytes unchanged (SetField would tidy a dangling lead byte away).
void SetRawName(GameState& s, std::string_view name) {
  s.attach_file_name.fill('\0');
  std::copy(name.begin(), name.begin() + std::min(name.size(), torvo::kAttachNameSize),
            s.attach_file_name.begin());
}

// The folder's entries, to show that a refused operation left nothing behind (no temporary file).
std::set<std::string> Entries(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    names.insert(e.path().filename().string());
  return names;
}

// A restore where no file of the name is in the way: no question may come.
std::optional<std::string> RestoreUnasked(GameState& s) {
  RecordingBox box;
  std::optional<std::string> written = torvo::RestoreAttachment(s, box);
  EXPECT_TRUE(box.shown.empty()) << box.shown[0].text;
  return written;
}

GameState Sender(const TempFolder& folder) {
  GameState s = torvo_test::StateIn(folder, 21);
  torvo::SetField(s.own_party_name, "送り手隊"_sj);
  torvo::SetField(s.party_file_name, "PARTY.PFD");
  return s;
}

TEST(Attachment, ContainerTrailerAndMessage) {
  TempFolder folder;
  const std::string data("\x00\x01\xFEpicture", 10);
  folder.Write("PIC.BMP", data);
  GameState s = Sender(folder);
  RecordingBox box;
  ASSERT_EQ(torvo::CreateAttachment(s, box, "PIC.BMP", 2), 0);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "指定ファイルから [PARTY.Q7S] を作成し、\nパーティファイル[PARTY.PFD] "_sj
            "に添付ファイル指定を付けました"_sj);
  EXPECT_EQ(box.shown[0].caption, "添付ファイルの作成"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kInformation);

  // The container: two seed words, then each byte plus a draw from that seed.
  std::string container = folder.Read("PARTY.Q7S");
  ASSERT_EQ(container.size(), 4 + data.size());
  // A fresh seed of its own, pinned for this seed source.
  EXPECT_EQ(container.substr(0, 4), std::string("E\x88u\xCA"));
  torvo::GameRandom g;
  g.add_word = static_cast<std::uint8_t>(container[0]) | static_cast<std::uint8_t>(container[1])
                                                             << 8;
  g.mix_word = static_cast<std::uint8_t>(container[2]) | static_cast<std::uint8_t>(container[3])
                                                             << 8;
  for (std::size_t i = 0; i < data.size(); ++i)
    EXPECT_EQ(static_cast<std::uint8_t>(container[4 + i]),
              static_cast<std::uint8_t>(static_cast<std::uint8_t>(data[i]) + g.Next(256)));

  // The party file reads with its trailer.
  std::string party = folder.Read("PARTY.PFD");
  GameState reader = torvo_test::StateIn(folder);
  ASSERT_EQ(torvo::ReadPartyFile(reader, "PARTY.PFD"), 0);
  EXPECT_EQ(reader.attach_condition, 2);
  EXPECT_EQ(torvo::FieldText(reader.attach_file_name), "PIC.BMP");
  EXPECT_EQ(party[party.size() - 16], '\x01');

  // Restored in another folder under the same party file name.
  TempFolder other;
  std::filesystem::copy(folder.path() / "PARTY.PFD", other.path() / "PARTY.PFD");
  std::filesystem::copy(folder.path() / "PARTY.Q7S", other.path() / "PARTY.Q7S");
  GameState receiver = torvo_test::StateIn(other);
  ASSERT_EQ(torvo::ReadPartyFile(receiver, "PARTY.PFD"), 0);
  EXPECT_EQ(RestoreUnasked(receiver), "PIC.BMP");
  EXPECT_EQ(other.Read("PIC.BMP"), data);
  // Twice: the player is asked, and a yes writes the same file again.
  RecordingBox again;
  again.answers = {true};
  EXPECT_EQ(torvo::RestoreAttachment(receiver, again), "PIC.BMP");
  ASSERT_EQ(again.shown.size(), 1u);
  EXPECT_EQ(again.shown[0].text, "「PIC.BMP」はもうあります。置き換えますか？"_sj);
  EXPECT_EQ(other.Read("PIC.BMP"), data);
}

TEST(Attachment, ContainerNames) {
  const std::pair<const char*, const char*> rows[] = {{"PARTY.PFD", "PARTY.Q7S"},
                                                      {"LONGNAME99.PFD", "LONGNAME.Q7S"},
                                                      {"A.B.PFD", "A.Q7S"},
                                                      {"NODOT", "NODOT.Q7S"}};
  for (const auto& r : rows) EXPECT_EQ(torvo::ContainerName(r.first), r.second);
}

TEST(Attachment, EmptyAttachmentGivesAFourByteContainer) {
  TempFolder folder;
  folder.Write("EMPTY.TXT", "");
  GameState s = Sender(folder);
  RecordingBox box;
  ASSERT_EQ(torvo::CreateAttachment(s, box, "EMPTY.TXT", 1), 0);
  EXPECT_EQ(folder.Read("PARTY.Q7S").size(), 4u);
  std::filesystem::remove(folder.path() / "EMPTY.TXT");
  GameState r = torvo_test::StateIn(folder);
  ASSERT_EQ(torvo::ReadPartyFile(r, "PARTY.PFD"), 0);
  ASSERT_TRUE(RestoreUnasked(r));
  EXPECT_TRUE(folder.Exists("EMPTY.TXT"));
  EXPECT_EQ(folder.Read("EMPTY.TXT"), "");
}

TEST(Attachment, CreationRefusals) {
  TempFolder folder;
  GameState s = Sender(folder);
  const struct {
    const char* name;
    const char* text;
  } rows[] = {{"", "添付ファイル名が不適切です\nファイル名を確認してください"_sj},
              {"MISSING.TXT", "添付するファイルが見つかりません\nファイル名を確認してください"_sj}};
  for (const auto& r : rows) {
    RecordingBox box;
    EXPECT_EQ(torvo::CreateAttachment(s, box, r.name, 1), -1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, r.text);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
  }
  // A container that cannot be written.
  folder.Write("A.TXT", "a");
  std::filesystem::create_directory(folder.path() / "PARTY.Q7S");
  RecordingBox box;
  EXPECT_EQ(torvo::CreateAttachment(s, box, "A.TXT", 1), -1);
  EXPECT_EQ(box.shown.at(0).text, "添付ファイルが書けません\n書き込み禁止していませんか？"_sj);
  EXPECT_FALSE(folder.Exists("PARTY.PFD"));
}

TEST(Attachment, NameIsCutToTwelveBytes) {
  TempFolder folder;
  folder.Write("ABCDEFGH.TXT", "x");
  GameState s = Sender(folder);
  RecordingBox box;
  ASSERT_EQ(torvo::CreateAttachment(s, box, "ABCDEFGH.TXT.EXTRA", 1), 0);
  GameState r = torvo_test::StateIn(folder);
  ASSERT_EQ(torvo::ReadPartyFile(r, "PARTY.PFD"), 0);
  EXPECT_EQ(torvo::FieldText(r.attach_file_name), "ABCDEFGH.TXT");
}

TEST(Attachment, RestoreRefusesHostileNames) {
  TempFolder folder;
  folder.Write("FDATA.DAT", "roster");
  folder.Write("RIVAL.Q7S", std::string("\x01\x02\x03\x04payload", 11));
  const char* hostile[] = {"",
                           ".",
                           "..",
                           "../escape",
                           "a/b",
                           "..\\up",
                           "C:WIN",
                           "FDATA.DAT",
                           "fdata.dat",
                           "PT_NEWS.TXT",
                           "all_log.txt",
                           "MOGI_LOG.TXT",
                           "BGM_TITL.CFG",
                           "RIVAL.Q7S",
                           "rival.q7s",
                           "torvo",
                           "TORVO-CLI"};
  for (const char* name : hostile) {
    GameState s = torvo_test::StateIn(folder);
    torvo::SetField(s.last_party_file, "RIVAL.PFD");
    torvo::SetField(s.attach_file_name, name);
    EXPECT_FALSE(RestoreUnasked(s)) << name;
  }
  EXPECT_EQ(folder.Read("FDATA.DAT"), "roster");
  EXPECT_EQ(folder.Read("RIVAL.Q7S").size(), 11u);
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));

  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.last_party_file, "RIVAL.PFD");
  torvo::SetField(s.attach_file_name, "GOOD.BIN");
  EXPECT_TRUE(RestoreUnasked(s));
  EXPECT_EQ(folder.Read("GOOD.BIN").size(), 7u);
  // No container, or a target that cannot be written: failure, nothing shown.
  torvo::SetField(s.last_party_file, "OTHER.PFD");
  EXPECT_FALSE(RestoreUnasked(s));
  torvo::SetField(s.last_party_file, "RIVAL.PFD");
  std::filesystem::create_directory(folder.path() / "DIR.BIN");
  torvo::SetField(s.attach_file_name, "DIR.BIN");
  EXPECT_FALSE(RestoreUnasked(s));
}

TEST(Attachment, TrailerNameOfFourteenBytesWithoutNulIsKeptWhole) {
  TempFolder folder;
  GameState s = Sender(folder);
  std::string file = torvo::PartyFileBytes(s);
  file += '\x01';
  const std::uint8_t condition = 1;
  torvo::WriteScrambled(s.random, file, &condition, 1);
  torvo::WriteScrambled(s.random, file, "ABCDEFGHIJ.TXT", torvo::kAttachNameSize);
  folder.Write("PARTY.PFD", file);
  // A container of "gift" under the seed 1, 2.
  torvo::GameRandom g;
  g.add_word = 1;
  g.mix_word = 2;
  std::string container("\x01\x00\x02\x00", 4);
  for (char c : std::string("gift")) container += static_cast<char>(g.ScrambleByte(c));
  folder.Write("PARTY.Q7S", container);

  GameState r = torvo_test::StateIn(folder);
  ASSERT_EQ(torvo::ReadPartyFile(r, "PARTY.PFD"), 0);
  EXPECT_EQ(torvo::FieldText(r.attach_file_name), "ABCDEFGHIJ.TXT");
  ASSERT_TRUE(RestoreUnasked(r));
  EXPECT_EQ(folder.Read("ABCDEFGHIJ.TXT"), "gift");
  EXPECT_FALSE(folder.Exists("ABCDEFGHIJ.TX"));
}

TEST(Attachment, WithoutAWritablePartyFileNothingIsWritten) {
  const char* const kMessage =
      "パーティファイルを作成できません\n先に仲間集めでパーティーを決定してください"_sj;
  const struct {
    const char* party_file_name;
    bool party_file_is_a_folder;
  } rows[] = {{"", false}, {"PARTY.PFD", true}, {".PFD", false}, {"X.Q7S", false}};
  for (const auto& row : rows) {
    TempFolder folder;
    folder.Write("GIFT.TXT", "gift");
    folder.Write("OLD.Q7S", "old container");
    if (row.party_file_is_a_folder) std::filesystem::create_directory(folder.path() / "PARTY.PFD");
    GameState s = Sender(folder);
    torvo::SetField(s.party_file_name, row.party_file_name);
    const std::set<std::string> before = Entries(folder);
    RecordingBox box;
    EXPECT_EQ(torvo::CreateAttachment(s, box, "GIFT.TXT", 1), -1) << row.party_file_name;
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, kMessage);
    EXPECT_EQ(box.shown[0].caption, "添付ファイルの作成"_sj);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
    EXPECT_EQ(Entries(folder), before) << row.party_file_name;
    EXPECT_EQ(folder.Read("OLD.Q7S"), "old container");
  }
}

TEST(Attachment, ContainerThatCannotBeWrittenKeepsTheOldPartyFile) {
  // A folder of the container's name, or an old container the player made read-only (kept even
  // for root).
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only container" : "folder");
    TempFolder folder;
    GameState s = Sender(folder);
    ASSERT_EQ(torvo::WritePartyFile(s), 0);
    const std::string party = folder.Read("PARTY.PFD");
    folder.Write("A.TXT", "a");
    if (read_only) {
      folder.Write("PARTY.Q7S", "old container");
      std::filesystem::permissions(folder.path() / "PARTY.Q7S", std::filesystem::perms(0444));
    } else {
      std::filesystem::create_directory(folder.path() / "PARTY.Q7S");
    }
    const std::set<std::string> before = Entries(folder);
    RecordingBox box;
    EXPECT_EQ(torvo::CreateAttachment(s, box, "A.TXT", 1), -1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "添付ファイルが書けません\n書き込み禁止していませんか？"_sj);
    EXPECT_EQ(box.shown[0].caption, "添付ファイルの作成"_sj);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
    EXPECT_EQ(folder.Read("PARTY.PFD"), party);
    EXPECT_EQ(Entries(folder), before);
    if (read_only) {
      EXPECT_EQ(folder.Read("PARTY.Q7S"), "old container");
    }
  }
}

TEST(Attachment, CreationRefusesANameNoReceiverWouldRestore) {
  TempFolder folder;
  GameState s = Sender(folder);
  for (const char* name :
       {"fonts.conf", "FDATA.DAT", "HILL.DAT", "OTHER.Q7S", ".hidden", "A*.TXT"}) {
    folder.Write(name, "content");
    RecordingBox box;
    EXPECT_EQ(torvo::CreateAttachment(s, box, name, 1), -1) << name;
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "添付ファイル名が不適切です\nファイル名を確認してください"_sj);
  }
  EXPECT_FALSE(folder.Exists("PARTY.Q7S"));
  EXPECT_FALSE(folder.Exists("PARTY.PFD"));
}

// What the game ships, its data files, the own party file and every container are never
// replaced, nor are names made that the game could not show or that hide or match other files.
TEST(Attachment, RestoreRefusesTheGamesOwnFilesAndUnfitNames) {
  TempFolder folder;
  folder.Write("RIVAL.Q7S", std::string("\x01\x02\x03\x04payload", 11));
  std::vector<std::string> refused = {"fonts.conf",
                                      "FONTS.CONF",
                                      "TORVO_M1.MID",
                                      "torvo_m8.mid",
                                      "TORVO_F2.MID",
                                      "hub.png",
                                      "HUB.PNG",
                                      "help",
                                      "Help",
                                      "BGM_TITL.CFG",
                                      "torvo-64.png",
                                      "torvo",
                                      "TORVO-CLI",
                                      "FDATA.DAT",
                                      "pt_news.txt",
                                      "ALL_LOG.TXT",
                                      "mogi_log.txt",
                                      "HILL.DAT",
                                      "hill.dat",
                                      "records",
                                      "MINE.PFD",
                                      "mine.pfd",
                                      "OTHER.Q7S",
                                      "x.q7s",
                                      "A\x01B.TXT",
                                      "TAB\t.TXT",
                                      "A\x7F.TXT",
                                      "A*.TXT",
                                      "A?.TXT",
                                      ".hidden",
                                      ".PFD",
                                      "\x80"
                                      "BAD.TXT",
                                      "\xFD.TXT",
                                      "DANGLING\x81",
                                      "\x85\x40.TXT",
                                      "A\\B.TXT",
                                      "a/b",
                                      "C:X"};
  for (const char* shipped : torvo::kShippedNames) refused.emplace_back(shipped);
  // Existing files of those names keep their bytes.
  for (const char* name :
       {"fonts.conf", "hub.png", "TORVO_M1.MID", "FDATA.DAT", "HILL.DAT", "MINE.PFD", "OTHER.Q7S"})
    folder.Write(name, "kept");
  const std::set<std::string> before = Entries(folder);
  for (const std::string& name : refused) {
    GameState s = torvo_test::StateIn(folder);
    torvo::SetField(s.party_file_name, "MINE.PFD");
    torvo::SetField(s.last_party_file, "RIVAL.PFD");
    SetRawName(s, name);
    EXPECT_FALSE(RestoreUnasked(s)) << name;
  }
  EXPECT_EQ(Entries(folder), before);
  for (const char* name :
       {"fonts.conf", "hub.png", "TORVO_M1.MID", "FDATA.DAT", "HILL.DAT", "MINE.PFD", "OTHER.Q7S"})
    EXPECT_EQ(folder.Read(name), "kept") << name;

  // Another player's party file under a new name, a tune of one's own, and a double-byte name
  // whose second byte is 0x5C ("ソ") are fine.
  for (const char* name :
       {"RIVAL2.PFD", "RIVAL.MID", "\x83\x5C\x83\x74\x83\x67.TXT", "ABC", "README.TXT"}) {
    GameState s = torvo_test::StateIn(folder);
    torvo::SetField(s.party_file_name, "MINE.PFD");
    torvo::SetField(s.last_party_file, "RIVAL.PFD");
    SetRawName(s, name);
    EXPECT_TRUE(RestoreUnasked(s)) << name;
    EXPECT_EQ(torvo::ReadGameFile(torvo::FoldersOf(s), name).value_or("").size(), 7u) << name;
  }
}

// A character with two codes (the roman numeral one: 0x8754 and 0xFA4A) is on disk one name: a
// trailer naming the own party file in its other code must not replace it.
TEST(Attachment, RestoreRefusesANameInTheOtherCodeOfACharacter) {
  TempFolder folder;
  folder.Write("RIVAL.Q7S", std::string("\x01\x02\x03\x04payload", 11));
  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.party_file_name, "\x87\x54.PFD");
  torvo::SetField(s.last_party_file, "RIVAL.PFD");
  torvo::WriteGameFile(s.program_dir, "\x87\x54.PFD", "own party");
  const std::set<std::string> before = Entries(folder);
  SetRawName(s, "\xFA\x4A.PFD");
  EXPECT_FALSE(RestoreUnasked(s));
  EXPECT_EQ(torvo::ReadGameFile(torvo::FoldersOf(s), "\x87\x54.PFD"), "own party");
  EXPECT_EQ(Entries(folder), before);
  // The usual code of the same character restores as any other name.
  SetRawName(s, "\x87\x54.TXT");
  EXPECT_TRUE(RestoreUnasked(s));
}

// A container of text under the seed words 1 and 2.
std::string ContainerOf(const std::string& text) {
  torvo::GameRandom g;
  g.add_word = 1;
  g.mix_word = 2;
  std::string container("\x01\x00\x02\x00", 4);
  for (char c : text) container += static_cast<char>(g.ScrambleByte(static_cast<std::uint8_t>(c)));
  return container;
}

GameState GiftReceiver(const TempFolder& folder) {
  folder.Write("RIVAL.Q7S", ContainerOf("gift"));
  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.party_file_name, "MINE.PFD");
  torvo::SetField(s.last_party_file, "RIVAL.PFD");
  torvo::SetField(s.attach_file_name, "GIFT.TXT");
  return s;
}

// A file of the attachment's name is the player's: replaced only on yes, else the attachment takes
// a free name that says where it came from, and a read-only file is never replaced.
TEST(Attachment, RestoreAsksBeforeReplacingAFileOfItsName) {
  constexpr int kReadOnly = 0444, kWritable = 0644;
  const struct {
    std::vector<std::pair<const char*, int>> existing;  // name and mode, each holding "mine"
    bool answer;
    const char* asked;    // the name the question shows, or null when nobody is asked
    const char* written;  // the name the restore reports, or null when it fails
  } rows[] = {
      {{}, false, nullptr, "GIFT.TXT"},
      {{{"GIFT.TXT", kWritable}}, true, "GIFT.TXT", "GIFT.TXT"},
      {{{"GIFT.TXT", kWritable}}, false, "GIFT.TXT", "GIFT_RIVAL.TXT"},
      {{{"gift.txt", kWritable}}, true, "gift.txt", "gift.txt"},
      {{{"Gift.Txt", kWritable}}, false, "Gift.Txt", "GIFT_RIVAL.TXT"},
      {{{"GIFT.TXT", kWritable}, {"gift_rival.txt", kWritable}},
       false,
       "GIFT.TXT",
       "GIFT_RIVAL_2.TXT"},
      {{{"GIFT.TXT", kWritable}, {"GIFT_RIVAL.TXT", kWritable}, {"GIFT_RIVAL_2.TXT", kWritable}},
       false,
       "GIFT.TXT",
       "GIFT_RIVAL_3.TXT"},
      {{{"GIFT.TXT", kReadOnly}}, true, "GIFT.TXT", nullptr},
      {{{"GIFT.TXT", kReadOnly}}, false, "GIFT.TXT", "GIFT_RIVAL.TXT"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.written ? row.written : "(fails)") +
                 (row.answer ? " yes" : " no"));
    TempFolder folder;
    GameState s = GiftReceiver(folder);
    for (const auto& [name, mode] : row.existing) {
      folder.Write(name, "mine");
      std::filesystem::permissions(folder.path() / name, std::filesystem::perms(mode));
    }
    std::set<std::string> expected = Entries(folder);
    RecordingBox box;
    box.answers = {row.answer};
    const std::optional<std::string> written = torvo::RestoreAttachment(s, box);

    if (row.asked) {
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_EQ(box.shown[0].text,
                std::string("「"_sj) + row.asked + "」はもうあります。置き換えますか？"_sj);
      EXPECT_EQ(box.shown[0].caption, "添付ファイルの復元"_sj);
      EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kQuestion);
    } else {
      EXPECT_TRUE(box.shown.empty());
    }
    if (row.written) {
      EXPECT_EQ(written, row.written);
      EXPECT_EQ(folder.Read(row.written), "gift");
      expected.insert(row.written);
    } else {
      EXPECT_EQ(written, std::nullopt);
    }
    // Every file of the player's but the one replaced on yes keeps its bytes and its mode.
    EXPECT_EQ(Entries(folder), expected);
    for (const auto& [name, mode] : row.existing) {
      if (row.written && std::string_view(name) == row.written) continue;
      EXPECT_EQ(folder.Read(name), "mine") << name;
      EXPECT_EQ(std::filesystem::status(folder.path() / name).permissions(),
                std::filesystem::perms(mode))
          << name;
    }
  }
}

// In a folder whose path leaves little room for a name, the free name is cut to fit, never inside
// a double-byte character.
TEST(Attachment, FreeNameIsCutToTheFolderPathLimit) {
  TempFolder folder;
  // A folder path of kMaxPathBytes - 12 bytes: "GIFT.TXT" fits, "GIFT_RIVAL.TXT" does not.
  std::string dir = folder.dir();
  const std::size_t target = torvo::kMaxPathBytes - 12;
  while (dir.size() < target) {
    std::size_t room = target - dir.size();
    std::size_t n = room > 200 ? 100 : room;
    dir += std::string(n - 1, 'd') + "/";
  }
  ASSERT_EQ(dir.size(), target);
  std::filesystem::create_directories(dir);
  const struct {
    const char* opponent;
    std::vector<const char*> taken;
    const char* written;
  } rows[] = {{"RIVAL.PFD", {}, "GIFT_RIV.TXT"},
              {"RIVAL.PFD", {"GIFT_RIV.TXT"}, "GIFT_R_2.TXT"},
              // Three bytes a character on disk: "ラ" fits, "イ" would not.
              {"ライ.PFD"_sj, {}, "GIFT_ラ.TXT"_sj}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    GameState s = torvo_test::StateIn(folder);
    s.program_dir = dir;
    torvo::SetField(s.party_file_name, "MINE.PFD");
    torvo::SetField(s.last_party_file, row.opponent);
    torvo::SetField(s.attach_file_name, "GIFT.TXT");
    ASSERT_TRUE(torvo::WriteGameFile(dir, "GIFT.TXT", "mine"));
    ASSERT_TRUE(torvo::WriteGameFile(dir, torvo::ContainerName(row.opponent), ContainerOf("gift")));
    for (const char* name : row.taken) ASSERT_TRUE(torvo::WriteGameFile(dir, name, "taken"));
    RecordingBox box;
    EXPECT_EQ(torvo::RestoreAttachment(s, box), row.written);
    EXPECT_EQ(torvo::ReadGameFile(torvo::FoldersOf(s), row.written), "gift");
    EXPECT_EQ(torvo::ReadGameFile(torvo::FoldersOf(s), "GIFT.TXT"), "mine");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define TORVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The address space the process holds now, in bytes.
[[maybe_unused]] std::uint64_t AddressSpaceBytes() {  // not under the address sanitizer
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

// An attachment far larger than the memory allowed: made, trailed and restored a piece at a time,
// in a child whose address space may grow by a quarter of the file's size only.
TEST(Attachment, LargeAttachmentIsMadeAndRestoredInBoundedMemory) {
#ifdef TORVO_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than any small limit";
#else
  constexpr std::uintmax_t kSize = 64u << 20;
  TempFolder folder;
  folder.Write("BIG.BIN", "");
  std::filesystem::resize_file(folder.path() / "BIG.BIN", kSize);  // sparse: all zero bytes
  GameState s = Sender(folder);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceBytes() + kSize / 4;
    ::setrlimit(RLIMIT_AS, &limit);
    RecordingBox box;
    bool ok = torvo::CreateAttachment(s, box, "BIG.BIN", 1) == 0;
    ok = ok && ::unlink((folder.dir() + "BIG.BIN").c_str()) == 0;
    GameState r = torvo_test::StateIn(folder);
    ok = ok && torvo::ReadPartyFile(r, "PARTY.PFD") == 0 && RestoreUnasked(r);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  // The container byte by byte: the seed head, then every zero byte plus the next draw.
  std::ifstream container(folder.path() / "PARTY.Q7S", std::ios::binary);
  std::ifstream restored(folder.path() / "BIG.BIN", std::ios::binary);
  ASSERT_EQ(std::filesystem::file_size(folder.path() / "PARTY.Q7S"), 4 + kSize);
  ASSERT_EQ(std::filesystem::file_size(folder.path() / "BIG.BIN"), kSize);
  unsigned char head[4];
  container.read(reinterpret_cast<char*>(head), 4);
  torvo::GameRandom g;
  g.add_word = head[0] | head[1] << 8;
  g.mix_word = head[2] | head[3] << 8;
  std::vector<char> stored(1 << 20), clear(1 << 20), expected(1 << 20), zeros(1 << 20);
  for (std::uintmax_t done = 0; done < kSize; done += stored.size()) {
    container.read(stored.data(), static_cast<std::streamsize>(stored.size()));
    restored.read(clear.data(), static_cast<std::streamsize>(clear.size()));
    ASSERT_TRUE(container && restored);
    for (char& c : expected) c = static_cast<char>(g.Next(256));
    ASSERT_TRUE(stored == expected) << "container differs in the piece at " << done;
    ASSERT_TRUE(clear == zeros) << "restored file differs in the piece at " << done;
  }
#endif
}
