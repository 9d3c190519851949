// Whether the own party file still holds the party the roster describes: what the file carries
// (names, abilities, the detail switch, texts only with details on, the party name) decides.
#include "files/party_file_standing.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/test_support.h"
#include "files/party_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;
using torvo::PartyFileStanding;

namespace {

// The own party named, its five with details on or off, written to TEAM.PFD as "決定" writes it.
torvo::GameState SentParty(const torvo_test::TempFolder& folder, int use_detail) {
  torvo::GameState s = torvo_test::StateIn(folder, 3);
  torvo::SetField(s.party_file_name, "TEAM.PFD");
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  for (int p = 0; p < torvo::kPartySize; ++p) s.slots[s.lineup[p]].use_detail = use_detail;
  EXPECT_EQ(torvo::WritePartyFile(s), 0);
  return s;
}

TEST(PartyFileStanding, WhatTheFileCarriesDecides) {
  using Edit = std::function<void(torvo::GameState&)>;
  const struct {
    const char* what;
    int use_detail;
    Edit edit;
    PartyFileStanding standing;
  } rows[] = {
      {"details off, unchanged", 0, [](torvo::GameState&) {}, PartyFileStanding::kCurrent},
      // Without details the file carries no texts: changing one leaves it the party's file.
      {"details off, a win line changed", 0,
       [](torvo::GameState& s) { torvo::SetField(s.slots[s.lineup[2]].win_line, "まだまだ"_sj); },
       PartyFileStanding::kCurrent},
      {"details off, an attack name changed", 0,
       [](torvo::GameState& s) { torvo::SetField(s.slots[s.lineup[0]].attack_names[1], "えいっ"); },
       PartyFileStanding::kCurrent},
      {"details off, then on", 0, [](torvo::GameState& s) { s.slots[s.lineup[4]].use_detail = 1; },
       PartyFileStanding::kStale},
      {"details off, an ability changed", 0,
       [](torvo::GameState& s) { s.slots[s.lineup[1]].ability[3] += 1; },
       PartyFileStanding::kStale},
      {"details off, the party renamed", 0,
       [](torvo::GameState& s) { torvo::SetField(s.own_party_name, "ドラゴン団"_sj); },
       PartyFileStanding::kStale},
      {"details on, unchanged", 1, [](torvo::GameState&) {}, PartyFileStanding::kCurrent},
      {"details on, a win line changed", 1,
       [](torvo::GameState& s) { torvo::SetField(s.slots[s.lineup[2]].win_line, "まだまだ"_sj); },
       PartyFileStanding::kStale},
      {"details on, then off", 1, [](torvo::GameState& s) { s.slots[s.lineup[4]].use_detail = 0; },
       PartyFileStanding::kStale},
      {"details on, the party renamed", 1,
       [](torvo::GameState& s) { torvo::SetField(s.own_party_name, "ドラゴン団"_sj); },
       PartyFileStanding::kStale},
      {"no party file name", 1, [](torvo::GameState& s) { torvo::SetField(s.party_file_name, ""); },
       PartyFileStanding::kNone},
  };
  for (const auto& r : rows) {
    torvo_test::TempFolder folder;
    torvo::GameState s = SentParty(folder, r.use_detail);
    r.edit(s);
    EXPECT_EQ(torvo::StandingOfPartyFile(s), r.standing) << r.what;
  }
}

// Renaming the party leaves the file sent behind: the player is told once, at the rename.
TEST(PartyFileStanding, RenamingThePartyIsToldOnce) {
  torvo_test::TempFolder folder;
  torvo::GameState s = SentParty(folder, 0);
  torvo_test::RecordingBox box;
  auto rename = [&s] { torvo::SetField(s.own_party_name, "ドラゴン団"_sj); };
  torvo::TellWhenPartyFileFallsBehind(s, box, rename);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "パーティファイル TEAM.PFD は今の能力と合わなくなりました\n"
            "送る前に、パーティ編成の画面で「決定」を押して作り直してください"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kInformation);
  torvo::TellWhenPartyFileFallsBehind(s, box, rename);
  EXPECT_EQ(box.shown.size(), 1u);
}

}  // namespace
