/*
 * Turns the own party file and the fair book into the text files a player sends with a party. Each
 * writer checks the stored party file against the party in the game state, reads the book, changes
 * it in memory and hands it with the texts to one shared step, which saves the book before the
 * files. A refusal before that step leaves the disk as it was. The lookup for sending writes
 * nothing and names a file only after comparing its contents with the book.
 */
#include "fair/fair_files.h"

#include "fair/fair_book.h"
#include "files/file_names.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/party_file_standing.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// Expects bare LF line ends: a text that already had CR LF would come out with CR CR LF.
std::string CrLfText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Cuts at the last dot, so "A.B.PFD" gives "A.B"; a name without a dot is its own stem.
std::string_view StemOf(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
}

// The own party file's bytes when it holds the own party as it stands, or why not.
struct OwnFile {
  // Callers take empty bytes as the sign of a refusal, so a path that leaves bytes empty must set
  // refusal.
  std::string bytes, refusal;
};
OwnFile ReadOwnPartyFile(const GameState& state) {
  OwnFile own;
  const std::string name(FieldText(state.party_file_name));
  const std::optional<std::string> path =
      name.empty() ? std::nullopt : GamePath(state.program_dir, name);
  std::optional<FileBytes> read;
  // Asks for one byte above the limit so that an overlong file fails the size check below instead
  // of passing as one cut to the limit.
  if (path) read = ReadRegularFile(*path, kMaxPartyFileBytes + 1);
  std::optional<Party> party;
  if (read && read->bytes.size() <= kMaxPartyFileBytes) party = DecodeParty(read->bytes);
  if (!party) {
    own.refusal =
        "パーティファイルがまだないか、読めません\n先に「決定」でパーティを登録してください"_sj;
  } else if (!PartyAsSent(*party, FieldText(state.own_party_name), LineupFive(state))) {
    own.refusal = "パーティファイルが今のパーティと違います\n「決定」で作り直してください"_sj;
  } else {
    own.bytes = std::move(read->bytes);
  }
  return own;
}

FairWriting Refused(std::string why) {
  FairWriting w;
  w.refusal = std::move(why);
  return w;
}

// Writes the book, then the files; the names of those written.
// Each file: its name, its text and, for a challenge, its opponent.
struct FairFileText {
  std::string name, text, opponent;
};

// A file that fails does not stop the others: ok turns false and refusal names the last failure,
// while the name lists still hold what was written. The book is already saved by then and is not
// rolled back.
FairWriting WriteBookAndFiles(const GameState& state, const FairBook& book,
                              const std::vector<FairFileText>& files, bool first_is_pledge) {
  if (!WriteFairBook(state.program_dir, book))
    return Refused("公正な対戦の控え [FAIR.DAT] が書けません\n書き込み禁止していませんか？"_sj);
  FairWriting w;
  w.ok = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [name, text, opponent] = files[i];
    if (!IsPlainFileName(name) || IsGameOwnedName(name) ||
        !WriteGameFile(state.program_dir, name, CrLfText(text))) {
      w.ok = false;
      w.refusal = "["_sj + name + "] が書けません\n書き込み禁止していませんか？"_sj;
      continue;
    }
    if (i == 0 && first_is_pledge)
      w.pledge_file = name;
    else {
      w.challenge_files.push_back(name);
      w.challenged.push_back(opponent);
    }
  }
  return w;
}

}  // namespace

std::string PledgeFileName(std::string_view party_file_name) {
  return std::string(StemOf(party_file_name)) + kPledgeExtension;
}

// The eight digits are the first four bytes of the commitment, as in "TEAM_12345678.CHL" for
// TEAM.PFD. A second challenge to the same pledge gets the same name as the one it withdraws.
std::string ChallengeFileName(std::string_view party_file_name, const Pledge& pledge) {
  return std::string(StemOf(party_file_name)) + "_" + HexOf(pledge.commitment).substr(0, 8) +
         kChallengeExtension;
}

FairWriting WritePledgeFile(const GameState& state) {
  const OwnFile own = ReadOwnPartyFile(state);
  if (own.bytes.empty()) return Refused(own.refusal);
  FairBook book;
  // A missing book is accepted and starts empty; a damaged one stops here, before the write below
  // could replace it with a book that has lost its entries.
  if (ReadFairBook(state.program_dir, book) == BookRead::kDamaged)
    return Refused(DamagedBookText());
  const Pledge pledge = AddOwnPledge(book, own.bytes, FieldText(state.own_party_name));
  return WriteBookAndFiles(
      state, book, {{PledgeFileName(FieldText(state.party_file_name)), PledgeBlock(pledge), ""}},
      true);
}

FairWriting WriteChallengeFile(const GameState& state, const Pledge& pledge) {
  const OwnFile own = ReadOwnPartyFile(state);
  if (own.bytes.empty()) return Refused(own.refusal);
  FairBook book;
  if (ReadFairBook(state.program_dir, book) == BookRead::kDamaged)
    return Refused(DamagedBookText());
  if (FindOwnPledge(book, pledge.commitment)) return Refused("自分の誓約には挑戦できません"_sj);
  // Only an answered challenge refuses a new one. An open one does not, as IssueChallenge
  // withdraws it.
  for (const IssuedChallenge& c : book.issued)
    if (c.challenge.pledge == pledge.commitment && c.status == ChallengeStatus::kAnswered)
      return Refused("この誓約にはもう結果が届いています\n相手の次の誓約に挑戦してください"_sj);
  const Challenge challenge =
      IssueChallenge(book, pledge, own.bytes, FieldText(state.own_party_name));
  return WriteBookAndFiles(state, book,
                           {{ChallengeFileName(FieldText(state.party_file_name), pledge),
                             ChallengeBlock(challenge), pledge.party_name}},
                           false);
}

namespace {

FairWriting WriteOwnFairFiles(const GameState& state, bool with_pledge) {
  const OwnFile own = ReadOwnPartyFile(state);
  if (own.bytes.empty()) return Refused(own.refusal);
  FairBook book;
  if (ReadFairBook(state.program_dir, book) == BookRead::kDamaged)
    return Refused(DamagedBookText());
  const std::string_view file_name = FieldText(state.party_file_name);
  const std::string_view own_name = FieldText(state.own_party_name);
  std::vector<FairFileText> files;
  // The pledge has to be entry 0, because WriteBookAndFiles knows it by its place.
  if (with_pledge)
    files.push_back(
        {PledgeFileName(file_name), PledgeBlock(AddOwnPledge(book, own.bytes, own_name)), ""});
  // Loops over a copy, since IssueChallenge also holds the pledge it answers and so may change
  // book.held during the loop.
  const std::vector<HeldPledge> held = book.held;
  for (const HeldPledge& h : held)
    if (!h.answered)
      files.push_back({ChallengeFileName(file_name, h.pledge),
                       ChallengeBlock(IssueChallenge(book, h.pledge, own.bytes, own_name)),
                       h.pledge.party_name});
  if (files.empty()) return Refused("挑戦できる誓約を持っていません"_sj);
  return WriteBookAndFiles(state, book, files, with_pledge);
}

}  // namespace

FairWriting WriteFairFiles(const GameState& state) { return WriteOwnFairFiles(state, true); }

FairWriting WriteHeldChallenges(const GameState& state) { return WriteOwnFairFiles(state, false); }

std::vector<FairFileToSend> FairFilesOfPartyFile(const GameState& state) {
  std::vector<FairFileToSend> names;
  const std::string_view file_name = FieldText(state.party_file_name);
  const std::optional<std::string> path =
      file_name.empty() ? std::nullopt : GamePath(state.program_dir, file_name);
  const std::optional<FileBytes> party =
      path ? ReadRegularFile(*path, kMaxPartyFileBytes + 1) : std::nullopt;
  FairBook book;
  if (!party || ReadFairBook(state.program_dir, book) != BookRead::kRead) return names;
  const Digest hash = HashOf(party->bytes);
  // A file is named only when it holds what the book says it holds.
  auto holds = [&](const std::string& name, auto read) {
    const std::optional<std::string> p = GamePath(state.program_dir, name);
    const std::optional<FileBytes> bytes =
        p ? ReadRegularFile(*p, kMaxFairFileBytes) : std::nullopt;
    return bytes && read(bytes->bytes);
  };
  // A pledge file left from an earlier party file fails on the hash, and one whose match has been
  // played fails on answered.
  const std::string pledge_name = PledgeFileName(file_name);
  if (holds(pledge_name, [&](const std::string& text) {
        const PledgeReading r = ReadPledgeBlock(text);
        const OwnPledge* own = r.pledge ? FindOwnPledge(book, r.pledge->commitment) : nullptr;
        return own && !own->answered && own->pledge.party_hash == hash;
      }))
    names.push_back({pledge_name, ""});
  for (const IssuedChallenge& c : book.issued) {
    if (c.status != ChallengeStatus::kOpen || c.challenge.party_hash != hash) continue;
    // A reissued challenge keeps its file name, so the whole challenge is compared and an older
    // file under that name is left out. A text that does not parse gives an empty optional, which
    // equals no challenge.
    const std::string name = ChallengeFileName(file_name, c.answers);
    if (holds(name, [&](const std::string& text) {
          return ReadChallengeBlock(text).challenge == c.challenge;
        }))
      names.push_back({name, c.answers.party_name});
  }
  return names;
}

}  // namespace torvo
