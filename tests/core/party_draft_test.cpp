// The party draft, its decision and the geometry of the charts, without the screen.
#include "party/party_draft.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/test_support.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "party/party_chart.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

namespace {

// Nothing checks the count against the size of the array, so a caller must not list more members
// than a party holds; the tests here give five at most.
torvo::PartyDraft Draft(std::initializer_list<int> members) {
  torvo::PartyDraft d;
  for (int m : members) d.members[d.count++] = m;
  return d;
}

}  // namespace

TEST(PartyDraft, AddRemoveMoveToEnd) {
  RecordingBox box;
  torvo::PartyDraft d = Draft({0, 1, 2, 3});
  // The draft still has room for a fifth, so the refusal can only come from person 2 being in it
  // already.
  EXPECT_FALSE(torvo::AddMember(d, 2, box));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "その人は登録済みです"_sj);
  EXPECT_EQ(d, Draft({0, 1, 2, 3}));
  EXPECT_TRUE(torvo::AddMember(d, 9, box));
  EXPECT_FALSE(torvo::AddMember(d, 5, box));  // full: nothing, not even a message
  EXPECT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(d, Draft({0, 1, 2, 3, 9}));

  // The second argument is a position in the draft, not a person. Here both are 1, but the removal
  // below tells them apart: position 2 of {0, 2, 3, 9, 1} holds person 3, and 3 is what goes.
  EXPECT_TRUE(torvo::MoveToEnd(d, 1));
  EXPECT_EQ(d, Draft({0, 2, 3, 9, 1}));
  // Position 4 is already the last; the move succeeds and changes nothing.
  EXPECT_TRUE(torvo::MoveToEnd(d, 4));
  EXPECT_EQ(d, Draft({0, 2, 3, 9, 1}));
  EXPECT_TRUE(torvo::RemoveMember(d, 2));
  EXPECT_EQ(d, Draft({0, 2, 9, 1}));
  torvo::PartyDraft empty;
  // An empty draft has no position 0, so both calls refuse.
  EXPECT_FALSE(torvo::RemoveMember(empty, 0));
  EXPECT_FALSE(torvo::MoveToEnd(empty, 0));
}

// The limit counts bytes, not characters. Half-width kana take one byte each, so eight of them
// stay; full-width kana take two, so four stay. A name that starts with a dot is cut to nothing
// and refused like an empty one.
TEST(DecideParty, FileNameIsCutAtTheDotOrAfterEightBytes) {
  struct Case {
    const char* typed;
    const char* stored;  // party_file_name afterwards
    int result;
  } cases[] = {
      {"Team", "Team.PFD", 0},
      {"my.party", "my.PFD", 0},
      {"ABCDEFGHIJ", "ABCDEFGH.PFD", 0},
      {"ｱｲｳｴｵｶｷｸｹ"_sj, "ｱｲｳｴｵｶｷｸ.PFD"_sj, 0},
      {"あいうえお"_sj, "あいうえ.PFD"_sj, 0},
      {".hidden", "", -1},
      {"", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempFolder folder;
    torvo::GameState state = StateIn(folder);
    RecordingBox box;
    // Five members are given each time, so only the file name can decide the result.
    EXPECT_EQ(torvo::DecideParty(state, Draft({4, 3, 2, 1, 0}), "party", c.typed, box), c.result);
    EXPECT_EQ(torvo::FieldText(state.party_file_name), c.stored);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.result == 0
                                     ? "パーティー登録を完了しました"_sj
                                     : "ファイル名が不適切です\nファイル名を確認してください"_sj);
    if (c.result == 0) {
      // Reading the file back under the cut name shows that the name on disk and the one in the
      // state agree.
      EXPECT_TRUE(torvo::ReadGameFile(torvo::FoldersOf(state), c.stored).has_value());
    }
    // A refused file name stops the decision before the roster is written too.
    EXPECT_EQ(folder.Exists("FDATA.DAT"), c.result == 0);
  }
}

TEST(DecideParty, FourMembersChangeNothing) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  // A recognisable old value, so that the check below can tell an untouched field from one that
  // was cleared.
  torvo::SetField(state.party_file_name, "OLD.PFD");
  RecordingBox box;
  // Party name and file name are both acceptable here; the missing fifth member alone causes the
  // refusal.
  EXPECT_EQ(torvo::DecideParty(state, Draft({4, 3, 2, 1}), "new", "NEW", box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "メンバーが５人揃っていません\n揃えてから決定を押してください"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kNone);
  EXPECT_EQ(torvo::FieldText(state.own_party_name), "未登録パーティー"_sj);
  EXPECT_EQ(torvo::FieldText(state.party_file_name), "OLD.PFD");
  // Still the initial order, not the 4, 3, 2, 1 of the refused draft.
  EXPECT_EQ(state.lineup, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
}

TEST(DecideParty, WritesTheOwnPartyReadableAsAnOpponent) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  // Person 7 comes first in the draft below, so this name must turn up in the first opponent slot,
  // number 10, once the file is read back.
  torvo::SetField(state.slots[7].name, "seven");
  RecordingBox box;
  ASSERT_EQ(torvo::DecideParty(state, Draft({7, 0, 1, 2, 3}), "一二三四五六七八九"_sj, "P", box),
            0);
  // Nine double-byte characters take 18 bytes; the name is cut to eight of them, 16 bytes. The
  // party file carries the same cut name.
  EXPECT_EQ(torvo::FieldText(state.own_party_name), "一二三四五六七八"_sj);
  ASSERT_EQ(torvo::ReadPartyFile(state, "P.PFD"), 0);
  EXPECT_EQ(torvo::FieldText(state.slots[10].name), "seven");
  EXPECT_EQ(torvo::FieldText(state.opponent_party_name), "一二三四五六七八"_sj);
  // A fresh state, so the lineup and the file name can only have come from the roster file on
  // disk.
  torvo::GameState stored = StateIn(folder);
  ASSERT_EQ(torvo::LoadRoster(stored), 1);
  EXPECT_EQ(stored.lineup, (std::array<std::int32_t, 5>{7, 0, 1, 2, 3}));
  EXPECT_EQ(torvo::FieldText(stored.party_file_name), "P.PFD");
}

TEST(DecideParty, UnwritablePartyFileGivesAStopMessageNotCompletion) {
  TempFolder folder;
  // A folder with the party file's name makes the write fail without relying on file permissions.
  std::filesystem::create_directory(folder.path() / "P.PFD");
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  EXPECT_EQ(torvo::DecideParty(state, Draft({0, 1, 2, 3, 4}), "x", "P", box), -1);
  // The failed write reports itself first, then the decision sums up what was kept. The roster is
  // still saved, yet the result is -1.
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, "パーティファイルが書けません"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
  EXPECT_EQ(box.shown[1].text,
            "パーティファイルは保存できませんでした\n編成は人物ファイルに保存しました"_sj);
  // A file name that could only mean another folder is refused the same way.
  box.shown.clear();
  EXPECT_EQ(torvo::DecideParty(state, Draft({0, 1, 2, 3, 4}), "x", "a/P", box), -1);
  EXPECT_EQ(box.shown.front().text, "パーティファイルが書けません"_sj);
  // The refused name must not leave a new folder behind either.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a"));
}

TEST(DecideParty, FailedWritesAreToldInWriteOrderThenWhatWasKept) {
  // The two cases in which the roster cannot be written; the test above covers a blocked party
  // file with a good roster.
  const struct {
    bool party_blocked, roster_blocked;
    std::vector<std::string> messages;
  } cases[] = {
      {false,
       true,
       {"人物ファイルが書けません"_sj,
        "パーティファイル P.PFD は保存しました\n人物ファイルには保存できなかったので、"
        "次に起動したときはこの編成が元に戻ります"_sj}},
      {true,
       true,
       {"パーティファイルが書けません"_sj, "人物ファイルが書けません"_sj,
        "パーティファイルも人物ファイルも保存できませんでした\n何も保存されていません"_sj}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    if (c.party_blocked) std::filesystem::create_directory(folder.path() / "P.PFD");
    if (c.roster_blocked) std::filesystem::create_directory(folder.path() / "FDATA.DAT");
    torvo::GameState state = StateIn(folder);
    RecordingBox box;
    EXPECT_EQ(torvo::DecideParty(state, Draft({0, 1, 2, 3, 4}), "x", "P", box), -1);
    std::vector<std::string> shown;
    // Comparing the whole list of texts checks their number and order as well as their wording.
    for (const auto& m : box.shown) shown.push_back(m.text);
    EXPECT_EQ(shown, c.messages);
    // The party file is written even if the roster then fails. Where a folder blocks its name,
    // reading gives nothing.
    EXPECT_EQ(torvo::ReadGameFile(torvo::FoldersOf(state), "P.PFD").has_value(), !c.party_blocked);
  }
}

// Angles run clockwise from straight up: x adds distance * sine, y subtracts distance * cosine.
// Offsets are cut toward zero, so at 210 degrees -19.9999 becomes -19 and x is 41, where rounding
// would give 40. The pi used lies slightly under the true one, which is why 30 degrees falls just
// short of 20 and 150 degrees just passes it.
TEST(ChartPointAt, OffsetsAreTruncatedWithTheGamesPi) {
  struct Case {
    int angle, distance;
    torvo::ChartPoint point;
  } cases[] = {
      {30, 40, {79, 46}},    // 19.99999, 34.64
      {90, 40, {99, 80}},    // 39.99999 and a cosine just above zero
      {150, 40, {80, 114}},  // 20.00008, -34.64
      {210, 40, {41, 114}},  // -19.9999
      {270, 40, {21, 80}},  {330, 40, {40, 46}}, {30, 46, {82, 41}},
      {0, 40, {60, 40}},    {30, 0, {60, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees at " << c.distance);
    EXPECT_EQ(torvo::ChartPointAt({60, 80}, c.angle, c.distance), c.point);
  }
}

TEST(PartyCharts, ColumnsLettersPolygonAndName) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  torvo::SetField(state.slots[6].name, "勇者"_sj);
  // The first two values differ, so the polygon shows which ability lies on which spoke: 100 at 30
  // degrees, 20 at 90.
  state.slots[6].ability = torvo::AbilitySet{100, 20, 20, 20, 20, 20, 8};
  auto charts = torvo::PartyCharts(state, Draft({0, 6}));
  // One column for each member, in draft order, so index 1 is the person in slot 6.
  ASSERT_EQ(charts.size(), 2u);
  const torvo::ChartColumn& c = charts[1];
  EXPECT_EQ(c.centre, (torvo::ChartPoint{180, 80}));
  // The offset (19, -34) is the one for 30 degrees at distance 40 in the test above.
  EXPECT_EQ(c.spoke_ends[0], (torvo::ChartPoint{199, 46}));
  // At 30 degrees and distance 46 the point is (202, 41); the letter stands 6 to the left of it
  // and 6 above.
  EXPECT_EQ(c.letters[0], (torvo::ChartPoint{196, 35}));
  // The distance is half the ability. 100 gives 50, with offsets 24.99 and 43.30 cut to 24 and 43.
  // On the next spoke 20 gives 10, and 9.99 is cut to 9.
  EXPECT_EQ(c.polygon[0], (torvo::ChartPoint{204, 37}));
  EXPECT_EQ(c.polygon[1], (torvo::ChartPoint{189, 80}));
  // The seventh point repeats the first and so closes the outline of the six abilities.
  EXPECT_EQ(c.polygon[6], c.polygon[0]);
  EXPECT_EQ(c.name_at, (torvo::ChartPoint{168, 126}));
  EXPECT_EQ(torvo::SpokeStyles()[4].rgb, 0xFF00FFu);
  EXPECT_EQ(torvo::SpokeStyles()[1].pen_width, 3);
  auto labels = torvo::PositionLabels();
  EXPECT_EQ(labels[4].text, "主将"_sj);
  EXPECT_EQ(labels[4].rgb, 0x800000u);
  EXPECT_EQ(labels[3].text_at, (torvo::ChartPoint{384, 1}));
  // The shadow lies 3 to the right of the text and 3 below it.
  EXPECT_EQ(labels[3].shadow_at, (torvo::ChartPoint{387, 4}));
}
