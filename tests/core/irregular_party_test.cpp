// Warriors no registration could make: the rule at each of its limits and one past them, and the
// same builds read from party files by the arena's opponent list and by the league.
#include <gtest/gtest.h>

#include "arena/opponent_list.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "league/league.h"
#include "registry/abilities.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::Irregularity;
using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

struct IrregularBuild {
  const char* what;
  std::array<int, 6> abilities;
  Irregularity expected;
};

// Each limit with a case at it and one past it. An ability outside 0..160 is told before a wrong
// total.
constexpr IrregularBuild kIrregularBuilds[] = {
    {"an ability at 160", {160, 8, 8, 8, 8, 8}, Irregularity::kNone},
    {"an ability at 161", {161, 8, 8, 8, 8, 7}, Irregularity::kOutOfRange},
    {"an ability at 170, sum 330", {170, 30, 40, 30, 30, 30}, Irregularity::kOutOfRange},
    {"an ability at 0", {0, 40, 40, 40, 40, 40}, Irregularity::kNone},
    {"an ability at -1", {-1, 41, 40, 40, 40, 40}, Irregularity::kOutOfRange},
    {"an ability at -5, sum 195", {40, 30, 40, 30, 60, -5}, Irregularity::kOutOfRange},
    {"sum 200", {40, 30, 40, 30, 30, 30}, Irregularity::kNone},
    {"sum 201", {40, 30, 40, 30, 30, 31}, Irregularity::kWrongTotal},
    {"sum 199", {40, 30, 40, 30, 30, 29}, Irregularity::kWrongTotal},
    {"160 and 0 at once", {160, 0, 10, 10, 10, 10}, Irregularity::kNone},
};

torvo::AbilitySet WithItsClass(const std::array<int, 6>& a) {
  torvo::AbilitySet set{a[0], a[1], a[2], a[3], a[4], a[5], 0};
  set.class_code = torvo::ClassCodeOf(set);
  return set;
}

TEST(Irregularity, EachLimitAndOnePast) {
  for (const IrregularBuild& b : kIrregularBuilds)
    EXPECT_EQ(torvo::IrregularityOf(WithItsClass(b.abilities)), b.expected) << b.what;
  // A class code that does not follow from the abilities; the class they make is regular.
  torvo::AbilitySet set = WithItsClass(kDefaultAbilities);
  ASSERT_EQ(torvo::IrregularityOf(set), Irregularity::kNone);
  set.class_code ^= 1;
  EXPECT_EQ(torvo::IrregularityOf(set), Irregularity::kWrongClass);
}

// A party file stores the six abilities only, and reading it derives the class from them: of the
// three kinds, only an ability out of range and a wrong total can come from a file (the wrong
// class only from a record or a roster). The builds are read as warrior 中堅 of a party whose
// other four are regular; a negative ability arrives as the file's unsigned 16-bit value, still
// out of range.
TEST(Irregularity, PartyFilesAreMarkedInTheOpponentListAndTheLeague) {
  TempFolder folder;
  const int rows = static_cast<int>(std::size(kIrregularBuilds));
  for (int i = 0; i < rows; ++i) {
    std::vector<std::array<int, 6>> members(5, kDefaultAbilities);
    members[2] = kIrregularBuilds[i].abilities;
    torvo_test::WriteParty(folder.dir(), "R" + std::to_string(i) + ".PFD", "表の隊"_sj, members);
  }
  torvo::GameState s = torvo_test::StateIn(folder);
  torvo::SearchOpponents(s);
  ASSERT_EQ(s.opponents.count, rows);
  for (int i = 0; i < rows; ++i) {
    const IrregularBuild& b = kIrregularBuilds[i];
    const torvo::OpponentEntry& entry = s.opponents.entries[i];
    ASSERT_EQ(entry.file_name, "R" + std::to_string(i) + ".PFD");
    const bool irregular = b.expected != Irregularity::kNone;
    EXPECT_EQ(entry.label, irregular ? "表の隊《規定外》"_sj : "表の隊"_sj) << b.what;
    EXPECT_EQ(entry.irregular, irregular
                                   ? "規定外の戦士がいます：中堅 表の隊・2（"_sj +
                                         std::string(torvo::IrregularityText(b.expected)) + "）"_sj
                                   : std::string())
        << b.what;

    torvo::LeagueTeam team;
    ASSERT_TRUE(torvo::TeamFromPartyFile(entry.file_name, folder.Read(entry.file_name), team));
    ASSERT_EQ(team.irregular.size(), irregular ? 1u : 0u) << b.what;
    if (irregular) {
      EXPECT_EQ(team.irregular[0].position, 2) << b.what;
      EXPECT_EQ(team.irregular[0].name, "表の隊・2"_sj) << b.what;
      EXPECT_EQ(team.irregular[0].what, b.expected) << b.what;
    }
  }
}

// Every warrior of a party is named, in bout order; the own party is judged as its party file
// would carry it.
TEST(Irregularity, EveryWarriorOfAPartyInBoutOrder) {
  TempFolder folder;
  torvo_test::WriteParty(folder.dir(), "ODD.PFD", "変な隊"_sj,
                         {{170, 30, 40, 30, 30, 30},
                          kDefaultAbilities,
                          kDefaultAbilities,
                          {40, 30, 40, 30, 30, 29},
                          {40, 30, 40, 30, 30, 31}});
  torvo::GameState s = torvo_test::StateIn(folder);
  torvo::SearchOpponents(s);
  ASSERT_EQ(s.opponents.count, 1);
  EXPECT_EQ(s.opponents.entries[0].irregular,
            "規定外の戦士がいます：先鋒 変な隊・0（能力が０～１６０の外です）、"
            "副将 変な隊・3（能力の合計が２００ではありません）、"
            "主将 変な隊・4（能力の合計が２００ではありません）"_sj);

  for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(s, p, kDefaultAbilities);
  EXPECT_TRUE(torvo::OwnTeam(s).irregular.empty());
  torvo_test::SetAbilities(s, s.lineup[4], {40, 30, 40, 30, 30, 31});
  const torvo::LeagueTeam own = torvo::OwnTeam(s);
  ASSERT_EQ(own.irregular.size(), 1u);
  EXPECT_EQ(own.irregular[0].position, 4);
  EXPECT_EQ(own.irregular[0].what, Irregularity::kWrongTotal);
}

}  // namespace
