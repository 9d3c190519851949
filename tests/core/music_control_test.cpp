// The music list, the start-up sequence, theme tunes and the switches, over a recording player.
#include <gtest/gtest.h>

#include "core/music_fake_player.h"
#include "core/test_support.h"
#include "files/roster_file.h"
#include "music/background_music.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::BackgroundMusic;
using torvo::OpenResult;
using torvo_test::FakePlayer;
using torvo_test::RecordingBox;
using torvo_test::TempFolder;
using Calls = std::vector<std::string>;

// A bare MIDI header without a track, enough for the file checks and the fake player. The length
// of 14 is given because the header contains zero bytes, at which the string would otherwise end.
const std::string kMidi = std::string("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);

// File numbers start at 1 while bgm_index starts at 0, so index 4 stands for TORVO_M5.MID.
std::string Piece(int i) { return "TORVO_M" + std::to_string(i) + ".MID"; }

// bgm_index as the roster file stores it, low 16 bits at offset 2900.
int SavedBgmIndex(const TempFolder& folder) {
  std::string bytes = folder.Read(torvo::kRosterFileName);
  // A file too short to hold the field gives -999, which no test saves, so it cannot pass for a
  // real choice.
  if (bytes.size() < 2902) return -999;
  // The bytes are joined as unsigned, low byte first, so a byte above 127 cannot spill its sign
  // into the other half. The cast to 16 bits then restores the sign: FF FF becomes -1.
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2900]) |
                                   static_cast<unsigned char>(bytes[2901]) << 8);
}

// The files and the remembered bgm_index go in; titles, selection and player calls are what
// start-up must make of them.
struct ListCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  int bgm_index;
  std::vector<std::string> titles;
  int selected;
  Calls calls;
};

// GoogleTest finds this by its name and uses it to print the case in a failure message, instead of
// dumping the bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class MusicListTest : public testing::TestWithParam<ListCase> {};

// The files and the remembered index must be in place before StartUp, which reads both. It also
// writes the index back: a remembered 6 with four titles becomes 0 in the state as well as in the
// selection.
TEST_P(MusicListTest, StartUpListsTitlesSelectsAndPlays) {
  const ListCase& c = GetParam();
  TempFolder folder;
  for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
  torvo::GameState state = torvo_test::StateIn(folder);
  state.bgm_index = c.bgm_index;
  FakePlayer player;
  RecordingBox box;
  BackgroundMusic music(state, player, box);
  music.StartUp();
  EXPECT_EQ(music.titles(), c.titles);
  // An empty list gives -1 here, the same value that stands for no selection.
  EXPECT_EQ(music.last_music_index(), static_cast<int>(c.titles.size()) - 1);
  EXPECT_EQ(music.selected(), c.selected);
  EXPECT_EQ(state.bgm_index, c.selected);
  EXPECT_EQ(player.calls, c.calls);
  EXPECT_EQ(music.music_playing(), c.selected >= 0);
  // Titles on offer can be chosen, also when the player chose no music.
  EXPECT_EQ(music.can_choose(), !c.titles.empty());
  EXPECT_TRUE(box.shown.empty());
}

// Longer than the 255 bytes a title may have, so it is split into titles of 255 and 45 bytes.
const std::string kLong300 = std::string(300, 'a');
// 254 ASCII bytes and a double-byte character that would end at byte 256.
const std::string kStraddle = std::string(254, 'b') + "曲"_sj;

// The list ends at the first file that is missing or does not begin with MT, so a valid fifth file
// after a missing fourth is not offered. Lines of BGM_TITL.CFG name the pieces in order, spare
// lines are dropped and pieces without a line get a numbered title. An index outside the list
// falls back to 0, except -1, which means no music. A cut falls before a double-byte character
// that would cross the limit: 254 bytes and 曲 make 256, so 曲 starts the next title.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicListTest,
    testing::Values(
        ListCase{"FourthMissingEndsTheList",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}, {Piece(3), kMidi}, {Piece(5), kMidi}},
                 0,
                 {"１番目のＢＧＭ　"_sj, "２番目のＢＧＭ　"_sj, "３番目のＢＧＭ　"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"OneByteSecondFile",
                 {{Piece(1), kMidi}, {Piece(2), "M"}, {Piece(3), kMidi}},
                 1,
                 {"１番目のＢＧＭ　"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"SecondFileNotMT",
                 {{Piece(1), kMidi}, {Piece(2), "RIFF....WAVE"}},
                 0,
                 {"１番目のＢＧＭ　"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"TwoTitleLinesForFiveFiles",
                 {{Piece(1), kMidi},
                  {Piece(2), kMidi},
                  {Piece(3), kMidi},
                  {Piece(4), kMidi},
                  {Piece(5), kMidi},
                  {"BGM_TITL.CFG", "朝の広場\r\n決戦前夜\r\n"_sj}},
                 4,
                 {"朝の広場"_sj, "決戦前夜"_sj, "３番目のＢＧＭ　"_sj, "４番目のＢＧＭ　"_sj,
                  "５番目のＢＧＭ　"_sj},
                 4,
                 {"close", "open TORVO_M5.MID", "rewind", "play"}},
        ListCase{"RememberedSixWithFourTitles",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}, {Piece(3), kMidi}, {Piece(4), kMidi}},
                 6,
                 {"１番目のＢＧＭ　"_sj, "２番目のＢＧＭ　"_sj, "３番目のＢＧＭ　"_sj,
                  "４番目のＢＧＭ　"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        // "ＢＧＭは不要" outlives a restart: nothing is opened, no title is selected.
        ListCase{"RememberedNoMusic",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}},
                 -1,
                 {"１番目のＢＧＭ　"_sj, "２番目のＢＧＭ　"_sj},
                 -1,
                 {}},
        // A damaged roster file's other negative values still fall back to the first title.
        ListCase{"DamagedNegativeChoice",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}},
                 -5,
                 {"１番目のＢＧＭ　"_sj, "２番目のＢＧＭ　"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"NoFirstFile", {{Piece(2), kMidi}}, 3, {}, -1, {}},
        ListCase{"LinesWithLfAndMoreLinesThanFiles",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}, {"BGM_TITL.CFG", "一\n二\n三\n"_sj}},
                 1,
                 {"一"_sj, "二"_sj},
                 1,
                 {"close", "open TORVO_M2.MID", "rewind", "play"}},
        ListCase{"LongLineIsCutAndItsRestIsTheNextTitle",
                 {{Piece(1), kMidi},
                  {Piece(2), kMidi},
                  {Piece(3), kMidi},
                  {"BGM_TITL.CFG", kLong300 + "\r\nX"}},
                 0,
                 {std::string(255, 'a'), std::string(45, 'a'), "X"},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"CutNeverSplitsACharacter",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}, {"BGM_TITL.CFG", kStraddle + "\r\n"}},
                 0,
                 {std::string(254, 'b'), "曲"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"LeadByteBeforeTheLineEndKeepsTheLineEnd",
                 {{Piece(1), kMidi},
                  {Piece(2), kMidi},
                  {Piece(3), kMidi},
                  {"BGM_TITL.CFG", std::string("A\x82\r\n") + "二\r\n三"_sj}},
                 0,
                 {"A\x82", "二"_sj, "三"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}},
        ListCase{"EmptyLineGivesAnEmptyTitle",
                 {{Piece(1), kMidi}, {Piece(2), kMidi}, {"BGM_TITL.CFG", "\r\n二"_sj}},
                 0,
                 {"", "二"_sj},
                 0,
                 {"close", "open TORVO_M1.MID", "rewind", "play"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

struct FailedStartCase {
  OpenResult result;
  std::string reason;
};

// Both pieces are valid files, yet a player that fails at start-up empties the list and leaves a
// reason to be fetched through silence_reason. The remembered choice is untouched, so the music
// can return at a later start.
TEST(MusicStartUp, PlayerThatCannotOpenLeavesTheGameSilentWithAReason) {
  for (const FailedStartCase& c :
       {FailedStartCase{OpenResult::kNoDevice,
                        "音を出せる装置が見つからないので、ＢＧＭなしで遊びます。"_sj},
        FailedStartCase{
            OpenResult::kUnplayable,
            "曲ファイル「TORVO_M2.MID」を演奏できないので、ＢＧＭなしで遊びます。"_sj}}) {
    TempFolder folder;
    folder.Write(Piece(1), kMidi);
    folder.Write(Piece(2), kMidi);
    torvo::GameState state = torvo_test::StateIn(folder);
    // Selects the second title, which is why the reason for an unplayable piece names
    // TORVO_M2.MID.
    state.bgm_index = 1;
    FakePlayer player;
    player.fail_all = c.result;
    RecordingBox box;
    BackgroundMusic music(state, player, box);
    music.StartUp();
    EXPECT_TRUE(music.titles().empty());
    EXPECT_EQ(music.selected(), -1);
    // The choice is kept: saved now, it is no choice of silence at the next start.
    EXPECT_EQ(state.bgm_index, 1);
    // Goes through the roster file because that is what the next start reads; -1 there would count
    // as the player's own wish for silence.
    ASSERT_EQ(torvo::SaveRoster(state, box), 0);
    EXPECT_EQ(SavedBgmIndex(folder), 1);
    EXPECT_FALSE(music.can_choose());
    EXPECT_FALSE(music.music_playing());
    EXPECT_EQ(music.silence_reason(), c.reason);
    EXPECT_TRUE(box.shown.empty()) << "start-up leaves the telling to the game";
    // The arena and the training ground then switch nothing.
    player.calls.clear();
    // bgm_index is still 1 here, so it does not keep the screens quiet by itself; the failed start
    // has to.
    torvo::MusicForScreenShown(state.bgm_index, music, torvo::kArenaPiece);
    torvo::MusicForScreenClosed(state.bgm_index, music);
    EXPECT_TRUE(player.calls.empty());
  }
}

TEST(MusicStartUp, NoMusicChosenOutlivesARestartAndATitleCanBeChosenAgain) {
  TempFolder folder;
  folder.Write(Piece(1), kMidi);
  folder.Write(Piece(2), kMidi);
  torvo::GameState state = torvo_test::StateIn(folder);
  FakePlayer player;
  RecordingBox box;
  {
    BackgroundMusic music(state, player, box);
    music.StartUp();
    // Writes the roster file itself; the test makes no separate call to save.
    music.NoMusic();
  }
  EXPECT_EQ(SavedBgmIndex(folder), -1);
  // A new state in the same folder, so the choice can only come back through the saved file.
  torvo::GameState restarted = torvo_test::StateIn(folder);
  ASSERT_EQ(torvo::LoadRoster(restarted), 1);
  FakePlayer quiet;
  BackgroundMusic music(restarted, quiet, box);
  music.StartUp();
  EXPECT_EQ(restarted.bgm_index, -1);
  EXPECT_TRUE(quiet.calls.empty());
  torvo::MusicForScreenShown(restarted.bgm_index, music, torvo::kArenaPiece);
  torvo::MusicForScreenClosed(restarted.bgm_index, music);
  EXPECT_TRUE(quiet.calls.empty());
  music.Choose(1);
  // Nothing was open, so there is no stop or close, and the piece plays at once without waiting
  // for a notification.
  EXPECT_EQ(quiet.calls, (Calls{"open TORVO_M2.MID", "rewind", "play"}));
  EXPECT_EQ(SavedBgmIndex(folder), 1);
  EXPECT_TRUE(box.shown.empty());
}

// The reason last told is kept in a file in the folder. The same reason is not told again, a
// different one is told and replaces it, and another folder starts without any. An empty reason
// means there is nothing to tell.
TEST(MusicStartUp, SilenceIsToldInABoxOncePerFolderAndReason) {
  TempFolder folder;
  const std::string no_device = "音を出せる装置が見つからないので、ＢＧＭなしで遊びます。"_sj;
  const std::string no_font = "サウンドフォントがない"_sj;
  EXPECT_FALSE(torvo::TellSilenceInThisFolder(folder.dir(), ""));
  EXPECT_TRUE(torvo::TellSilenceInThisFolder(folder.dir(), no_device));
  EXPECT_EQ(folder.Read(torvo::kSilenceToldFileName), no_device);
  EXPECT_FALSE(torvo::TellSilenceInThisFolder(folder.dir(), no_device));
  EXPECT_TRUE(torvo::TellSilenceInThisFolder(folder.dir(), no_font));  // a new reason is news
  EXPECT_FALSE(torvo::TellSilenceInThisFolder(folder.dir(), no_font));
  TempFolder other;
  EXPECT_TRUE(torvo::TellSilenceInThisFolder(other.dir(), no_font));
}

struct ThemeCase {
  const char* party_file;
  std::vector<std::pair<std::string, std::string>> files;
  int found;
  std::string theme_name;  // party_theme_name afterwards
  std::string piece10;
};

// The stem ends at the first dot and may have at most 8 characters; with 9 no name is recorded at
// all. Otherwise the name is recorded even when the tune is missing or does not begin with MT, but
// the piece is set only when the tune is found. The file on disk may differ in case, and the
// recorded name keeps the upper-case extension.
TEST(DetectPartyTheme, FindsTheTuneNamedAfterThePartyFile) {
  const ThemeCase cases[] = {
      {"ABC.PFD", {{"ABC.MID", kMidi}}, 1, "ABC.MID", "ABC.MID"},
      {"ABC.PFD", {{"abc.mid", kMidi}}, 1, "ABC.MID", "ABC.MID"},
      {"ABCDEFGHI.PFD", {{"ABCDEFGHI.MID", kMidi}}, 0, "", ""},
      {"ABCDEFGH.PFD", {{"ABCDEFGH.MID", kMidi}}, 1, "ABCDEFGH.MID", "ABCDEFGH.MID"},
      {"ABC.PFD", {{"ABC.MID", "M"}}, 0, "ABC.MID", ""},
      {"ABC.PFD", {{"ABC.MID", "RIFF"}}, 0, "ABC.MID", ""},
      {"ABC.PFD", {}, 0, "ABC.MID", ""},
      {"A.B.PFD", {{"A.MID", kMidi}}, 1, "A.MID", "A.MID"},
      {"勇者.PFD"_sj, {{"勇者.MID"_sj, kMidi}}, 1, "勇者.MID"_sj, "勇者.MID"_sj},
  };
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.party_file);
    TempFolder folder;
    // The table holds Shift-JIS names as the game stores them, while the file system takes UTF-8.
    for (const auto& [name, bytes] : c.files) folder.Write(torvo::SjisToUtf8(name), bytes);
    torvo::GameState state = torvo_test::StateIn(folder);
    // Starts at the opposite of the expected value, so the test fails if DetectPartyTheme leaves
    // the flag alone.
    state.party_theme_found = 1 - c.found;
    torvo::DetectPartyTheme(state, c.party_file);
    EXPECT_EQ(state.party_theme_found, c.found);
    EXPECT_EQ(torvo::FieldText(state.party_theme_name), c.theme_name);
    EXPECT_EQ(state.music_files[torvo::kThemePiece], c.piece10);
  }
}

// The flag and the name follow the latest party, but the piece table keeps ABC.MID. Only the flag
// tells whether the theme belongs to the current party.
TEST(DetectPartyTheme, AMissingTuneKeepsTheLastFoundPiece) {
  TempFolder folder;
  folder.Write("ABC.MID", kMidi);
  torvo::GameState state = torvo_test::StateIn(folder);
  torvo::DetectPartyTheme(state, "ABC.PFD");
  torvo::DetectPartyTheme(state, "XYZ.PFD");
  EXPECT_EQ(state.party_theme_found, 0);
  EXPECT_EQ(torvo::FieldText(state.party_theme_name), "XYZ.MID");
  EXPECT_EQ(state.music_files[torvo::kThemePiece], "ABC.MID");
}

// Four titles, arena and training music, a theme tune; started on title 1.
class MusicSwitchTest : public testing::Test {
 protected:
  MusicSwitchTest() {
    // The members are already constructed when this body runs, but StartUp looks at the folder
    // only when called, so the files are written first.
    for (int i = 1; i <= 4; ++i) folder.Write(Piece(i), kMidi);
    folder.Write("TORVO_F1.MID", kMidi);
    folder.Write("TORVO_F2.MID", kMidi);
    folder.Write("ABC.MID", kMidi);
    state.bgm_index = 0;
    music.StartUp();
    // Drops the calls of the start, so each test sees only its own. The first title goes on
    // playing and remains in player.played.
    player.calls.clear();
  }
  // The order of the members matters: state is built from folder, and music refers to state,
  // player and box, so it is declared last and destroyed first.
  TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  FakePlayer player;
  RecordingBox box;
  BackgroundMusic music{state, player, box};
};

// The end of a piece reaches the music as a notification, and delivering it rewinds and plays the
// same piece again. Three rounds make four entries in played, since the start already added one.
TEST_F(MusicSwitchTest, EachPieceLoopsFromItsBeginning) {
  for (int round = 0; round < 3; ++round) {
    player.EndPiece();
    player.Deliver();
  }
  EXPECT_EQ(player.calls, (Calls{"rewind", "play", "rewind", "play", "rewind", "play"}));
  EXPECT_EQ(player.played, (Calls{"TORVO_M1.MID", "TORVO_M1.MID", "TORVO_M1.MID", "TORVO_M1.MID"}));
}

// While a piece plays, Choose opens the new one but does not start it. The stopped piece still
// owes a notification, and its delivery starts the new piece. Playing at once as well would let
// that late notification rewind it a second time.
TEST_F(MusicSwitchTest, ChoosingWhilePlayingStopsAndTheOldNotificationStartsTheNewPiece) {
  music.Choose(2);
  EXPECT_EQ(player.calls, (Calls{"stop", "close", "open TORVO_M3.MID"}));
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(SavedBgmIndex(folder), 2);
  player.calls.clear();
  player.Deliver();
  EXPECT_EQ(player.calls, (Calls{"rewind", "play"}));
  EXPECT_EQ(player.played.back(), "TORVO_M3.MID");
  EXPECT_EQ(player.owed, 0);
}

TEST_F(MusicSwitchTest, NoMusicStopsTheLoopingAndTheScreensSwitchNothing) {
  music.NoMusic();
  EXPECT_EQ(player.calls, (Calls{"stop", "close"}));
  EXPECT_EQ(state.bgm_index, -1);
  EXPECT_EQ(SavedBgmIndex(folder), -1);
  // The stopped piece's notification arrives after the music was turned off and must not start
  // anything.
  player.Deliver();
  EXPECT_FALSE(player.playing);
  player.calls.clear();
  torvo::MusicForScreenShown(state.bgm_index, music, torvo::kArenaPiece);
  // A theme on hand would allow the match music, so the chosen silence alone has to prevent it.
  state.party_theme_found = 1;
  torvo::MusicForMatchStart(state.bgm_index, state.party_theme_found, music);
  torvo::MusicForMatchEnd(state.bgm_index, state.party_theme_found, music);
  torvo::MusicForScreenClosed(state.bgm_index, music);
  torvo::MusicForScreenShown(state.bgm_index, music, torvo::kTrainingPiece);
  torvo::MusicForScreenClosed(state.bgm_index, music);
  EXPECT_TRUE(player.calls.empty());
  // "ＢＧＭは不要" again with nothing open only records -1.
  music.NoMusic();
  EXPECT_TRUE(player.calls.empty());
  // Choosing a title turns the music on again.
  music.Choose(1);
  EXPECT_EQ(player.calls, (Calls{"open TORVO_M2.MID", "rewind", "play"}));
  EXPECT_EQ(SavedBgmIndex(folder), 1);
  EXPECT_TRUE(player.playing);
}

// Walks through one visit to the arena with a match and one to the training ground. Showing a
// screen plays its own piece, a match with a theme interrupts the arena piece, and closing returns
// to the chosen title, here the first.
TEST_F(MusicSwitchTest, ArenaTrainingAndThemeTuneSwitches) {
  torvo::DetectPartyTheme(state, "ABC.PFD");
  struct Step {
    std::function<void()> act;
    std::string plays;
  };
  const Step steps[] = {
      {[&] { torvo::MusicForScreenShown(state.bgm_index, music, torvo::kArenaPiece); },
       "TORVO_F1.MID"},
      {[&] { torvo::MusicForMatchStart(state.bgm_index, state.party_theme_found, music); },
       "ABC.MID"},
      {[&] { torvo::MusicForMatchEnd(state.bgm_index, state.party_theme_found, music); },
       "TORVO_F1.MID"},
      {[&] { torvo::MusicForScreenClosed(state.bgm_index, music); }, "TORVO_M1.MID"},
      {[&] { torvo::MusicForScreenShown(state.bgm_index, music, torvo::kTrainingPiece); },
       "TORVO_F2.MID"},
      {[&] { torvo::MusicForScreenClosed(state.bgm_index, music); }, "TORVO_M1.MID"},
  };
  for (const Step& s : steps) {
    s.act();
    // Each switch stops a playing piece, so the new one sounds only after this delivery.
    player.Deliver();
    EXPECT_TRUE(player.playing);
    EXPECT_EQ(player.played.back(), s.plays);
  }
  // Without a theme the match neither starts nor ends with a switch, and whatever is playing goes
  // on.
  state.party_theme_found = 0;
  player.calls.clear();
  torvo::MusicForMatchStart(state.bgm_index, state.party_theme_found, music);
  torvo::MusicForMatchEnd(state.bgm_index, state.party_theme_found, music);
  EXPECT_TRUE(player.calls.empty());
}

// The theme at 10 is the highest piece, so 11 is the first number past the table. Numbers outside
// it are dropped before the player is touched, and the current piece keeps playing.
TEST_F(MusicSwitchTest, PiecesOutsideTheTableAreIgnored) {
  for (int n : {-1, 11, 12, 300, -7}) music.PlayMusic(n);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(music.music_playing());
  // A damaged roster file brought back a wild title number: closing a screen switches nothing.
  state.bgm_index = 4000;
  torvo::MusicForScreenClosed(state.bgm_index, music);
  EXPECT_TRUE(player.calls.empty());
}

// The file begins with MT, the two letters the title list asks for, so only the player's refusal
// can reveal that it is damaged. By then the old piece is stopped and closed, which leaves
// silence.
TEST_F(MusicSwitchTest, APieceThatCannotBeOpenedIsReportedOnceAndTheMusicStaysOff) {
  folder.Write("TORVO_F1.MID", "MTgarbage");
  player.unplayable.insert("TORVO_F1.MID");
  music.PlayMusic(torvo::kArenaPiece);
  EXPECT_EQ(player.calls, (Calls{"stop", "close", "open TORVO_F1.MID"}));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "曲ファイル「TORVO_F1.MID」を演奏できません。\nファイルがないか、壊れています。"_sj);
  EXPECT_EQ(box.shown[0].caption, "ＢＧＭの演奏"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
  EXPECT_FALSE(music.music_playing());
  // The old piece's notification must not start a piece that failed to open.
  player.Deliver();
  EXPECT_FALSE(player.playing);

  player.calls.clear();
  music.PlayMusic(torvo::kArenaPiece);
  // Nothing is open after the failure, so the second try makes no stop or close. It does try to
  // open the file again; only the message is held back.
  EXPECT_EQ(player.calls, (Calls{"open TORVO_F1.MID"}));
  EXPECT_EQ(box.shown.size(), 1u) << "reported once";
  // The next good switch turns the music on again.
  music.PlayMusic(0);
  EXPECT_TRUE(player.playing);
  EXPECT_TRUE(music.music_playing());
}

// An index of -1 is recorded in the state and the roster file without any call to the player,
// whereas NoMusic also stops and closes the piece.
TEST_F(MusicSwitchTest, ChoosingNothingFromTheListRecordsNoMusic) {
  music.Choose(-1);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_EQ(state.bgm_index, -1);
  EXPECT_EQ(SavedBgmIndex(folder), -1);
}

}  // namespace
