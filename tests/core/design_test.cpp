// The design assistant: what it may change, what it finds against fields whose answer is known,
// and the field's Nash mixture.
#include <gtest/gtest.h>

#include <random>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "design/build.h"
#include "design/field.h"
#include "design/nash.h"
#include "design/search.h"
#include "design/session.h"
#include "design/sparring.h"
#include "files/party_file.h"
#include "registry/abilities.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

torvo::Build DefaultFive() {
  torvo::GameState s;
  torvo::InitGameState(s);
  for (int p = 0; p < torvo::kPartySize; ++p)
    torvo::SetField(s.slots[p].name, "戦士"_sj + torvo::FullWidthNumber(p + 1));
  return torvo::BuildOfLineup(s);
}

torvo::Build AllAlike(std::array<int, 6> abilities) {
  torvo::Build b = DefaultFive();
  for (torvo::WarriorSlot& w : b.warriors) {
    for (int j = 0; j < 6; ++j) w.ability[j] = abilities[j];
    w.ability.class_code = torvo::ClassCodeOf(w.ability);
  }
  return b;
}

torvo::DesignField FieldOf(const std::vector<torvo::Build>& teams) {
  torvo::DesignField field;
  for (std::size_t t = 0; t < teams.size(); ++t) {
    torvo::TextField<torvo::kPartyNameSize> name{};
    torvo::SetField(name, "相手" + std::to_string(t));
    field.teams.push_back({"T" + std::to_string(t), torvo::PartyOfBuild(teams[t], name), 1});
  }
  return field;
}

// Every change keeps every warrior one a registration could make, and a locked one as it was.
TEST(DesignBuild, ChangesKeepTheRulesAndTheLockedWarriors) {
  std::mt19937 random(5);
  torvo::Build b = DefaultFive();
  b.locked[2] = true;
  const torvo::WarriorSlot locked = b.warriors[2];
  for (int step = 0; step < 20000; ++step) {
    b = torvo::Mutate(b, random);
    ASSERT_TRUE(torvo::IsRegistrable(b)) << step;
    ASSERT_EQ(FieldText(b.warriors[2].name), FieldText(locked.name)) << step;
    ASSERT_EQ(b.warriors[2].ability, locked.ability) << step;
  }
  for (int k = 0; k < 2000; ++k) {
    const torvo::AbilitySet a = torvo::RandomAbilities(random);
    ASSERT_EQ(torvo::IrregularityOf(a), torvo::Irregularity::kNone);
  }
  // A random build keeps the names and texts, the order and what is locked.
  const torvo::Build r = torvo::RandomBuild(b, random);
  for (int p = 0; p < torvo::kPartySize; ++p)
    EXPECT_EQ(FieldText(r.warriors[p].name), FieldText(b.warriors[p].name));
  EXPECT_EQ(r.warriors[2].ability, locked.ability);
}

// A field all of the default build, which a known build beats in every match: the search finds a
// party that does as well within a small budget, keeps the rules and the locked warrior, and the
// same seed gives the same proposal on any number of threads.
TEST(DesignSearch, FindsTheKnownReplyToAPlantedField) {
  const torvo::DesignField field = FieldOf({DefaultFive()});
  const torvo::Build known = AllAlike({30, 30, 40, 40, 30, 30});
  EXPECT_EQ(torvo::MeasureBuild(field, known, 5, 200, 2).Rate(field), 1.0);
  torvo::Build current = DefaultFive();
  current.locked[0] = true;
  torvo::DesignOptions options;
  options.budget = 30000;
  options.seed = 11;
  options.threads = 1;
  const torvo::DesignResult one = torvo::DesignParty(field, current, options);
  options.threads = 4;
  const torvo::DesignResult four = torvo::DesignParty(field, current, options);
  EXPECT_TRUE(one.proposal == four.proposal);
  EXPECT_EQ(one.rechecked, four.rechecked);
  EXPECT_GE(one.rechecked, 0.99);
  EXPECT_LE(one.matches, options.budget);
  EXPECT_TRUE(torvo::IsRegistrable(one.proposal));
  EXPECT_EQ(one.proposal.warriors[0].ability, current.warriors[0].ability);
  // The current party draws against its own build; the improvement is measured beside it.
  EXPECT_NEAR(one.current, 0.5, 0.1);
  EXPECT_GT(one.improvement.interval[0], 0.3);
  EXPECT_LE(one.claimed_interval[0], one.claimed);
  EXPECT_GE(one.claimed_interval[1], one.claimed);
}

// Both roles count as set: against a field the known build beats only as the side that plays,
// the rate follows the share of that role.
TEST(DesignField, CellsWeighTeamsAndRoles) {
  torvo::DesignField field = FieldOf({DefaultFive(), AllAlike({30, 30, 40, 40, 30, 30})});
  field.teams[1].weight = 3;
  field.play_share = 0.25;
  const std::vector<double> w = field.CellWeights();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_DOUBLE_EQ(w[0], 0.25 * 0.25);
  EXPECT_DOUBLE_EQ(w[1], 0.25 * 0.75);
  EXPECT_DOUBLE_EQ(w[2], 0.75 * 0.25);
  EXPECT_DOUBLE_EQ(w[3], 0.75 * 0.75);
  torvo::FieldScore score;
  score.wins = {10, 0, 10, 10};
  score.matches = 10;
  EXPECT_DOUBLE_EQ(score.Rate(field), w[0] + w[2] + w[3]);
  const auto ci = score.Interval(field);
  EXPECT_LT(ci[0], score.Rate(field));
  EXPECT_LE(ci[1], 1.0);

  // Weights that sum to 1 only up to rounding: a build that won every match has won exactly 1, so
  // a fresh measure of it falls inside an interval that ends at 1.
  torvo::DesignField thirds = FieldOf({DefaultFive(), DefaultFive(), DefaultFive()});
  thirds.play_share = 0.3;
  torvo::FieldScore all;
  all.wins.assign(thirds.cells(), 7);
  all.matches = 7;
  EXPECT_EQ(all.Rate(thirds), 1.0);
  EXPECT_EQ(all.Interval(thirds)[1], 1.0);
}

TEST(DesignNash, MixturesOfKnownGames) {
  // Rock, paper, scissors: a third each; a fourth team everyone beats takes no share.
  const torvo::ScoreMatrix rps = {
      {0.5, 0.0, 1.0, 1.0}, {1.0, 0.5, 0.0, 1.0}, {0.0, 1.0, 0.5, 1.0}, {0.0, 0.0, 0.0, 0.5}};
  const torvo::NashMixture m = torvo::SolveNash(rps);
  ASSERT_TRUE(m.solved);
  for (int t = 0; t < 3; ++t) EXPECT_NEAR(m.share[t], 1.0 / 3, 1e-9);
  EXPECT_NEAR(m.share[3], 0.0, 1e-9);
  EXPECT_NEAR(m.value, 0.0, 1e-9);
  EXPECT_NEAR(torvo::ScoreAgainst(rps, 3, m.share), 0.0, 1e-9);
  EXPECT_EQ(torvo::WorstMatchUp(rps, 0), 1u);
  // A team that beats the other: all of the mixture.
  const torvo::NashMixture d = torvo::SolveNash({{0.5, 0.6}, {0.4, 0.5}});
  ASSERT_TRUE(d.solved);
  EXPECT_NEAR(d.share[0], 1.0, 1e-9);
  EXPECT_NEAR(d.value, 0.0, 1e-9);  // team 0 against itself
}

// The score of a league table: half of each role, so that score(i, j) + score(j, i) = 1.
TEST(DesignNash, ScoresOfALeagueTable) {
  torvo::LeagueTable table;
  table.teams.resize(2);
  table.pairs.assign(2, std::vector<torvo::PairResult>(2));
  table.pairs[0][1] = {10, 8, 50};  // team 0 playing 1's file won 8 of 10
  table.pairs[1][0] = {10, 4, 50};  // team 1 playing 0's file won 4 of 10
  const torvo::ScoreMatrix s = torvo::TeamScores(table);
  EXPECT_DOUBLE_EQ(s[0][1], (0.8 + 0.6) / 2);
  EXPECT_DOUBLE_EQ(s[1][0], 1 - s[0][1]);
  EXPECT_DOUBLE_EQ(s[0][0], 0.5);
}

// A sparring party is kept as a party file of its own folder, whose warriors are the build's.
TEST(DesignSparring, KeptAsPartyFilesTheLeagueCanRead) {
  torvo_test::TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  const torvo::Build build = AllAlike({30, 30, 40, 40, 30, 30});
  torvo::SeedSource seeds(3);
  EXPECT_EQ(torvo::KeepSparringParty(state, build, seeds), std::string("SPAR01.PFD"));
  EXPECT_EQ(torvo::KeepSparringParty(state, build, seeds), std::string("SPAR02.PFD"));
  const std::vector<torvo::LeagueTeam> teams = torvo::SparringTeams(state);
  ASSERT_EQ(teams.size(), 2u);
  EXPECT_EQ(teams[0].file_name, "sparring/SPAR01.PFD");
  EXPECT_EQ(torvo::FieldText(teams[1].party->name), "練習相手２"_sj);
  for (int p = 0; p < torvo::kPartySize; ++p)
    EXPECT_EQ(teams[0].party->warriors[p].ability, build.warriors[p].ability);
  EXPECT_TRUE(torvo::IsGameOwnedName("SPARRING"));
}

// Taking a proposal up: the lines the confirmation lists are exactly what changes, each warrior's
// abilities into its own roster slot and the order into the line-up.
TEST(DesignBuild, ItsChangesAreListedAndTakenUpExactly) {
  torvo::GameState s;
  torvo::InitGameState(s);
  const char* names[] = {"アルス"_sj, "ボブ"_sj, "カイ"_sj, "ダン"_sj, "エド"_sj};
  for (int i = 0; i < 5; ++i) torvo::SetField(s.slots[i].name, names[i]);
  s.lineup = {4, 0, 3, 1, 2};
  torvo::Build proposal = torvo::BuildOfLineup(s);
  EXPECT_EQ(proposal.slots, (std::array<std::int32_t, 5>{4, 0, 3, 1, 2}));
  EXPECT_TRUE(torvo::BuildChanges(s, proposal).empty());
  proposal.warriors[1].ability = {55, 25, 40, 30, 20, 30, 0};  // アルス
  std::swap(proposal.warriors[3], proposal.warriors[4]);       // ボブ and カイ change places
  std::swap(proposal.slots[3], proposal.slots[4]);
  const std::vector<std::string> lines = torvo::BuildChanges(s, proposal);
  const std::vector<std::string> want = {
      "次鋒 アルス：攻撃力 40→55、防御力 30→25、素早さ 30→20"_sj +
          std::string(torvo::ClassName(s.slots[0].ability.class_code) ==
                              torvo::ClassName(torvo::ClassCodeOf(proposal.warriors[1].ability))
                          ? ""
                          : "（"_sj + std::string(torvo::ClassName(s.slots[0].ability.class_code)) +
                                "→"_sj +
                                std::string(torvo::ClassName(
                                    torvo::ClassCodeOf(proposal.warriors[1].ability))) +
                                "）"_sj),
      "順番：エド→アルス→ダン→カイ→ボブ（今：エド→アルス→ダン→ボブ→カイ）"_sj};
  EXPECT_EQ(lines, want);

  torvo::GameState taken = s;
  torvo::AdoptBuild(taken, proposal);
  EXPECT_EQ(taken.lineup, (std::array<std::int32_t, 5>{4, 0, 3, 2, 1}));
  EXPECT_EQ(taken.slots[0].ability.at, 55);
  EXPECT_EQ(taken.slots[0].ability.class_code, torvo::ClassCodeOf(proposal.warriors[1].ability));
  for (int i = 1; i < torvo::kRosterSlots; ++i)
    EXPECT_EQ(taken.slots[i].ability, s.slots[i].ability);
  EXPECT_TRUE(torvo::BuildChanges(taken, proposal).empty());
  // Names and texts are the roster's own; the build's are never written.
  EXPECT_EQ(torvo::FieldText(taken.slots[0].name), "アルス"_sj);
}

// The field as both front ends read it, and why it cannot be read.
TEST(DesignSession, TheFieldReadsOrSaysWhyNot) {
  torvo_test::TempFolder folder;
  torvo::GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.party_file_name, "MINE.PFD");
  EXPECT_EQ(torvo::ReadField(s, torvo::FieldSource::kFolder).problem, torvo::FieldProblem::kEmpty);
  torvo_test::WriteParty(folder.dir(), "A.PFD", "赤"_sj, {{40, 30, 40, 30, 30, 30}}, 3);
  folder.Write("B.PFD", "not a party");
  const torvo::FieldRead all = torvo::ReadField(s, torvo::FieldSource::kFolder);
  EXPECT_EQ(all.problem, torvo::FieldProblem::kNone);
  ASSERT_EQ(all.teams.size(), 1u);
  EXPECT_EQ(all.teams[0].file_name, "A.PFD");
  const torvo::FieldRead named =
      torvo::ReadField(s, torvo::FieldSource::kFiles, {"A.PFD", "B.PFD"});
  EXPECT_EQ(named.problem, torvo::FieldProblem::kUnreadableFile);
  EXPECT_EQ(named.file, "B.PFD");
  EXPECT_TRUE(named.teams.empty());
  EXPECT_EQ(torvo::ReadField(s, torvo::FieldSource::kHill).problem, torvo::FieldProblem::kEmpty);
  folder.Write("HILL.DAT", "damaged");
  EXPECT_EQ(torvo::ReadField(s, torvo::FieldSource::kHill).problem,
            torvo::FieldProblem::kDamagedHill);
}

}  // namespace
