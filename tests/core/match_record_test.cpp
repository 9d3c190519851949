// Match records: the file's bytes, damaged and hostile records, the folder listing, the record a
// match writes and what its replay proves.
#include "records/match_record.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <optional>

#include "arena/match_replay.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "arena/record_history.h"
#include "certificate/news_sheet.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/party_file.h"
#include "records/record_folder.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;
using torvo_test::TempFolder;

namespace {

std::uint32_t RecordCrc(std::string_view b) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())));
}

std::uint32_t LittleAt(std::string_view b, std::size_t at, int size) {
  std::uint32_t v = 0;
  // Goes from the top byte down, so the bytes 4C 00 give 0 first and then 0x4C, which is 76.
  // Without the unsigned cast a byte of 0x80 or more could be sign-extended and fill the upper
  // bits.
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

void PutLittle(std::string& b, std::size_t at, std::uint32_t v, int size) {
  // Lowest byte first: 65 in two bytes is stored as 41 00. size must be at most 4, since shifting
  // a 32-bit value by 32 is undefined.
  for (int i = 0; i < size; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Both checksums made right again after an edit, as a hostile sender would.
void Reseal(std::string& b) {
  // The header's checksum goes first because the one at the end covers it too.
  PutLittle(b, 72, RecordCrc(std::string_view(b).substr(0, 72)), 4);
  PutLittle(b, b.size() - 4, RecordCrc(std::string_view(b).substr(0, b.size() - 4)), 4);
}

// A match of the default party against a rival file, played in folder; its record's bytes.
struct PlayedMatch {
  torvo::GameState state;
  torvo::MatchOutcome outcome;
  std::string record_bytes;
};

PlayedMatch PlayInFolder(const TempFolder& folder, std::uint32_t seed, int detail = 1,
                         std::optional<torvo::CalendarTime> on = std::nullopt) {
  if (!folder.Exists("RIVAL.PFD"))
    torvo_test::WriteParty(folder.dir(), "RIVAL.PFD", "ライバル隊"_sj,
                           {{50, 30, 40, 30, 30, 30},
                            {30, 30, 60, 40, 20, 50},
                            {40, 40, 40, 40, 40, 40},
                            {20, 20, 30, 60, 50, 60},
                            {45, 45, 45, 20, 20, 20}});
  PlayedMatch m{torvo_test::StateIn(folder, seed), {}, {}};
  torvo::SetField(m.state.own_party_name, "ドラゴン隊"_sj);
  m.state.arena_detail = detail;
  torvo::ReloadOpponents(m.state);
  torvo_test::FixedClock clock;
  if (on) clock.now = *on;
  clock.now.second = static_cast<int>(seed % 60);
  m.outcome = torvo::RunMatch(m.state, {}, clock);
  m.record_bytes = folder.Read("records/" + m.outcome.record_name);
  return m;
}

TEST(MatchRecord, HeaderAndLayoutByteForByte) {
  TempFolder folder;
  PlayedMatch m = PlayInFolder(folder, 3);
  const std::string& b = m.record_bytes;
  ASSERT_FALSE(m.outcome.record_name.empty());
  EXPECT_EQ(m.outcome.record_name, "20240310-150503.TVR");
  EXPECT_EQ(b.substr(0, 8), "TORVOREC");
  EXPECT_EQ(LittleAt(b, 8, 2), 1u);    // version
  EXPECT_EQ(LittleAt(b, 10, 2), 76u);  // header size
  // The body size leaves out the 76-byte header and the 4-byte checksum at the end.
  EXPECT_EQ(LittleAt(b, 12, 4), b.size() - 76 - 4);
  // 2024-03-10, a Sunday, 15:05:03
  EXPECT_EQ(LittleAt(b, 16, 2), 2024u);
  // Month, day, weekday (0 for Sunday), hour, minute, second. The length 6 is needed because the
  // zero weekday would otherwise end the string.
  EXPECT_EQ(b.substr(18, 6), std::string("\x03\x0A\x00\x0F\x05\x03", 6));
  EXPECT_EQ(static_cast<int>(b[24]), 1);  // detail
  EXPECT_EQ(static_cast<int>(b[25]), m.outcome.winner);
  EXPECT_EQ(static_cast<int>(b[26]), m.outcome.bouts);
  EXPECT_EQ(static_cast<int>(b[27]), m.outcome.own_beaten);
  EXPECT_EQ(static_cast<int>(b[28]), m.outcome.opponent_beaten);
  EXPECT_EQ(static_cast<int>(b[29]), 1);  // a sheet is kept
  EXPECT_EQ(LittleAt(b, 30, 2), 0u);
  EXPECT_EQ(static_cast<std::int32_t>(LittleAt(b, 32, 4)), m.outcome.hp_total);
  // A name field has 18 bytes: here five characters of two bytes each, then eight zeros. The two
  // names fill bytes 36 to 71, right up to the checksum at 72.
  EXPECT_EQ(b.substr(36, 18), std::string("ドラゴン隊"_sj) + std::string(8, '\0'));
  EXPECT_EQ(b.substr(54, 10), std::string("ライバル隊"_sj));
  EXPECT_EQ(LittleAt(b, 72, 4), RecordCrc(std::string_view(b).substr(0, 72)));
  EXPECT_EQ(LittleAt(b, b.size() - 4, 4), RecordCrc(std::string_view(b).substr(0, b.size() - 4)));

  // The body: five warriors of 306 bytes, then the opponent's file name and bytes, the
  // generator, the seeds (four a bout) and the sheet.
  std::size_t at = 76;
  EXPECT_EQ(b.substr(at, 18), std::string(m.state.slots[m.state.lineup[0]].name.data(), 18));
  EXPECT_EQ(LittleAt(b, at + 18, 4), 40u);  // 攻撃力 of the new warrior
  // 5 * 306 = 1530 takes at from 76 to 1606, where the length byte of the opponent's file name
  // stands.
  at += 5 * 306;
  ASSERT_EQ(static_cast<unsigned char>(b[at]), 9u);
  EXPECT_EQ(b.substr(at + 1, 9), "RIVAL.PFD");
  at += 10;
  const std::string party = folder.Read("RIVAL.PFD");
  ASSERT_EQ(LittleAt(b, at, 2), party.size());
  EXPECT_EQ(b.substr(at + 2, party.size()), party);
  // Steps over the two length bytes, the party file and the generator's 8 bytes.
  at += 2 + party.size() + 8;
  const std::uint32_t seeds = LittleAt(b, at, 2);
  EXPECT_EQ(seeds, 4u * static_cast<std::uint32_t>(m.outcome.bouts));
  at += 2 + 4 * seeds;
  const std::string sheet = folder.Read("PT_NEWS.TXT");
  ASSERT_EQ(LittleAt(b, at, 2), sheet.size());
  EXPECT_EQ(b.substr(at + 2, sheet.size()), sheet);
  // Only the final checksum may follow the sheet, so no byte is left unaccounted for.
  EXPECT_EQ(at + 2 + sheet.size() + 4, b.size());
  EXPECT_LT(b.size(), 8192u);  // a few kilobytes

  const torvo::DecodedRecord decoded = torvo::DecodeRecord(b);
  ASSERT_TRUE(decoded.record);
  // Encoding what was decoded must give the same bytes, which shows that decoding loses nothing.
  EXPECT_EQ(torvo::EncodeRecord(*decoded.record), b);
}

TEST(MatchRecord, DamagedAndHostileRecordsAreRefusedWithTheirFault) {
  TempFolder folder;
  const std::string good = PlayInFolder(folder, 4).record_bytes;
  using F = torvo::RecordFault;
  const std::size_t seeds_at = 76 + 5 * 306 + 10 + 2 + folder.Read("RIVAL.PFD").size() + 8;
  const struct {
    const char* what;
    std::function<void(std::string&)> edit;
    F fault;
  } rows[] = {
      {"empty", [](std::string& b) { b.clear(); }, F::kNotARecord},
      {"another file", [](std::string& b) { b[0] = 'X'; }, F::kNotARecord},
      {"a newer version",
       [](std::string& b) {
         b[8] = 3;
         Reseal(b);
       },
       F::kNewerVersion},
      {"a fair match's version without its proof, resealed",
       [](std::string& b) {
         b[8] = 2;
         Reseal(b);
       },
       F::kDamaged},
      {"cut after the header", [](std::string& b) { b.resize(80); }, F::kDamaged},
      {"cut by one byte", [](std::string& b) { b.pop_back(); }, F::kDamaged},
      {"a byte flipped in the header", [](std::string& b) { b[26] ^= 1; }, F::kDamaged},
      {"a byte flipped in the body", [](std::string& b) { b[500] ^= 1; }, F::kDamaged},
      {"a byte added", [](std::string& b) { b.push_back('x'); }, F::kDamaged},
      {"body size larger than the file, resealed",
       [](std::string& b) {
         PutLittle(b, 12, 0xFFFFFF00u, 4);
         Reseal(b);
       },
       F::kDamaged},
      {"bouts that no relay gives, resealed",
       [](std::string& b) {
         b[26] = 12;
         Reseal(b);
       },
       F::kDamaged},
      {"a month 13, resealed",
       [](std::string& b) {
         b[18] = 13;
         Reseal(b);
       },
       F::kDamaged},
      {"more seeds than a match draws, resealed",
       [seeds_at](std::string& b) {
         PutLittle(b, seeds_at, 65, 2);
         Reseal(b);
       },
       F::kDamaged},
      {"a seed out of range, resealed",
       [seeds_at](std::string& b) {
         PutLittle(b, seeds_at + 2, 40000, 4);
         Reseal(b);
       },
       F::kDamaged},
      {"a file name with a folder, resealed",
       [](std::string& b) {
         b[76 + 5 * 306 + 1] = '/';
         Reseal(b);
       },
       F::kDamaged},
      {"the party file altered, resealed",
       [](std::string& b) {
         b[76 + 5 * 306 + 10 + 2 + 40] ^= 0x10;
         Reseal(b);
       },
       F::kBadPartyFile},
      {"longer than any record", [](std::string& b) { b.resize(torvo::kMaxRecordBytes + 1); },
       F::kDamaged},
      // The header's own checksum, not only the closing one: a listing trusts it alone.
      {"the hit points changed, only the closing checksum made right",
       [](std::string& b) {
         b[32] ^= 1;
         PutLittle(b, b.size() - 4, RecordCrc(std::string_view(b).substr(0, b.size() - 4)), 4);
       },
       F::kDamaged},
      {"the header naming another opponent party, resealed",
       [](std::string& b) {
         const std::string other = "別の隊"_sj;
         b.replace(54, 18, other + std::string(18 - other.size(), '\0'));
         Reseal(b);
       },
       F::kBadPartyFile},
  };
  for (const auto& r : rows) {
    std::string bytes = good;
    r.edit(bytes);
    const torvo::DecodedRecord d = torvo::DecodeRecord(bytes);
    EXPECT_FALSE(d.record) << r.what;
    EXPECT_EQ(d.fault, r.fault) << r.what;
    EXPECT_FALSE(torvo::RecordFaultText(d.fault).empty()) << r.what;
  }
}

// The date is the clock's: a record dated on a day that does not exist, or on a weekday that is
// not its date's, cannot have been made by a match.
TEST(MatchRecord, DatesThatDoNotExistAreRefused) {
  TempFolder folder;
  const std::string good = PlayInFolder(folder, 4).record_bytes;
  const struct {
    int year, month, day, weekday;
    bool kept;
  } rows[] = {
      {2024, 3, 10, 0, true},   // as played: a Sunday
      {2024, 3, 10, 1, false},  // the same day called a Monday
      {2027, 2, 28, 0, true},
      {2027, 2, 29, 1, false},
      {2027, 2, 30, 2, false},
      {2028, 2, 29, 2, true},
      {2100, 2, 29, 1, false},
      {2000, 2, 29, 2, true},
      {2027, 4, 30, 5, true},
      {2027, 4, 31, 6, false},
      {2027, 12, 31, 5, true},
      {2027, 12, 32, 6, false},
      {2027, 0, 1, 5, false},
      {2027, 13, 1, 5, false},
      {1, 1, 1, 1, true},
      {0, 1, 1, 6, false},
      {9999, 12, 31, 5, true},
      {10000, 1, 1, 6, false},
      // The last day of every month of 2027, and the day after it.
      {2027, 1, 31, 0, true},
      {2027, 1, 32, 1, false},
      {2027, 2, 28, 0, true},
      {2027, 2, 29, 1, false},
      {2027, 3, 31, 3, true},
      {2027, 3, 32, 4, false},
      {2027, 4, 30, 5, true},
      {2027, 4, 31, 6, false},
      {2027, 5, 31, 1, true},
      {2027, 5, 32, 2, false},
      {2027, 6, 30, 3, true},
      {2027, 6, 31, 4, false},
      {2027, 7, 31, 6, true},
      {2027, 7, 32, 0, false},
      {2027, 8, 31, 2, true},
      {2027, 8, 32, 3, false},
      {2027, 9, 30, 4, true},
      {2027, 9, 31, 5, false},
      {2027, 10, 31, 0, true},
      {2027, 10, 32, 1, false},
      {2027, 11, 30, 2, true},
      {2027, 11, 31, 3, false},
      {2027, 12, 31, 5, true},
      {2027, 12, 32, 6, false},
  };
  for (const auto& r : rows) {
    std::string b = good;
    PutLittle(b, 16, static_cast<std::uint32_t>(r.year), 2);
    b[18] = static_cast<char>(r.month);
    b[19] = static_cast<char>(r.day);
    b[20] = static_cast<char>(r.weekday);
    Reseal(b);
    const torvo::DecodedRecord d = torvo::DecodeRecord(b);
    const std::string what = std::to_string(r.year) + "-" + std::to_string(r.month) + "-" +
                             std::to_string(r.day) + " weekday " + std::to_string(r.weekday);
    EXPECT_EQ(d.record.has_value(), r.kept) << what;
    if (!r.kept) {
      EXPECT_EQ(d.fault, torvo::RecordFault::kDamaged) << what;
    }
    EXPECT_EQ(torvo::DecodeRecordHeader(b).has_value(), r.kept) << what;
  }
}

TEST(MatchRecord, FolderListsNewestFirstFromHeadersAndTalliesEachOpponent) {
  TempFolder folder;
  for (std::uint32_t seed : {7u, 9u, 8u}) PlayInFolder(folder, seed);
  torvo_test::WriteParty(folder.dir(), "ZZZ.PFD", "つわもの"_sj, {{90, 90, 90, 90, 90, 90}});
  folder.Write("records/20240310-150559.TVR", "TORVOREC but nothing more");
  folder.Write("records/notes.txt", "not a record");
  torvo::RecordHistory history(folder.dir());
  history.Refresh();
  const std::vector<torvo::RecordEntry>& list = history.entries();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(history.unreadable(), std::vector<std::string>{"20240310-150559.TVR"});
  EXPECT_EQ(list[0].file_name, "20240310-150509.TVR");
  EXPECT_EQ(list[1].file_name, "20240310-150508.TVR");
  EXPECT_EQ(list[2].file_name, "20240310-150507.TVR");
  const std::vector<torvo::OpponentTally> tally = torvo::TallyByOpponent(list);
  ASSERT_EQ(tally.size(), 1u);
  EXPECT_EQ(tally[0].opponent_party_name, "ライバル隊"_sj);
  EXPECT_EQ(tally[0].matches, 3);
  int wins = 0;
  for (const auto& e : list) wins += e.summary.winner == 0;
  EXPECT_EQ(tally[0].wins, wins);
  EXPECT_EQ(tally[0].losses, 3 - wins);
}

// The history counts the own matches only, from the own side, each sound match once; a received
// record of another player's match (even one against the own party) is listed apart.
TEST(RecordHistory, OnlyTheOwnSoundMatchesCount) {
  TempFolder mine, theirs;
  const PlayedMatch first = PlayInFolder(mine, 7);
  PlayInFolder(mine, 8);
  // The other player ran the own party's file against theirs, and won or lost; that match is
  // theirs, and so is one of two other parties.
  torvo_test::WriteParty(theirs.dir(), "AAA.PFD", "ドラゴン隊"_sj, {torvo_test::kDefaultAbilities});
  const PlayedMatch their = PlayInFolder(theirs, 9);
  ASSERT_EQ(torvo::FieldText(their.state.opponent_party_name), "ドラゴン隊"_sj);
  ASSERT_EQ(torvo::ReceiveRecord(mine.dir(), their.record_bytes).result,
            torvo::RecordReceipt::kKept);
  // The same match received again, and the own one sent back: kept once.
  EXPECT_EQ(torvo::ReceiveRecord(mine.dir(), their.record_bytes).result,
            torvo::RecordReceipt::kAlreadyKept);
  EXPECT_EQ(torvo::ReceiveRecord(mine.dir(), first.record_bytes).result,
            torvo::RecordReceipt::kAlreadyKept);
  // Copies of an own record count once; a record whose kept sheet was changed, or whose header
  // names another result, is listed and not counted.
  mine.Write("records/COPY.TVR", first.record_bytes);
  torvo::MatchRecord tampered = *torvo::DecodeRecord(first.record_bytes).record;
  tampered.sheet[tampered.sheet.find("残りＨＰ："_sj) + 11] ^= 1;
  mine.Write("records/SHEET.TVR", torvo::EncodeRecord(tampered));
  torvo::MatchRecord other_result = *torvo::DecodeRecord(first.record_bytes).record;
  other_result.summary.hp_total += 1;
  mine.Write("records/RESULT.TVR", torvo::EncodeRecord(other_result));

  torvo::RecordHistory history(mine.dir());
  history.Refresh();
  std::map<std::string, torvo::RecordEntry> by_name;
  for (const torvo::RecordEntry& e : history.entries()) by_name[e.file_name] = e;
  ASSERT_EQ(by_name.size(), 6u);
  const torvo::RecordEntry& received = by_name.at("received/20240310-150509.TVR");
  EXPECT_EQ(received.origin, torvo::RecordOrigin::kReceived);
  EXPECT_TRUE(received.standing.Counts());
  EXPECT_TRUE(by_name.at("COPY.TVR").standing.Counts());
  EXPECT_FALSE(by_name.at("SHEET.TVR").standing.sheet_genuine);
  EXPECT_FALSE(by_name.at("SHEET.TVR").standing.Counts());
  EXPECT_TRUE(by_name.at("RESULT.TVR").standing.sheet_genuine);
  EXPECT_FALSE(by_name.at("RESULT.TVR").standing.replays);

  const std::vector<torvo::OpponentTally> tally = torvo::TallyByOpponent(history.entries());
  ASSERT_EQ(tally.size(), 1u);  // never the own party as an opponent
  EXPECT_EQ(tally[0].opponent_party_name, "ライバル隊"_sj);
  EXPECT_EQ(tally[0].matches, 2);
  const int wins =
      (first.outcome.winner == 0) + (by_name.at("20240310-150508.TVR").summary.winner == 0);
  EXPECT_EQ(tally[0].wins, wins);
  EXPECT_EQ(tally[0].losses, 2 - wins);

  // A record whose file changes is checked again; an unchanged one keeps its standing.
  mine.Write("records/SHEET.TVR", first.record_bytes);
  history.Refresh();
  for (const torvo::RecordEntry& e : history.entries())
    if (e.file_name == "SHEET.TVR") {
      EXPECT_TRUE(e.standing.Counts());
    }
}

TEST(RecordHistory, WarriorsNoRegistrationMakesAreNamed) {
  TempFolder folder;
  torvo_test::WriteParty(folder.dir(), "AAA.PFD", "つわもの"_sj,
                         {{40, 30, 40, 30, 30, 30},
                          {40, 30, 40, 30, 30, 31},
                          {161, 9, 10, 10, 10, 0},
                          {160, 0, 40, 0, 0, 0},
                          {40, 30, 40, 30, 30, 30}});
  const PlayedMatch m = PlayInFolder(folder, 3);
  torvo::RecordHistory history(folder.dir());
  history.Refresh();
  ASSERT_EQ(history.entries().size(), 1u);
  const torvo::RecordEntry& e = history.entries()[0];
  EXPECT_TRUE(e.standing.own_irregular.empty());
  ASSERT_EQ(e.standing.opponent_irregular.size(), 2u);  // 160 and 0 at the limits are fine
  EXPECT_EQ(e.standing.opponent_irregular[0].position, 1);
  EXPECT_EQ(e.standing.opponent_irregular[0].what, torvo::Irregularity::kWrongTotal);
  EXPECT_EQ(e.standing.opponent_irregular[1].what, torvo::Irregularity::kOutOfRange);
  // Played as the rules say and counted, but never without the mark.
  EXPECT_TRUE(e.standing.Counts());
  const std::string line = torvo::IrregularLine(e.standing, e.summary);
  EXPECT_EQ(line.substr(0, std::string("規定外の戦士がいます：つわものの次鋒 "_sj).size()),
            "規定外の戦士がいます：つわものの次鋒 "_sj);
  EXPECT_NE(line.find("（能力の合計が２００ではありません）、つわものの中堅 "_sj),
            std::string::npos);
  EXPECT_NE(line.find("（能力が０～１６０の外です）"_sj), std::string::npos);
  EXPECT_EQ(torvo::IrregularLine(torvo::RecordStanding{}, e.summary), "");
}

TEST(RecordHistory, AFolderOfDamagedRecordsSaysSo) {
  TempFolder folder;
  std::string bytes = PlayInFolder(folder, 2).record_bytes;
  bytes[30] ^= 1;  // the header's checksum no longer matches
  folder.Write("records/20240310-150502.TVR", bytes);
  std::filesystem::create_directories(folder.path() / "records" / "received");
  folder.Write("records/received/X.TVR", "TORVOREC");
  torvo::RecordHistory history(folder.dir());
  history.Refresh();
  EXPECT_TRUE(history.entries().empty());
  EXPECT_EQ(history.unreadable(),
            (std::vector<std::string>{"20240310-150502.TVR", "received/X.TVR"}));
}

TEST(MatchRecord, TwoMatchesInOneSecondKeepTwoRecords) {
  TempFolder folder;
  PlayInFolder(folder, 5);
  // The same seed gives the same second, so the plain name is already taken and the new record
  // gets -2.
  const PlayedMatch second = PlayInFolder(folder, 5);
  EXPECT_EQ(second.outcome.record_name, "20240310-150505-2.TVR");
  const std::vector<torvo::RecordEntry> list = torvo::ListRecords(folder.dir());
  ASSERT_EQ(list.size(), 2u);
  // In byte order '-' comes before '.', so a plain descending sort by file name would put this
  // record second.
  EXPECT_EQ(list[0].file_name, "20240310-150505-2.TVR");  // the later first
}

// The replay, not the certificate, decides: a sheet with one bout changed and sealed again with
// a correct certificate number passes the check screen but not the replay.
TEST(MatchReplay, VerifyAcceptsTheGenuineSheetAndFindsAResealedEdit) {
  TempFolder folder;
  PlayedMatch m = PlayInFolder(folder, 6);
  const torvo::MatchRecord record = *torvo::DecodeRecord(m.record_bytes).record;
  const std::string genuine = folder.Read("PT_NEWS.TXT");
  EXPECT_TRUE(torvo::VerifySheet(genuine, record).verified());

  std::string edited = genuine.substr(0, genuine.size() - torvo::kCertificateLineBytes);
  const std::string hp = "　残りＨＰ："_sj;
  const std::size_t at = edited.find(hp);
  ASSERT_NE(at, std::string::npos);
  edited.insert(at + hp.size(), "１"_sj);  // the first bout's winner kept more hit points
  folder.Write("EDITED.TXT", edited);
  ASSERT_TRUE(torvo::SealNewsSheet(m.state, "EDITED.TXT"));
  const std::string resealed = folder.Read("EDITED.TXT");
  EXPECT_TRUE(torvo::CheckCertificateBytes(m.state, resealed));

  const torvo::SheetVerification v = torvo::VerifySheet(resealed, record);
  EXPECT_TRUE(v.reading.genuine);
  EXPECT_TRUE(v.replays);
  const torvo::SheetDifference& d = v.difference;
  EXPECT_FALSE(d.same);
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += genuine[i] == '\n';
  EXPECT_EQ(d.line, line);
  EXPECT_EQ(d.found, d.expected.substr(0, hp.size()) + "１"_sj + d.expected.substr(hp.size()));
  // The first character that differs: the one inserted after "　残りＨＰ：" (six characters).
  EXPECT_EQ(d.column, 7);
  EXPECT_EQ(d.byte_column, hp.size());

  // A record whose seeds were changed plays another match: it verifies nothing.
  torvo::MatchRecord other = record;
  other.seeds[5] = (other.seeds[5] + 1) % 32768;
  EXPECT_FALSE(torvo::VerifySheet(genuine, other).verified());
}

TEST(MatchReplay, ChangesNothingInTheGameFolder) {
  TempFolder folder;
  PlayedMatch m = PlayInFolder(folder, 2);
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
    if (e.is_regular_file())
      before[e.path().string()] =
          folder.Read(std::filesystem::relative(e.path(), folder.path()).string());
  const torvo::MatchRecord record = *torvo::DecodeRecord(m.record_bytes).record;
  torvo_test::RecordingMatchView view;
  torvo_test::RecordingBox box;
  const torvo::ReplayResult replay = torvo::ReplayMatch(record, view.Match(&box));
  EXPECT_TRUE(replay.faithful);
  EXPECT_EQ(replay.log, folder.Read("ALL_LOG.TXT"));
  EXPECT_TRUE(box.shown.empty());
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
    if (e.is_regular_file())
      after[e.path().string()] =
          folder.Read(std::filesystem::relative(e.path(), folder.path()).string());
  EXPECT_EQ(before, after);
}

// The rival's party file grown to the most a party file holds: details for all five (1,564 bytes)
// and an attachment trailer (16), then extra bytes when asked for.
std::string PartyFileOfSize(const TempFolder& folder, std::size_t size) {
  std::string bytes = folder.Read("RIVAL.PFD");
  EXPECT_EQ(bytes.size(), 1564u);
  bytes += '\x01';
  bytes.resize(size, '\0');
  return bytes;
}

// Each length a record holds, at the most its field allows and one past it.
TEST(MatchRecord, EachFieldReadsAtItsLimitAndNotOnePast) {
  TempFolder folder;
  const torvo::MatchRecord played =
      *torvo::DecodeRecord(PlayInFolder(folder, 4).record_bytes).record;
  const std::string party_1580 = PartyFileOfSize(folder, 1580);
  const std::string party_1581 = PartyFileOfSize(folder, 1581);
  const struct {
    const char* what;
    std::function<void(torvo::MatchRecord&)> edit;
    bool reads;
  } rows[] = {
      {"64 seeds", [](torvo::MatchRecord& r) { r.seeds.resize(64, 7); }, true},
      {"65 seeds", [](torvo::MatchRecord& r) { r.seeds.resize(65, 7); }, false},
      {"a sheet of 8,192 bytes", [](torvo::MatchRecord& r) { r.sheet.resize(8192, 'x'); }, true},
      {"a sheet of 8,193 bytes", [](torvo::MatchRecord& r) { r.sheet.resize(8193, 'x'); }, false},
      {"a party file of 1,580 bytes", [&](torvo::MatchRecord& r) { r.opponent.bytes = party_1580; },
       true},
      {"a party file of 1,581 bytes", [&](torvo::MatchRecord& r) { r.opponent.bytes = party_1581; },
       false},
      {"a file name of 255 bytes",
       [](torvo::MatchRecord& r) { r.opponent_file_name = std::string(251, 'N') + ".PFD"; }, true},
      {"an empty file name", [](torvo::MatchRecord& r) { r.opponent_file_name.clear(); }, false},
  };
  for (const auto& r : rows) {
    torvo::MatchRecord record = played;
    r.edit(record);
    const torvo::DecodedRecord d = torvo::DecodeRecord(torvo::EncodeRecord(record));
    EXPECT_EQ(d.record.has_value(), r.reads) << r.what;
    EXPECT_EQ(d.fault, r.reads ? torvo::RecordFault::kNone : torvo::RecordFault::kDamaged)
        << r.what;
  }
}

// Every field at its most makes the largest record the format allows: it reads, from memory and
// from its file; one byte more is no record.
TEST(MatchRecord, TheLargestRecordReadsAndOneByteMoreDoesNot) {
  TempFolder folder;
  torvo::MatchRecord record = *torvo::DecodeRecord(PlayInFolder(folder, 4).record_bytes).record;
  record.opponent_file_name = std::string(251, 'N') + ".PFD";
  record.opponent.bytes = PartyFileOfSize(folder, 1580);
  record.seeds.resize(64, 7);
  record.sheet.resize(8192, 'x');
  torvo::FairProof proof;
  proof.pledger_file = record.opponent.bytes;
  proof.next = torvo::Pledge{{}, {}, "１２３４５６７８"_sj};
  record.proof = proof;
  const std::string largest = torvo::EncodeRecord(record);
  ASSERT_EQ(largest.size(), torvo::kMaxRecordBytes);
  const std::string longer = largest + 'x';
  folder.Write("records/LARGEST.TVR", largest);
  folder.Write("records/LONGER.TVR", longer);

  const torvo::DecodedRecord d = torvo::DecodeRecord(largest);
  ASSERT_TRUE(d.record);
  EXPECT_EQ(torvo::EncodeRecord(*d.record), largest);
  const torvo::DecodedRecord file = torvo::ReadRecordFile(folder.dir() + "records/LARGEST.TVR");
  ASSERT_TRUE(file.record);
  EXPECT_EQ(torvo::EncodeRecord(*file.record), largest);

  EXPECT_EQ(torvo::DecodeRecord(longer).fault, torvo::RecordFault::kDamaged);
  const torvo::DecodedRecord longer_file =
      torvo::ReadRecordFile(folder.dir() + "records/LONGER.TVR");
  EXPECT_FALSE(longer_file.record);
  EXPECT_EQ(longer_file.fault, torvo::RecordFault::kDamaged);
}

// The tests' clock stands on the 10th; a match on the last day of a long month is kept under its
// date, reads back and plays again to its own sheet.
TEST(MatchRecord, AMatchOnTheThirtyFirstIsKeptAndPlaysAgain) {
  TempFolder folder;
  const PlayedMatch m = PlayInFolder(folder, 3, 1, torvo::CalendarTime{2024, 7, 31, 3, 23, 59, 0});
  EXPECT_EQ(m.outcome.record_name, "20240731-235903.TVR");
  const torvo::DecodedRecord d = torvo::DecodeRecord(m.record_bytes);
  ASSERT_TRUE(d.record);
  EXPECT_EQ(d.record->summary.when.day, 31);
  EXPECT_EQ(d.record->summary.when.weekday, 3);  // a Wednesday
  const std::vector<torvo::RecordEntry> list = torvo::ListRecords(folder.dir());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].file_name, "20240731-235903.TVR");
  const torvo::ReplayResult replay = torvo::ReplayMatch(*d.record);
  EXPECT_TRUE(replay.faithful);
  EXPECT_EQ(replay.sheet, d.record->sheet);
  EXPECT_NE(replay.sheet.find("7月31日（水曜日）"_sj), std::string::npos);
}

// A header whose bytes no longer match its checksum (a byte of a name changed, nothing resealed)
// is named unreadable; the records around it are listed as ever.
TEST(MatchRecord, ListingSkipsAHeaderFailingItsChecksumAndListsTheOthers) {
  TempFolder folder;
  for (std::uint32_t seed : {7u, 8u, 9u}) PlayInFolder(folder, seed);
  std::string damaged = folder.Read("records/20240310-150508.TVR");
  damaged[40] ^= 0x01;  // inside the own party name: every value still one a header may hold
  folder.Write("records/20240310-150508.TVR", damaged);
  std::vector<std::string> unreadable;
  const std::vector<torvo::RecordEntry> list = torvo::ListRecords(folder.dir(), &unreadable);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file_name, "20240310-150509.TVR");
  EXPECT_EQ(list[1].file_name, "20240310-150507.TVR");
  EXPECT_EQ(unreadable, std::vector<std::string>{"20240310-150508.TVR"});
  EXPECT_FALSE(torvo::DecodeRecordHeader(damaged));
}

// A replay is faithful only when it draws exactly the record's seeds and comes to the result its
// header names.
TEST(MatchReplay, FaithfulOnlyToExactlyTheSeedsAndTheResultItHolds) {
  TempFolder folder;
  const torvo::MatchRecord played =
      *torvo::DecodeRecord(PlayInFolder(folder, 6).record_bytes).record;
  const struct {
    const char* what;
    std::function<void(torvo::MatchRecord&)> edit;
    bool faithful;
  } rows[] = {
      {"as recorded", [](torvo::MatchRecord&) {}, true},
      {"one seed more than the match draws", [](torvo::MatchRecord& r) { r.seeds.push_back(0); },
       false},
      {"one seed fewer", [](torvo::MatchRecord& r) { r.seeds.pop_back(); }, false},
      {"one hit point more", [](torvo::MatchRecord& r) { r.summary.hp_total += 1; }, false},
      {"one hit point fewer", [](torvo::MatchRecord& r) { r.summary.hp_total -= 1; }, false},
  };
  for (const auto& r : rows) {
    torvo::MatchRecord record = played;
    r.edit(record);
    EXPECT_EQ(torvo::ReplayMatch(record).faithful, r.faithful) << r.what;
  }
}

// Where two sheets part, as verify and the records screen report it. A line end missing after
// the last line (or one more there) is a difference, placed on the line after the last, at its
// first character, with both texts empty.
TEST(MatchReplay, CompareSheetsPlacesTheFirstDifference) {
  const struct {
    const char* what;
    std::string expected, found;
    bool same;
    int line, column;
    std::size_t byte_column;
    std::string expected_line, found_line;
  } rows[] = {
      {"alike", "A1\r\nB2\r\n", "A1\r\nB2\r\n", true, 0, 0, 0, "", ""},
      {"LF for CR LF", "A1\r\nB2\r\n", "A1\nB2\n", true, 0, 0, 0, "", ""},
      {"the last line end missing", "A1\r\nB2\r\n", "A1\r\nB2", false, 3, 1, 0, "", ""},
      {"a line end added at the end", "A1\r\nB2", "A1\r\nB2\r\n", false, 3, 1, 0, "", ""},
      {"a line more", "A1\r\nB2\r\n", "A1\r\nB2\r\nC3\r\n", false, 3, 1, 0, "", "C3"},
      {"a line fewer", "A1\r\nB2\r\nC3\r\n", "A1\r\nB2\r\n", false, 3, 1, 0, "C3", ""},
      {"the last character", "A1\r\nB2\r\n", "A1\r\nB3\r\n", false, 2, 2, 1, "B2", "B3"},
      {"after a double-byte character", "勝ち１\r\n"_sj, "勝ち２\r\n"_sj, false, 1, 3, 4,
       "勝ち１"_sj, "勝ち２"_sj},
  };
  for (const auto& r : rows) {
    const torvo::SheetDifference d = torvo::CompareSheets(r.expected, r.found);
    EXPECT_EQ(d.same, r.same) << r.what;
    if (r.same) continue;
    EXPECT_EQ(d.line, r.line) << r.what;
    EXPECT_EQ(d.column, r.column) << r.what;
    EXPECT_EQ(d.byte_column, r.byte_column) << r.what;
    EXPECT_EQ(d.expected, r.expected_line) << r.what;
    EXPECT_EQ(d.found, r.found_line) << r.what;
  }
}

}  // namespace
