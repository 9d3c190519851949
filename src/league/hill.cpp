/*
 * Packs a hill into bytes and back, and plays a newcomer against it. ReadHill passes the file
 * through DecodeHill, ChallengeHill works on a copy of a hill and replaces the caller's only at
 * the end, and WriteHill stores what EncodeHill makes of it. Teams, ages and results run in
 * parallel: index t is one team in the first two and both a row and a column of the third, so
 * whatever adds or removes a team must change all three together.
 */
#include "league/hill.h"

#include <unistd.h>

#include <algorithm>

#include "files/checked_bytes.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "league/league_export.h"
#include "state/sjis.h"

namespace torvo {

namespace {

constexpr char kHillMagic[8] = {'T', 'O', 'R', 'V', 'O', 'H', 'I', 'L'};
constexpr std::uint16_t kHillVersion = 1;
constexpr std::uint32_t kHillMaxMatches = 100000;

using HillOut = LittleEndianWriter;

// Reads the fields of a hill file; at_end says whether every byte was read.
class HillIn : public CheckedReader {
 public:
  using CheckedReader::CheckedReader;
  bool at_end() const { return left() == 0; }
};

// Removes team t with its row and column of results.
void RemoveTeam(Hill& hill, std::size_t t) {
  hill.teams.erase(hill.teams.begin() + static_cast<std::ptrdiff_t>(t));
  hill.ages.erase(hill.ages.begin() + static_cast<std::ptrdiff_t>(t));
  hill.results.erase(hill.results.begin() + static_cast<std::ptrdiff_t>(t));
  // The team's row is gone by now, so this takes one cell from each remaining row and leaves the
  // matrix square.
  for (auto& row : hill.results) row.erase(row.begin() + static_cast<std::ptrdiff_t>(t));
}

}  // namespace

// Writes the fields in the very order DecodeHill reads them; a change to one needs the same change
// in the other and a new kHillVersion. The matrix carries no size of its own, as the team count
// before it gives both dimensions.
std::string EncodeHill(const Hill& hill) {
  HillOut out;
  out.Raw(std::string_view(kHillMagic, sizeof kHillMagic));
  out.U16(kHillVersion);
  out.U16(static_cast<unsigned>(hill.size_limit));
  out.U32(static_cast<std::uint32_t>(hill.matches_per_pair));
  out.U32(hill.challenges);
  out.U16(static_cast<unsigned>(hill.teams.size()));
  for (std::size_t t = 0; t < hill.teams.size(); ++t) {
    const LeagueTeam& team = hill.teams[t];
    out.U8(team.own ? 1 : 0);
    out.U8(static_cast<unsigned>(team.file_name.size()));
    out.Raw(team.file_name);
    out.U16(static_cast<unsigned>(team.party->bytes.size()));
    out.Raw(team.party->bytes);
    out.U32(hill.ages[t]);
  }
  for (std::size_t a = 0; a < hill.teams.size(); ++a)
    for (std::size_t b = 0; b < hill.teams.size(); ++b) {
      const PairResult& r = hill.results[a][b];
      out.U32(static_cast<std::uint32_t>(r.matches));
      out.U32(static_cast<std::uint32_t>(r.wins));
      out.U32(static_cast<std::uint32_t>(r.bouts));
    }
  out.Seal();
  return std::move(out.bytes());
}

std::optional<Hill> DecodeHill(std::string_view bytes) {
  // 22 bytes of fixed fields and 4 of checksum make 26, the size of a hill without teams. The
  // check also keeps the size minus 4 below from wrapping on a very short input.
  if (bytes.size() < 26) return std::nullopt;
  if (!EndsWithItsCrc(bytes)) return std::nullopt;
  HillIn in(bytes.substr(0, bytes.size() - 4));
  if (in.Raw(sizeof kHillMagic) != std::string_view(kHillMagic, sizeof kHillMagic) ||
      in.U16() != kHillVersion)
    return std::nullopt;
  Hill hill;
  hill.size_limit = static_cast<int>(in.U16());
  const std::uint32_t matches = in.U32();
  hill.challenges = in.U32();
  const unsigned count = in.U16();
  // The count is bounded before it sizes the result matrix, so that holds at most 50 x 50 entries
  // whatever the file claims.
  if (hill.size_limit < 1 || hill.size_limit > kHillMaxSize || matches < 1 ||
      matches > kHillMaxMatches || count > static_cast<unsigned>(hill.size_limit))
    return std::nullopt;
  hill.matches_per_pair = static_cast<int>(matches);
  for (unsigned t = 0; t < count; ++t) {
    const unsigned own = in.U8();
    const std::string name(in.Raw(in.U8()));
    const std::string party(in.Raw(in.U16()));
    const std::uint32_t age = in.U32();
    LeagueTeam team;
    // A team other than the own one needs a name, since SameTeam tells such teams apart by it
    // alone. A slash is refused, so the name can't lead into another folder.
    if (!in.ok() || own > 1 || party.size() > kMaxPartyFileBytes || !IsValidSjis(name) ||
        name.find('/') != std::string::npos || (own == 0 && name.empty()) ||
        !TeamFromPartyFile(name, party, team))
      return std::nullopt;
    team.own = own == 1;
    if (team.own) team.file_name.clear();
    hill.teams.push_back(std::move(team));
    hill.ages.push_back(age);
  }
  hill.results.assign(count, std::vector<PairResult>(count));
  for (unsigned a = 0; a < count; ++a)
    for (unsigned b = 0; b < count; ++b) {
      PairResult& r = hill.results[a][b];
      r.matches = in.U32();
      r.wins = in.U32();
      r.bouts = in.U32();
      // With 100 matches a pair, a cell may hold at most 100 matches, as many wins and 900 bouts.
      if (r.wins > r.matches || r.matches > matches || (a == b && r.matches != 0) ||
          r.bouts > 9 * r.matches)
        return std::nullopt;
    }
  // The loop above doesn't ask in.ok(), so a file that ends among the results is caught here, as
  // are bytes left over.
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return hill;
}

HillRead ReadHill(const std::string& game_dir, Hill& hill) {
  const GameFolders folders{game_dir, std::string()};
  // The largest hill: 50 teams with the longest names and party files, 50 x 50 results.
  constexpr std::size_t kMaxHillBytes = 26 +
                                        kHillMaxSize * (1 + 1 + 255 + 2 + kMaxPartyFileBytes + 4) +
                                        kHillMaxSize * kHillMaxSize * 12;
  std::optional<std::string> bytes = ReadGameFile(folders, kHillFileName, kMaxHillBytes + 1);
  // Without bytes the hill is emptied, and the file's presence decides between damaged and
  // missing. Bytes that fail to decode leave the caller's hill as it was, so on kDamaged its
  // contents say nothing about the file.
  if (!bytes) {
    hill = Hill{};
    std::optional<std::string> path = GamePath(game_dir, kHillFileName);
    return path && ::access(path->c_str(), F_OK) == 0 ? HillRead::kDamaged : HillRead::kMissing;
  }
  std::optional<Hill> read = DecodeHill(*bytes);
  if (!read) return HillRead::kDamaged;
  hill = std::move(*read);
  return HillRead::kRead;
}

bool WriteHill(const std::string& game_dir, const Hill& hill) {
  return WriteGameFile(game_dir, kHillFileName, EncodeHill(hill));
}

LeagueTable HillTable(const Hill& hill) {
  LeagueTable table;
  table.teams = hill.teams;
  table.matches_per_pair = hill.matches_per_pair;
  table.pairs = hill.results;
  FitStandings(table);
  return table;
}

std::int64_t ChallengeMatches(const Hill& hill, const LeagueTeam& challenger) {
  std::int64_t opponents = 0;
  for (const LeagueTeam& team : hill.teams) opponents += !SameTeam(team, challenger);
  // With 10 other teams and 100 matches a pair this gives 2 x 10 x 100 = 2,000, the same count as
  // the pairs ChallengeHill lists.
  return 2 * opponents * hill.matches_per_pair;
}

int UnchangedOnHill(const Hill& hill, const LeagueTeam& challenger) {
  for (std::size_t t = 0; t < hill.teams.size(); ++t)
    if (SameTeam(hill.teams[t], challenger) && PlaysAlike(*hill.teams[t].party, *challenger.party))
      return static_cast<int>(t);
  return -1;
}

ChallengeOutcome ChallengeHill(Hill& hill, LeagueTeam newcomer, int threads,
                               std::uint32_t base_seed, RunControl* control) {
  ChallengeOutcome outcome;
  // Everything happens on this copy, so a cancelled run leaves hill untouched.
  Hill next = hill;
  // Runs from the last team down, because RemoveTeam shifts only the places after t, which have
  // been looked at already.
  for (std::size_t t = next.teams.size(); t-- > 0;)
    if (SameTeam(next.teams[t], newcomer)) RemoveTeam(next, t);

  const std::size_t c = next.teams.size();  // the newcomer's place
  next.teams.push_back(std::move(newcomer));
  next.ages.push_back(0);
  // Each of the c old rows gains a cell for the newcomer's column; then its own row of c + 1 cells
  // follows, which keeps the matrix square.
  for (auto& row : next.results) row.emplace_back();
  next.results.emplace_back(c + 1);
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t m = 0; m < c; ++m) {
    pairs.push_back({c, m});
    pairs.push_back({m, c});
  }
  if (!PlayPairs(next.teams, pairs, next.matches_per_pair, threads, base_seed, control,
                 next.results)) {
    outcome.cancelled = true;
    return outcome;
  }
  outcome.table = HillTable(next);

  // Starting from the newcomer makes it lose ties: an old team replaces it only with a strictly
  // lower score.
  std::size_t lowest = c;
  if (next.teams.size() > static_cast<std::size_t>(next.size_limit)) {
    std::vector<double> score(next.teams.size(), 0.0);
    // The standings are sorted by fitted strength, so scores are put back by team index. The team
    // pushed off, chosen by win rate, need not be the table's last row.
    for (const TeamStanding& st : outcome.table.standings)
      score[static_cast<std::size_t>(st.team)] = st.win_rate();
    // The lowest score goes; on a tie the newcomer first, then the youngest, then the later.
    for (std::size_t t = 0; t < c; ++t) {
      // Say two old teams score 0.40 at ages 3 and 1 and the newcomer 0.50. The first becomes
      // lowest, then the second replaces it, as 1 <= 3, and is pushed off.
      const bool lower = score[t] < score[lowest] || (score[t] == score[lowest] && lowest != c &&
                                                      next.ages[t] <= next.ages[lowest]);
      if (lower) lowest = t;
    }
    outcome.pushed_off = LeagueTeamLabel(next.teams[lowest]);
    outcome.entered = lowest != c;
    RemoveTeam(next, lowest);
  } else {
    outcome.entered = true;
  }
  // An entered newcomer is still last, even after a removal before it, and keeps age 0. When it
  // didn't enter it is already gone, so every team left ages.
  for (std::size_t t = 0; t < next.teams.size(); ++t)
    if (!(outcome.entered && t == next.teams.size() - 1)) ++next.ages[t];
  ++next.challenges;
  hill = std::move(next);
  return outcome;
}

}  // namespace torvo
