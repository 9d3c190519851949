// Known results of the engine, pinned: whole seeded matches (commentary and sealed sheet) at each
// detail level, and a checksum over many seeded simulated matches. A changed rule, a draw taken in
// another order or a re-seed moved or lost changes these bytes.
//
// When a rule changes on purpose, run with TORVO_WRITE_PINNED=DIR to write the new fixtures
// into DIR, look at them, and replace tests/data/pinned/ with them (and say so in the commit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arena/engine_bench.h"
#include "arena/match_replay.h"
#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "arena/opponent_list.h"
#include "certificate/news_sheet.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/party_file.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::TempFolder;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TORVO_TEST_DATA) / "pinned" / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Compares with the fixture, or writes it where TORVO_WRITE_PINNED says.
void ExpectPinned(const std::string& name, const std::string& actual) {
  if (const char* dir = std::getenv("TORVO_WRITE_PINNED")) {
    std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << actual;
    return;
  }
  const std::string expected = ReadFixture(name);
  ASSERT_FALSE(expected.empty()) << name;
  EXPECT_TRUE(actual == expected) << name << " differs from tests/data/pinned/" << name;
}

// Five own warriors of different classes, each with own texts, against the goblins of
// fight_rival.PFD: strikes, spells of every level, summons, dodges and counters all occur.
GameState PinnedState(const TempFolder& folder, std::uint32_t seed) {
  std::filesystem::copy_file(std::filesystem::path(TORVO_TEST_DATA) / "fight_rival.PFD",
                             folder.path() / "fight_rival.PFD");
  GameState s = torvo_test::StateIn(folder, seed);
  const std::array<std::array<int, 6>, 5> own = {{{60, 40, 40, 20, 20, 20},
                                                  {10, 20, 50, 60, 10, 50},
                                                  {20, 20, 40, 40, 20, 60},
                                                  {45, 35, 45, 25, 35, 15},
                                                  {30, 30, 30, 40, 30, 40}}};
  const char* names[5] = {"アルス"_sj, "ミナ"_sj, "ゼノ"_sj, "ボルグ"_sj, "リナ"_sj};
  for (int p = 0; p < 5; ++p) {
    torvo_test::SetAbilities(s, p, own[p]);
    torvo::WarriorSlot& w = s.slots[p];
    torvo::SetField(w.name, names[p]);
    w.use_detail = p % 2 == 0 ? 1 : 0;
    torvo::SetField(w.profile, std::string(names[p]) + "の横顔"_sj);
    torvo::SetField(w.start_line, "いくぞ"_sj);
    torvo::SetField(w.win_line, "見たか"_sj);
    torvo::SetField(w.lose_line, "無念"_sj);
    torvo::SetField(w.magic_names[0], "小炎"_sj);
    torvo::SetField(w.magic_names[1], "中氷"_sj);
    torvo::SetField(w.magic_names[2], "大雷"_sj);
    torvo::SetField(w.attack_names[0], "えい"_sj);
    torvo::SetField(w.attack_names[3], "とどめ"_sj);
  }
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  s.arena_speed = 3;
  s.bgm_index = -1;
  torvo::ReloadOpponents(s);
  return s;
}

TEST(PinnedEngine, WholeMatchesAtEachDetailLevel) {
  for (int detail = 0; detail <= 2; ++detail) {
    for (std::uint32_t seed : {11u, 12u}) {
      TempFolder folder;
      GameState s = PinnedState(folder, seed);
      s.arena_detail = detail;
      torvo_test::RecordingMatchView view;
      torvo_test::RecordingBox box;
      torvo_test::FixedClock clock;
      torvo::RunMatch(s, view.Match(&box), clock);
      const std::string stem = "match_d" + std::to_string(detail) + "_s" + std::to_string(seed);
      ExpectPinned(stem + ".log", folder.Read("ALL_LOG.TXT"));
      ExpectPinned(stem + "_news.txt", folder.Read("PT_NEWS.TXT"));
      EXPECT_TRUE(torvo::CheckCertificate(s, "PT_NEWS.TXT")) << stem;

      // The match's record plays it again to the same bytes, and at every other detail level
      // to that level's match of the same seed.
      const std::vector<torvo::RecordEntry> records = torvo::ListRecords(s.program_dir);
      ASSERT_EQ(records.size(), 1u) << stem;
      const torvo::DecodedRecord decoded =
          torvo::ReadRecordFile(torvo::RecordsFolder(s.program_dir) + records[0].file_name);
      ASSERT_TRUE(decoded.record) << stem;
      for (int shown = 0; shown <= 2; ++shown) {
        const torvo::ReplayResult replay = torvo::ReplayMatch(*decoded.record, {}, shown);
        const std::string shown_stem =
            "match_d" + std::to_string(shown) + "_s" + std::to_string(seed);
        EXPECT_TRUE(replay.faithful) << stem << " shown at " << shown;
        if (std::getenv("TORVO_WRITE_PINNED")) continue;
        EXPECT_TRUE(replay.log == ReadFixture(shown_stem + ".log")) << stem << " as " << shown_stem;
        EXPECT_TRUE(replay.sheet == ReadFixture(shown_stem + "_news.txt")) << stem;
      }
    }
  }
}

// A checksum over many seeded simulated matches of the pinned parties (the opponent read from its
// party file): every match's outcome and the generator state it ends in.
TEST(PinnedEngine, ChecksumOfManySimulatedMatches) {
  TempFolder folder;
  GameState prepared = PinnedState(folder, 1);
  prepared.arena_detail = 0;
  const torvo::EngineBench sum = torvo::EngineChecksum(prepared, 3000);
  EXPECT_EQ(sum.own_wins, 1128);
  EXPECT_EQ(sum.checksum, 2057706293734160844ull);
}

// The bench of `torvo-cli bench` is those very matches: it prints the checksum this test holds.
TEST(PinnedEngine, TheBenchPrintsThePinnedChecksum) {
  const torvo::EngineBench bench = torvo::RunEngineBench();
  EXPECT_EQ(bench.matches, 3000);
  EXPECT_EQ(bench.own_wins, 1128);
  EXPECT_EQ(bench.checksum, 2057706293734160844ull);
}

}  // namespace

namespace {

// The base seed of every run the rooms and the terminal start: drawn as two values of the seed
// source (31118 and 16460 first from a source seeded 4242), or, under --seed, the seed itself with
// nothing drawn. The rooms' tests and the terminal's --seed runs rest on these numbers.
TEST(RunBaseSeed, TwoDrawsAsOneWordOrTheFixedSeedAsItIs) {
  torvo::SeedSource source(4242);
  EXPECT_EQ(torvo::RunBaseSeed(source), (31118u << 15) | 16460u);
  EXPECT_EQ(source.Next(), 16354);  // two values were taken, no more

  torvo::SeedSource untouched(4242);
  const std::uint32_t fixed[] = {0u, 7u, 0xFFFFFFFFu};
  for (std::uint32_t seed : fixed) EXPECT_EQ(torvo::RunBaseSeed(untouched, seed), seed);
  EXPECT_EQ(untouched.Next(), 31118);

  // The largest values the source gives fill 30 bits; the word never reaches the 31st.
  torvo::SeedSource replayed;
  replayed.Replay({32767, 32767, 0, 0});
  EXPECT_EQ(torvo::RunBaseSeed(replayed), (1u << 30) - 1);
  EXPECT_EQ(torvo::RunBaseSeed(replayed), 0u);
}

TEST(SimulationSummary, WilsonIntervalOfKnownCounts) {
  const struct {
    int wins, matches;
    double low, high;
  } rows[] = {{8, 10, 0.4902, 0.9433},
              {0, 10, 0.0, 0.2775},
              {10, 10, 0.7225, 1.0},
              {50, 100, 0.4038, 0.5962},
              {0, 0, 0.0, 1.0}};
  for (const auto& r : rows) {
    torvo::SimulationSummary s;
    s.matches = r.matches;
    s.own_wins = r.wins;
    const std::array<double, 2> ci = s.win_rate_interval();
    EXPECT_NEAR(ci[0], r.low, 5e-5) << r.wins << "/" << r.matches;
    EXPECT_NEAR(ci[1], r.high, 5e-5) << r.wins << "/" << r.matches;
  }
}

}  // namespace
