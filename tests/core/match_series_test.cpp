// The relay match: bouts, pairing board, closing texts, log, sheet, restore, trade and music.
#include "arena/match_series.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "certificate/news_sheet.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo::MatchOutcome;
using torvo_test::FixedClock;
using torvo_test::kDefaultAbilities;
using torvo_test::RecordingBox;
using torvo_test::RecordingMatchView;
using torvo_test::TempFolder;

// Strikes for 36 or more, takes 2 a strike: wins every bout against default warriors.
constexpr std::array<int, 6> kChampion = {160, 160, 1000, 0, 160, 0};
// Hit points are the third value. With 5 of them and zeros elsewhere, a weakling loses each bout
// against a champion.
constexpr std::array<int, 6> kWeakling = {0, 0, 5, 0, 0, 0};

// The own party (slots 0..4 in line-up order) against RIVAL.PFD, loaded as the arena would.
GameState MatchState(const TempFolder& folder, std::array<std::array<int, 6>, 5> own,
                     std::vector<std::array<int, 6>> opponents, std::uint32_t seed = 3) {
  // RIVAL.PFD has to be in the folder before ReloadOpponents reads it at the end. One entry in
  // opponents is enough for a whole party: given {kChampion} alone, all five opponents have 1000
  // hit points.
  torvo_test::WriteParty(folder.dir(), "RIVAL.PFD", "ライバル隊"_sj, opponents);
  GameState s = torvo_test::StateIn(folder, seed);
  for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(s, p, own[p]);
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  s.arena_speed = 3;
  s.arena_detail = 1;
  // No music by default, so a test that wants some sets bgm_index after this function returns.
  s.bgm_index = -1;
  torvo::ReloadOpponents(s);
  return s;
}

std::array<std::array<int, 6>, 5> All(std::array<int, 6> a) { return {a, a, a, a, a}; }

// The loser of a bout is replaced by the next warrior, and the match ends when one side has lost
// five. The other side has then lost 0 to 4, which gives 5 to 9 bouts. Twelve seeds let even
// parties end at different lengths.
TEST(MatchSeries, FiveToNineBoutsWithBoardLogAndSheet) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    TempFolder folder;
    GameState s = MatchState(folder, All(kDefaultAbilities), {kDefaultAbilities}, seed);
    RecordingMatchView view;
    RecordingBox box;
    FixedClock clock;
    MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
    EXPECT_GE(out.bouts, 5);
    EXPECT_LE(out.bouts, 9);
    EXPECT_EQ(out.own_beaten + out.opponent_beaten, out.bouts);
    // Picks the losing side's count: with winner 0 the opponents are the ones with five beaten.
    EXPECT_EQ(out.winner == 0 ? out.opponent_beaten : out.own_beaten, 5);
    EXPECT_EQ(view.running_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.crosses.size(), static_cast<std::size_t>(out.bouts));
    // The board is told twice per bout, for both warriors, with 1 and then 0 as the last value.
    // The size is asserted first because the next two lines index into it.
    ASSERT_EQ(view.pairing.size(), 2u * out.bouts);
    EXPECT_EQ(view.pairing[0], (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(view.pairing[1], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(view.panels.size(), static_cast<std::size_t>(out.bouts));
    EXPECT_EQ(view.lines.front(), "《Ｔｏｒｖｏ！》　本戦試合開始です"_sj);
    // The heading of the last bout must be in the memo, so the numbering starts at 1 and reaches
    // out.bouts.
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(),
                        "【第"_sj + std::to_string(out.bouts) + "試合】"_sj),
              view.lines.end());
    EXPECT_EQ(view.lines.back(), "＊試合終了です＊"_sj);
    // The log holds the memo up to the closing texts, CR LF each.
    std::string log;
    // The last two memo lines are left out of the expected log: with 40 lines, i runs from 0 to
    // 37. Writing i + 2 on the left keeps the unsigned size from wrapping on a very short memo.
    for (std::size_t i = 0; i + 2 < view.lines.size(); ++i) log += view.lines[i] + "\r\n";
    EXPECT_EQ(folder.Read("ALL_LOG.TXT"), log);
    EXPECT_TRUE(torvo::CheckCertificate(s, "PT_NEWS.TXT"));
    EXPECT_EQ(s.fast_forward, 0);
    EXPECT_TRUE(box.shown.empty());
  }
}

// Panel texts are padded with spaces to a fixed number of Shift-JIS bytes, 8 for the class and 16
// for the name. アルス takes 6 bytes and gets 10 spaces; ライバ・0 takes 9 and gets 7.
TEST(MatchSeries, VersusPanelOfTheFirstBout) {
  TempFolder folder;
  GameState s = MatchState(folder, All(kDefaultAbilities), {kDefaultAbilities});
  // Set after MatchState and before RunMatch, since the panel is filled while the match runs.
  torvo::SetField(s.slots[0].name, "アルス"_sj);
  RecordingMatchView view;
  RecordingBox box;
  FixedClock clock;
  torvo::RunMatch(s, view.Match(&box), clock);
  const torvo::VersusPanel& p = view.panels.at(0);
  EXPECT_EQ(p.en_order, "先鋒"_sj);
  EXPECT_EQ(p.my_order, "先鋒"_sj);
  EXPECT_EQ(p.my_class, "戦士    "_sj);
  EXPECT_EQ(p.my_name, "アルス          "_sj);
  EXPECT_EQ(p.en_name, "ライバ・0       "_sj);
  EXPECT_EQ(p.my_vit, 40);  // points, which the gauge draws as 25 percent
  EXPECT_EQ(p.en_mag, 30);
}

// The champion in slot 0 wins all five bouts, so slots 1 to 4 never fight. Their full 40 hit
// points each still count in the total, beside what the champion has left.
TEST(MatchSeries, FiveNilWinCountsTheUntouchedTeamMates) {
  TempFolder folder;
  std::array<std::array<int, 6>, 5> own = All(kDefaultAbilities);
  own[0] = kChampion;
  // Losing 2 a strike from 200000 leaves the total above 99999, so the sheet has to print a
  // six-digit number without cutting it.
  own[0][2] = 200000;  // more hit points than five digits
  GameState s = MatchState(folder, own, {kDefaultAbilities});
  RecordingMatchView view;
  RecordingBox box;
  FixedClock clock;
  MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
  ASSERT_EQ(out.winner, 0);
  EXPECT_EQ(out.own_beaten, 0);
  EXPECT_EQ(out.bouts, 5);
  EXPECT_EQ(out.own_bouts_won[0], 5);
  // combatant_ability[0] still holds the own side's last fighter after the match, with the hit
  // points that remain.
  EXPECT_EQ(out.hp_total, s.combatant_ability[0].hp + 4 * 40);
  EXPECT_GT(out.hp_total, 99999);
  std::string sheet = folder.Read("PT_NEWS.TXT");
  EXPECT_NE(sheet.find("勝利チームはドラゴン隊でした\r\n残りＨＰの合計＝"_sj +
                       torvo::FullWidthNumber(out.hp_total) + "\r\n"),
            std::string::npos);
  // A win closes with four lines, one of them empty, and two more lines follow them in the memo.
  // That is why the range runs from six before the end to two before it.
  const std::vector<std::string> closing(view.lines.end() - 6, view.lines.end() - 2);
  EXPECT_EQ(closing, (std::vector<std::string>{"見事にドラゴン隊は勝利をおさめました！"_sj, "",
                                               "ライバル隊の健闘を讃えつつ、"_sj,
                                               "ドラゴン隊は競技場を後にしました"_sj}));
  // The second value of a cross is 0 when the own warrior wins the bout and 1 when the opponent
  // does; the lost match below has 1 throughout.
  for (const auto& cross : view.crosses) EXPECT_EQ(cross[1], 0);
}

// Everything except the result favours the player: condition 1 accepts any win and the clock is
// far advanced. The lost match alone must therefore hold back both the restore and the trade.
TEST(MatchSeries, OpponentWinHasNoRestoreAndNoTrade) {
  TempFolder folder;
  GameState s = MatchState(folder, All(kWeakling), {kChampion});
  s.attach_condition = 1;
  torvo::SetField(s.attach_file_name, "PRIZE.TXT");
  RecordingMatchView view;
  RecordingBox box;
  FixedClock clock;
  clock.uptime_ms = 100000000;
  MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
  EXPECT_EQ(out.winner, 1);
  EXPECT_EQ(out.bouts, 5);
  // The winning side's total is counted the same way for the opponents: the last fighter's
  // remaining points plus four untouched champions at 1000.
  EXPECT_EQ(out.hp_total, s.combatant_ability[1].hp + 4 * 1000);
  EXPECT_FALSE(out.restored);
  EXPECT_FALSE(out.trade_offered);
  EXPECT_TRUE(box.shown.empty());
  // A defeat has only two closing lines, so the range starts four before the end instead of six.
  const std::vector<std::string> closing(view.lines.end() - 4, view.lines.end() - 2);
  EXPECT_EQ(closing, (std::vector<std::string>{"残念ながらこの試合を制したのはライバル隊でした"_sj,
                                               "ドラゴン隊には、さらなる成長が期待されます"_sj}));
  for (const auto& cross : view.crosses) EXPECT_EQ(cross[1], 1);
}

// Condition 1 holds in each won row, condition 2 with m at 0 and 2 but not 3, condition 3 with m
// at 0 but not at 2 or 3. The values 0, 4 and 255 restore nothing even after a win.
TEST(MatchSeries, RestoreAndTradeConditions) {
  const struct {
    int condition, m;
    bool won, restore;
  } rows[] = {{1, 0, true, true},   {1, 2, true, true},  {1, 3, true, true},  {1, 0, false, false},
              {2, 0, true, true},   {2, 2, true, true},  {2, 3, true, false}, {3, 0, true, true},
              {3, 2, true, false},  {3, 3, true, false}, {0, 0, true, false}, {4, 0, true, false},
              {255, 0, true, false}};
  for (const auto& r : rows)
    EXPECT_EQ(torvo::RestoreConditionMet(r.condition, r.won, r.m), r.restore)
        << r.condition << " " << r.m << " " << r.won;

  GameState s;
  // The trade needs 9297 seconds since the start. Starting at 100 puts the limit at 9397, so 9396
  // is refused and 9397 accepted. Even then it takes a win, with m at 2 accepted and 3 refused.
  s.start_seconds = 100;
  const struct {
    int m;
    bool won;
    std::int32_t uptime;
    bool trade;
  } trades[] = {{0, true, 9397, true},   {2, true, 9397, true},  {3, true, 9397, false},
                {0, false, 9397, false}, {0, true, 9396, false}, {2, true, 20000, true}};
  for (const auto& t : trades)
    EXPECT_EQ(torvo::TradeConditionMet(s, t.won, t.m, t.uptime), t.trade) << t.m << " " << t.uptime;
}

TEST(MatchSeries, QualifyingWinRestoresTheAttachmentAndOffersTheTrade) {
  // The sender attaches PRIZE.TXT to RIVAL.PFD under condition 3 and sends both files.
  TempFolder sender_folder, receiver;
  // The length is given because the text contains a zero byte; without it the string would end
  // after the 8 bytes of "treasure", and the test could not show that binary content survives.
  const std::string prize("treasure\0map", 12);
  sender_folder.Write("PRIZE.TXT", prize);
  {
    GameState sender = torvo_test::StateIn(sender_folder, 77);
    torvo::SetField(sender.own_party_name, "ライバル隊"_sj);
    torvo::SetField(sender.party_file_name, "RIVAL.PFD");
    torvo::SetField(sender.slots[0].name, "ライバ・０"_sj);
    RecordingBox box;
    ASSERT_EQ(torvo::CreateAttachment(sender, box, "PRIZE.TXT", 3), 0);
  }
  for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"})
    std::filesystem::copy(sender_folder.path() / name, receiver.path() / name);
  std::array<std::array<int, 6>, 5> own = All(kDefaultAbilities);
  own[0] = kChampion;
  // Built by hand instead of through MatchState, which would write its own RIVAL.PFD over the one
  // that carries the attachment.
  GameState s = torvo_test::StateIn(receiver, 5);
  for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(s, p, own[p]);
  s.arena_speed = 3;
  torvo::ReloadOpponents(s);
  // Loading the party file is what brings in the condition. If it were missing, the rest of the
  // test would fail for a less obvious reason, so it stops here.
  ASSERT_EQ(s.attach_condition, 3);
  EXPECT_EQ(s.opponents.entries[0].label, "ライバル隊《添付－超》"_sj);
  s.start_seconds = 10;
  RecordingMatchView view;
  RecordingBox box;
  // One answer is enough, for the trade question. PRIZE.TXT does not exist at the receiver, so
  // nothing asks about replacing it.
  box.answers = {true};
  FixedClock clock;
  // Exactly the first moment a trade is allowed: 9307 seconds on the clock less the start at 10
  // gives 9297.
  clock.uptime_ms = (10 + 9297) * 1000ull;
  MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
  ASSERT_EQ(out.own_beaten, 0);
  EXPECT_TRUE(out.restored);
  EXPECT_EQ(receiver.Read("PRIZE.TXT"), prize);
  EXPECT_EQ(view.refreshes, 1);
  // The order of the boxes is fixed: the restored file is announced first, then comes the trade
  // question, then its confirmation.
  ASSERT_EQ(box.shown.size(), 3u);
  EXPECT_EQ(box.shown[0].text,
            "勝利おめでとうございます！\n添付ファイル [PRIZE.TXT] が復元されました"_sj);
  EXPECT_EQ(box.shown[0].caption, "添付ファイルの復元"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kInformation);
  EXPECT_EQ(box.shown[1].caption, "トレードの要請"_sj);
  EXPECT_EQ(box.shown[2].caption, "トレード終了"_sj);
  EXPECT_TRUE(out.trade_offered);
  // Slots 0 to 4 fought as the own party, so the first traded warrior goes into slot 5.
  EXPECT_EQ(torvo::FieldText(s.slots[5].name), "ライバ・０"_sj);
}

// Step 0 is the stop choice. Bout b then owns the boxes 2b and 2b + 1, the start notice and the
// one that leads on, and the view counts no time slices because the player's clicks set the pace.
TEST(MatchSeries, StopChoiceShowsANoticeBeforeAndAfterEveryBout) {
  TempFolder folder;
  GameState s = MatchState(folder, All(kDefaultAbilities), {kDefaultAbilities});
  RecordingMatchView view;
  view.step = 0;
  RecordingBox box;
  FixedClock clock;
  MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
  ASSERT_EQ(box.shown.size(), 2u * out.bouts);
  for (int b = 0; b < out.bouts; ++b) {
    EXPECT_EQ(box.shown[2 * b].text, "試合を開始します"_sj);
    EXPECT_EQ(box.shown[2 * b + 1].text, "次へ進みます"_sj);
    EXPECT_EQ(box.shown[2 * b + 1].caption, "１試合終了"_sj);
    EXPECT_EQ(box.shown[2 * b + 1].icon, torvo::BoxIcon::kInformation);
  }
  EXPECT_EQ(view.slices, 0);
}

// A player's own file of the attachment's name is kept when the player says no: the message names
// the file the attachment went to.
TEST(MatchSeries, RestoreBesideThePlayersOwnFileNamesTheFileWritten) {
  TempFolder sender_folder, receiver;
  sender_folder.Write("PRIZE.TXT", "prize");
  {
    GameState sender = torvo_test::StateIn(sender_folder, 77);
    torvo::SetField(sender.party_file_name, "RIVAL.PFD");
    RecordingBox box;
    ASSERT_EQ(torvo::CreateAttachment(sender, box, "PRIZE.TXT", 1), 0);
  }
  for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"})
    std::filesystem::copy(sender_folder.path() / name, receiver.path() / name);
  // Differs from the attachment's name only in case and must still count as the same file. The
  // question shows the spelling found on disk.
  receiver.Write("prize.txt", "my own prize");
  std::array<std::array<int, 6>, 5> own = All(kDefaultAbilities);
  own[0] = kChampion;
  GameState s = torvo_test::StateIn(receiver, 5);
  for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(s, p, own[p]);
  s.arena_speed = 3;
  torvo::ReloadOpponents(s);
  RecordingMatchView view;
  RecordingBox box;
  // Answering no does not give up the restore. The attachment gets a name made from its own stem
  // and the party file's, PRIZE and RIVAL, with the extension kept.
  box.answers = {false};
  FixedClock clock;
  MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
  ASSERT_EQ(out.winner, 0);
  EXPECT_TRUE(out.restored);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, "「prize.txt」はもうあります。置き換えますか？"_sj);
  EXPECT_EQ(box.shown[1].text,
            "勝利おめでとうございます！\n添付ファイル [PRIZE_RIVAL.TXT] が復元されました"_sj);
  EXPECT_EQ(receiver.Read("prize.txt"), "my own prize");
  EXPECT_EQ(receiver.Read("PRIZE_RIVAL.TXT"), "prize");
}

// Failing to write the log is reported in one box and does not abort the match: the view is told
// that the match is over, and the certificate sheet is still written and valid.
TEST(MatchSeries, LogThatCannotBeWrittenStillEndsIdleWithASealedSheet) {
  // A folder of that name, or an old log the player made read-only (kept even for root).
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only log" : "folder");
    TempFolder folder;
    GameState s = MatchState(folder, All(kDefaultAbilities), {kDefaultAbilities});
    const auto log = folder.path() / "ALL_LOG.TXT";
    if (read_only) {
      folder.Write("ALL_LOG.TXT", "kept log");
      std::filesystem::permissions(log, std::filesystem::perms::owner_read);
    } else {
      std::filesystem::create_directory(log);
    }
    RecordingMatchView view;
    RecordingBox box;
    FixedClock clock;
    MatchOutcome out = torvo::RunMatch(s, view.Match(&box), clock);
    EXPECT_FALSE(out.log_written);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text,
              "試合の記録ファイル [ALL_LOG.TXT] が書けません\n書き込み禁止していませんか？"_sj);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
    EXPECT_EQ(view.running_calls.back(), false);
    EXPECT_TRUE(torvo::CheckCertificate(s, "PT_NEWS.TXT"));
    if (read_only) {
      // Neither the content nor the permission may change, so the file is not made writable or
      // replaced along the way.
      EXPECT_EQ(folder.Read("ALL_LOG.TXT"), "kept log");
      EXPECT_EQ(std::filesystem::status(log).permissions(), std::filesystem::perms::owner_read);
    }
  }
}

// Piece 10 plays at the start and 8 at the end, but only when a title is chosen and a theme was
// found. Which title is chosen makes no difference: 0 and 3 give the same pair.
TEST(MatchSeries, ThemeTuneAtTheStartAndArenaMusicAtTheEnd) {
  const struct {
    int bgm, theme;
    std::vector<int> music;
  } rows[] = {{0, 1, {10, 8}}, {3, 1, {10, 8}}, {-1, 1, {}}, {0, 0, {}}};
  for (const auto& r : rows) {
    TempFolder folder;
    GameState s = MatchState(folder, All(kDefaultAbilities), {kDefaultAbilities});
    // Both are set after MatchState, which turns the music off and reloads the opponents.
    s.bgm_index = r.bgm;
    s.party_theme_found = r.theme;
    RecordingMatchView view;
    RecordingBox box;
    FixedClock clock;
    torvo::RunMatch(s, view.Match(&box), clock);
    EXPECT_EQ(view.music, r.music);
  }
}

TEST(MatchSeries, SimulationPlaysTheSameMatch) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    TempFolder folder;
    GameState a = MatchState(folder, All(kDefaultAbilities), {{45, 29, 39, 29, 29, 29}}, seed);
    // Copied before either match runs, so both start from the same parties and random state. A
    // copy taken after RunMatch would continue with used-up seeds.
    GameState b = a;
    RecordingMatchView view;
    RecordingBox box;
    FixedClock clock;
    MatchOutcome played = torvo::RunMatch(a, view.Match(&box), clock);
    MatchOutcome simulated = torvo::SimulateMatch(b);
    EXPECT_EQ(simulated.winner, played.winner);
    EXPECT_EQ(simulated.bouts, played.bouts);
    EXPECT_EQ(simulated.hp_total, played.hp_total);
    EXPECT_EQ(simulated.own_bouts_won, played.own_bouts_won);
  }
}

TEST(MatchSeries, SameSeedSameCommentary) {
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    // A new folder for each run, so the log and sheet of the first cannot influence the second;
    // the seed is all they share.
    TempFolder folder;
    GameState s = MatchState(folder, All(kDefaultAbilities), {{45, 29, 39, 29, 29, 29}}, 11);
    RecordingMatchView view;
    RecordingBox box;
    FixedClock clock;
    torvo::RunMatch(s, view.Match(&box), clock);
    if (run == 0)
      first = view.lines;
    else
      EXPECT_EQ(view.lines, first);
  }
}

}  // namespace
