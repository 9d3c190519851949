// Receiving files: party files and containers from anywhere on disk copied into the game folder.
#include "inbox/received_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "league/league.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "state/party_shelf.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::Received;
using torvo_test::kDefaultAbilities;
using torvo_test::RecordingBox;
using torvo_test::TempFolder;

// The player's game folder (own party file PARTY.PFD) and a folder elsewhere holding what was sent.
struct Receiving {
  TempFolder game, outside;
  torvo::GameState state = torvo_test::StateIn(game);
  RecordingBox box;
  Receiving() { torvo::SetField(state.party_file_name, "PARTY.PFD"); }
  std::string Sent(const std::string& name) const { return outside.dir() + name; }
  // A party file sent under a disk (UTF-8) name that the game itself might not write.
  void SendParty(const std::string& disk_name, const std::string& party_name = "好敵手"_sj) const {
    TempFolder scratch;
    torvo_test::WriteParty(scratch.dir(), "SENT.PFD", party_name, {kDefaultAbilities});
    outside.Write(disk_name, scratch.Read("SENT.PFD"));
  }
  std::vector<std::string> GameEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(game.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(ReceivedFiles, ReceivableKinds) {
  EXPECT_TRUE(torvo::IsReceivableFileName("/home/a/RIVAL.PFD"));
  EXPECT_TRUE(torvo::IsReceivableFileName("rival.pfd"));
  EXPECT_TRUE(torvo::IsReceivableFileName("/x/Rival.Q7s"));
  EXPECT_FALSE(torvo::IsReceivableFileName("/x/RIVAL.TXT"));
  EXPECT_FALSE(torvo::IsReceivableFileName("/x/.PFD"));
  EXPECT_FALSE(torvo::IsReceivableFileName("/x.PFD/RIVAL"));
}

TEST(ReceivedFiles, NamesTable) {
  const struct {
    std::string disk_name;
    std::string message;  // empty: copied under that name
  } rows[] = {
      {"RIVAL.PFD", ""},
      {"rival2.pfd", ""},
      {"強敵.PFD", ""},
      {".HIDDEN.PFD", "「.HIDDEN.PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      {"A:B.PFD", "「A:B.PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      {"A*B.PFD", "「A*B.PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      {"A\\B.PFD", "「A\\B.PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      {"TAB\t.PFD", "「TAB"_sj + std::string("\t") +
                        ".PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      // A character Shift-JIS cannot hold is shown as "？".
      {"\xF0\x9F\x98\x80.PFD",
       "「？.PFD」はこの名前では受け取れません\nファイル名を変えてください"_sj},
      {"party.pfd",
       "「party.pfd」は自分のパーティのファイルと同じ名前なので受け取れません\n"
       "ファイル名を変えてください"_sj},
      {"PARTY.Q7S",
       "「PARTY.Q7S」は自分のパーティのファイルと同じ名前なので受け取れません\n"
       "ファイル名を変えてください"_sj},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.disk_name);
    Receiving r;
    if (row.disk_name.ends_with(".Q7S")) {
      r.outside.Write(row.disk_name, "SEEDdata");
    } else {
      r.SendParty(row.disk_name);
    }
    const Received got = torvo::ReceiveFile(r.state, r.box, r.Sent(row.disk_name));
    if (row.message.empty()) {
      EXPECT_EQ(got, Received::kCopied);
      EXPECT_TRUE(r.box.shown.empty());
      EXPECT_EQ(r.game.Read(row.disk_name), r.outside.Read(row.disk_name));
    } else {
      EXPECT_EQ(got, Received::kRefused);
      ASSERT_EQ(r.box.shown.size(), 1u);
      EXPECT_EQ(r.box.shown[0].text, row.message);
      EXPECT_EQ(r.box.shown[0].caption, "ファイルの受け取り"_sj);
      EXPECT_EQ(r.box.shown[0].icon, torvo::BoxIcon::kExclamation);
      EXPECT_TRUE(r.GameEntries().empty());
    }
  }
}

TEST(ReceivedFiles, NameBeyondThePathLimitIsRefused) {
  Receiving r;
  // A game folder deep enough that its path and a 200-byte name exceed 511 bytes together.
  std::filesystem::path deep = r.game.path();
  for (int i = 0; i < 3; ++i) deep /= std::string(100, 'd');
  std::filesystem::create_directories(deep);
  r.state.program_dir = deep.string() + "/";
  const std::string fits = std::string(511 - r.state.program_dir.size() - 4, 'A') + ".PFD";
  const std::string beyond = "B" + fits;
  ASSERT_LE(beyond.size(), 255u);
  r.SendParty(fits);
  r.SendParty(beyond);
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(fits)), Received::kCopied);
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(beyond)), Received::kRefused);
  ASSERT_EQ(r.box.shown.size(), 1u);
  EXPECT_EQ(r.box.shown[0].text,
            "「"_sj + beyond + "」はこの名前では受け取れません\nファイル名を変えてください"_sj);
  EXPECT_TRUE(std::filesystem::exists(deep / fits));
  EXPECT_FALSE(std::filesystem::exists(deep / beyond));
}

TEST(ReceivedFiles, ReplacingAsksAndNoKeepsTheOldFile) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Receiving r;
    torvo_test::WriteParty(r.game.dir(), "rival.PFD", "古い隊"_sj, {kDefaultAbilities});
    const std::string old_bytes = r.game.Read("rival.PFD");
    r.SendParty("RIVAL.PFD", "新しい隊"_sj);
    r.box.answers = {yes};
    EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("RIVAL.PFD")),
              yes ? Received::kCopied : Received::kDeclined);
    ASSERT_EQ(r.box.shown.size(), 1u);
    // The folder's file of that name in another letter case is the one asked about and replaced.
    EXPECT_EQ(r.box.shown[0].text, "「rival.PFD」はもうあります。置き換えますか？"_sj);
    EXPECT_EQ(r.box.shown[0].icon, torvo::BoxIcon::kQuestion);
    EXPECT_EQ(r.GameEntries(), std::vector<std::string>{"rival.PFD"});
    EXPECT_EQ(r.game.Read("rival.PFD"), yes ? r.outside.Read("RIVAL.PFD") : old_bytes);
  }
}

TEST(ReceivedFiles, DamagedOversizedAndShortFilesAreRefused) {
  Receiving r;
  r.SendParty("GOOD.PFD");
  const std::string good = r.outside.Read("GOOD.PFD");
  std::string damaged = good;
  damaged[30] = static_cast<char>(damaged[30] + 1);
  r.outside.Write("DAMAGED.PFD", damaged);
  // A good party file followed by more than a party file can hold.
  r.outside.Write("LARGE.PFD",
                  good + std::string(torvo::kMaxPartyFileBytes + 1 - good.size(), 'x'));
  r.outside.Write("EMPTY.PFD", "");
  r.outside.Write("SHORT.Q7S", "abc");
  const std::pair<const char*, std::string> rows[] = {
      {"DAMAGED.PFD", "「DAMAGED.PFD」は壊れています\n受け取りませんでした"_sj},
      {"LARGE.PFD", "「LARGE.PFD」はパーティファイルにしては大きすぎます\n受け取りませんでした"_sj},
      {"EMPTY.PFD", "「EMPTY.PFD」は壊れています\n受け取りませんでした"_sj},
      {"SHORT.Q7S", "「SHORT.Q7S」は壊れています\n受け取りませんでした"_sj},
  };
  for (const auto& [name, message] : rows) {
    SCOPED_TRACE(name);
    r.box.shown.clear();
    EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(name)), Received::kRefused);
    ASSERT_EQ(r.box.shown.size(), 1u);
    EXPECT_EQ(r.box.shown[0].text, message);
  }
  // Checking a party file changes nothing of the game state.
  EXPECT_TRUE(torvo::FieldText(r.state.last_party_file).empty());
  EXPECT_TRUE(r.GameEntries().empty());
}

// The largest party file there can be (five warriors with details and an attachment trailer) is
// received, one byte more is not; a container holding just its seed head is received, one byte
// less is not.
TEST(ReceivedFiles, TheLargestPartyFileAndTheShortestContainerAreReceived) {
  Receiving r;
  {
    TempFolder scratch;
    torvo::GameState sender = torvo_test::StateIn(scratch, 8);
    torvo::SetField(sender.own_party_name, "好敵手"_sj);
    torvo::SetField(sender.party_file_name, "SENT.PFD");
    ASSERT_TRUE(torvo::AppendAttachmentTrailer(sender, 2, "X.TXT"));
    const std::string largest = scratch.Read("SENT.PFD");
    ASSERT_EQ(largest.size(), torvo::kMaxPartyFileBytes);
    r.outside.Write("MAX.PFD", largest);
    r.outside.Write("OVER.PFD", largest + "x");
  }
  r.outside.Write("HEAD.Q7S", "abcd");
  r.outside.Write("SHORT.Q7S", "abc");
  const struct {
    const char* name;
    Received result;
  } rows[] = {{"MAX.PFD", Received::kCopied},
              {"OVER.PFD", Received::kRefused},
              {"HEAD.Q7S", Received::kCopied},
              {"SHORT.Q7S", Received::kRefused}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    r.box.shown.clear();
    EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(row.name)), row.result);
    EXPECT_EQ(r.box.shown.size(), row.result == Received::kCopied ? 0u : 1u);
  }
  EXPECT_EQ(r.GameEntries(), (std::vector<std::string>{"HEAD.Q7S", "MAX.PFD"}));
  EXPECT_EQ(r.game.Read("MAX.PFD"), r.outside.Read("MAX.PFD"));
  EXPECT_EQ(r.game.Read("HEAD.Q7S"), "abcd");
}

TEST(ReceivedFiles, PipesAndFoldersAreNotRead) {
  Receiving r;
  ASSERT_EQ(::mkfifo(r.Sent("PIPE.Q7S").c_str(), 0600), 0);
  std::filesystem::create_directory(r.Sent("FOLDER.PFD"));
  for (const char* name : {"PIPE.Q7S", "FOLDER.PFD", "MISSING.PFD"}) {
    SCOPED_TRACE(name);
    r.box.shown.clear();
    EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(name)), Received::kRefused);
    ASSERT_EQ(r.box.shown.size(), 1u);
    EXPECT_EQ(r.box.shown[0].text, "「"_sj + std::string(name) + "」を読めません"_sj);
    EXPECT_EQ(r.box.shown[0].icon, torvo::BoxIcon::kStop);
  }
  EXPECT_TRUE(r.GameEntries().empty());
}

TEST(ReceivedFiles, LargeContainerIsCopiedWhole) {
  Receiving r;
  std::string big;
  for (int i = 0; i < 300'000; ++i) big += static_cast<char>(i * 7 + i / 256);
  r.outside.Write("Big.q7s", big);
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("Big.q7s")), Received::kCopied);
  EXPECT_EQ(r.game.Read("Big.q7s"), big);
  EXPECT_EQ(r.GameEntries(), std::vector<std::string>{"Big.q7s"});
}

TEST(ReceivedFiles, AFailedWriteLeavesNothing) {
  // A folder of that name in the game folder cannot be replaced: the player says yes, the write
  // fails, and neither the folder nor a temporary file is left changed.
  for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"}) {
    SCOPED_TRACE(name);
    Receiving r;
    if (std::string(name).ends_with(".PFD"))
      r.SendParty(name);
    else
      r.outside.Write(name, "SEEDdata");
    std::filesystem::create_directory(r.game.path() / name);
    r.box.answers = {true};
    EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(name)), Received::kRefused);
    ASSERT_EQ(r.box.shown.size(), 2u);
    EXPECT_EQ(r.box.shown[1].text,
              "「"_sj + std::string(name) + "」を書き込めません\n書き込み禁止していませんか？"_sj);
    EXPECT_EQ(r.GameEntries(), std::vector<std::string>{name});
    EXPECT_TRUE(std::filesystem::is_directory(r.game.path() / name));
  }
}

// An old file the player made read-only stays, even when the player says yes and the game runs as
// root; a writable one is replaced and keeps its mode.
TEST(ReceivedFiles, ReadOnlyOldFileIsKeptAndAReplacedOneKeepsItsMode) {
  for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"}) {
    for (int mode : {0444, 0600}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
      Receiving r;
      if (std::string(name).ends_with(".PFD"))
        r.SendParty(name);
      else
        r.outside.Write(name, "SEEDdata");
      r.game.Write(name, "old");
      std::filesystem::permissions(r.game.path() / name, std::filesystem::perms(mode));
      r.box.answers = {true};
      const bool kept = mode == 0444;
      EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent(name)),
                kept ? Received::kRefused : Received::kCopied);
      ASSERT_EQ(r.box.shown.size(), kept ? 2u : 1u);
      if (kept) {
        EXPECT_EQ(r.box.shown[1].text, "「"_sj + std::string(name) +
                                           "」を書き込めません\n書き込み禁止していませんか？"_sj);
      }
      EXPECT_EQ(r.game.Read(name), kept ? "old" : r.outside.Read(name));
      EXPECT_EQ(std::filesystem::status(r.game.path() / name).permissions(),
                std::filesystem::perms(mode));
      EXPECT_EQ(r.GameEntries(), std::vector<std::string>{name});
    }
  }
}

TEST(ReceivedFiles, TheGameFoldersOwnFileIsAlreadyInPlace) {
  Receiving r;
  torvo_test::WriteParty(r.game.dir(), "RIVAL.PFD", "好敵手"_sj, {kDefaultAbilities});
  const std::string bytes = r.game.Read("RIVAL.PFD");
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.game.dir() + "RIVAL.PFD"), Received::kInPlace);
  EXPECT_TRUE(r.box.shown.empty());
  EXPECT_EQ(r.game.Read("RIVAL.PFD"), bytes);
}

TEST(ReceivedFiles, ABatchNamesWhatItSkippedAndWhatItReceived) {
  Receiving r;
  r.SendParty("A.PFD");
  r.outside.Write("A.Q7S", "SEEDdata");
  r.outside.Write("NOTES.TXT", "hello");
  r.outside.Write("B.PFD", "not a party file");
  const std::vector<std::string> sent = {r.Sent("NOTES.TXT"), r.Sent("A.PFD"), r.Sent("B.PFD"),
                                         r.Sent("A.Q7S")};
  EXPECT_EQ(torvo::ReceiveFiles(r.state, r.box, sent), 2);
  ASSERT_EQ(r.box.shown.size(), 3u);
  EXPECT_EQ(r.box.shown[0].text, "「B.PFD」は壊れています\n受け取りませんでした"_sj);
  EXPECT_EQ(
      r.box.shown[1].text,
      "パーティファイル（*.PFD）、添付ファイル（*.Q7S）、対戦記録（*.TVR）、誓約（*.PLG）と挑戦状（*.CHL）のほかは受け取りません\nNOTES.TXT"_sj);
  EXPECT_EQ(r.box.shown[2].text, "ファイルを受け取りました\nA.PFD\nA.Q7S"_sj);
  EXPECT_EQ(r.box.shown[2].icon, torvo::BoxIcon::kInformation);
  EXPECT_EQ(r.GameEntries(), (std::vector<std::string>{"A.PFD", "A.Q7S"}));
}

// A batch that received nothing says only why: the kinds it does not take, named; a damaged file,
// its own message; and never "ファイルを受け取りました" over an empty list. Nothing at all says
// nothing.
TEST(ReceivedFiles, ABatchThatReceivedNothingSaysOnlyWhy) {
  const std::string others =
      "パーティファイル（*.PFD）、添付ファイル（*.Q7S）、対戦記録（*.TVR）、誓約（*.PLG）と挑戦状（*.CHL）のほかは受け取りません"_sj;
  const struct {
    const char* what;
    std::vector<std::string> sent;
    std::vector<std::string> shown;
  } rows[] = {
      {"nothing", {}, {}},
      {"only files of other kinds",
       {"NOTES.TXT", "photo.jpg"},
       {others + "\nNOTES.TXT\nphoto.jpg"}},
      {"a damaged party file", {"B.PFD"}, {"「B.PFD」は壊れています\n受け取りませんでした"_sj}},
      {"a damaged party file and another kind",
       {"NOTES.TXT", "B.PFD"},
       {"「B.PFD」は壊れています\n受け取りませんでした"_sj, others + "\nNOTES.TXT"}},
  };
  for (const auto& r : rows) {
    Receiving rec;
    rec.outside.Write("NOTES.TXT", "hello");
    rec.outside.Write("photo.jpg", "jpeg");
    rec.outside.Write("B.PFD", "not a party file");
    std::vector<std::string> paths;
    for (const std::string& name : r.sent) paths.push_back(rec.Sent(name));
    EXPECT_EQ(torvo::ReceiveFiles(rec.state, rec.box, paths), 0) << r.what;
    std::vector<std::string> shown;
    for (const auto& b : rec.box.shown) shown.push_back(b.text);
    EXPECT_EQ(shown, r.shown) << r.what;
    EXPECT_TRUE(rec.GameEntries().empty()) << r.what;
  }
}

// The party files a batch copied, by the names they have in the game folder: a file replaced keeps
// the folder's letter case; a container, a declined or a damaged file is not named.
TEST(ReceivedFiles, ABatchNamesThePartyFilesItCopied) {
  Receiving r;
  torvo_test::WriteParty(r.game.dir(), "rival.PFD", "古い隊"_sj, {kDefaultAbilities});
  torvo_test::WriteParty(r.game.dir(), "KEPT.PFD", "古い隊"_sj, {kDefaultAbilities});
  r.SendParty("RIVAL.PFD", "新しい隊"_sj);
  r.SendParty("KEPT.PFD", "新しい隊"_sj);
  r.SendParty("A.PFD");
  r.outside.Write("A.Q7S", "SEEDdata");
  r.outside.Write("B.PFD", "not a party file");
  r.box.answers = {true, false};
  std::vector<std::string> party_files;
  EXPECT_EQ(torvo::ReceiveFiles(r.state, r.box,
                                {r.Sent("RIVAL.PFD"), r.Sent("KEPT.PFD"), r.Sent("A.Q7S"),
                                 r.Sent("B.PFD"), r.Sent("A.PFD")},
                                &party_files),
            3);
  EXPECT_EQ(party_files, (std::vector<std::string>{"rival.PFD", "A.PFD"}));
}

}  // namespace

namespace {

// A record received from another player lands in records/received/ after every check, under a
// name of its date; a damaged one is refused with its fault and changes nothing.
TEST(ReceivedFiles, MatchRecordsAreCheckedThenKeptApartFromTheOwn) {
  Receiving r;
  // Another player's match, and one of the own played at the very same second.
  auto play = [](const TempFolder& folder, std::uint32_t seed) {
    torvo_test::WriteParty(folder.dir(), "RIVAL.PFD", "ライバル隊"_sj, {kDefaultAbilities});
    torvo::GameState s = torvo_test::StateIn(folder, seed);
    torvo::ReloadOpponents(s);
    torvo_test::FixedClock clock;
    const torvo::MatchOutcome out = torvo::RunMatch(s, {}, clock);
    EXPECT_FALSE(out.record_name.empty());
    return folder.Read("records/" + out.record_name);
  };
  std::string record, second;
  {
    TempFolder other;
    record = play(other, 3);
    second = play(other, 4);
  }
  const std::string own = play(r.game, 5);
  ASSERT_TRUE(r.game.Exists("records/20240310-150500.TVR"));
  r.outside.Write("20240310-150500.TVR", record);
  r.outside.Write("second.tvr", second);
  r.outside.Write("mine.tvr", own);
  std::string damaged = record;
  damaged[200] ^= 0x40;
  r.outside.Write("BAD.TVR", damaged);

  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("BAD.TVR")), Received::kRefused);
  ASSERT_EQ(r.box.shown.size(), 1u);
  EXPECT_NE(r.box.shown[0].text.find("対戦記録が壊れています"_sj), std::string::npos);
  EXPECT_FALSE(r.game.Exists("records/received"));

  // Under the name of an own record: both are kept, the own one as it was, and nothing asked.
  std::string stored;
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("20240310-150500.TVR"), &stored),
            Received::kCopied);
  EXPECT_EQ(stored, "received/20240310-150500.TVR");
  EXPECT_EQ(r.game.Read("records/received/20240310-150500.TVR"), record);
  EXPECT_EQ(r.game.Read("records/20240310-150500.TVR"), own);
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("second.tvr"), &stored), Received::kCopied);
  EXPECT_EQ(stored, "received/20240310-150500-2.TVR");
  EXPECT_EQ(r.game.Read("records/received/20240310-150500-2.TVR"), second);
  const std::vector<torvo::RecordEntry> list = torvo::ListRecords(r.game.dir());
  ASSERT_EQ(list.size(), 3u);
  int received = 0;
  for (const torvo::RecordEntry& e : list) received += e.origin == torvo::RecordOrigin::kReceived;
  EXPECT_EQ(received, 2);

  // The same match again, or the own one sent back: kept once, nothing written or asked.
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("20240310-150500.TVR"), &stored),
            Received::kSameMatch);
  EXPECT_EQ(stored, "received/20240310-150500.TVR");
  EXPECT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("mine.tvr"), &stored), Received::kSameMatch);
  EXPECT_EQ(stored, "20240310-150500.TVR");
  EXPECT_EQ(torvo::ListRecords(r.game.dir()).size(), 3u);
  EXPECT_EQ(r.box.shown.size(), 1u);
  // Told once for all of them when received together.
  EXPECT_EQ(torvo::ReceiveFiles(r.state, r.box, {r.Sent("mine.tvr"), r.Sent("second.tvr")}), 0);
  ASSERT_EQ(r.box.shown.size(), 2u);
  EXPECT_EQ(r.box.shown[1].text,
            "同じ試合の記録はもうあるので、受け取りませんでした\nmine.tvr\nsecond.tvr"_sj);
  EXPECT_TRUE(torvo::IsReceivableFileName("/x/their.tvr"));
}

}  // namespace

namespace {

// A party file received by a drop is read from disk once, by the road that receives it, and
// decoded once: the arena's list, the match and its record, and the league all take that party.
TEST(ReceivedFiles, AReceivedPartyIsReadAndDecodedOnce) {
  Receiving r;
  r.state.party_shelf = std::make_shared<torvo::PartyShelf>();
  r.SendParty("FRIEND.PFD", "友の団"_sj);
  ASSERT_EQ(torvo::ReceiveFile(r.state, r.box, r.Sent("FRIEND.PFD")), Received::kCopied);

  ASSERT_EQ(torvo::ReloadOpponents(r.state), 0);
  const std::shared_ptr<const torvo::Party> listed = r.state.opponents.entries[0].party;
  ASSERT_TRUE(listed);
  EXPECT_EQ(r.state.opponent, listed);
  torvo_test::FixedClock clock;
  const torvo::MatchOutcome out = torvo::RunMatch(r.state, {}, clock);
  ASSERT_FALSE(out.record_name.empty());
  const torvo::DecodedRecord record =
      torvo::ReadRecordFile(torvo::RecordsFolder(r.game.dir()) + out.record_name);
  ASSERT_TRUE(record.record);
  EXPECT_EQ(record.record->opponent.bytes, listed->bytes);
  const std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(r.state);
  ASSERT_EQ(teams.size(), 2u);
  EXPECT_EQ(teams[1].party, listed);
  EXPECT_EQ(r.state.party_shelf->reads(), 0u);

  // A file changed on disk is read again, once.
  r.SendParty("CHANGED.PFD", "変わった団"_sj);
  r.game.Write("FRIEND.PFD", r.outside.Read("CHANGED.PFD"));
  torvo::ReloadOpponents(r.state);
  torvo::LeagueTeams(r.state);
  EXPECT_EQ(r.state.party_shelf->reads(), 1u);
  EXPECT_EQ(torvo::FieldText(r.state.opponents.entries[0].party->name), "変わった団"_sj);
}

}  // namespace
