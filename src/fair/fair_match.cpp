/*
 * Finds a challenge that fits the opponent's loaded party file and, when the match starts, trades
 * the pledged secret for a proof. LookForFairMatch only reads; its offer goes to TakeFairMatch,
 * which reads the book again because it may have changed in between. The proof then feeds DrawsOf,
 * which depends on nothing else, so the same proof gives the same draws to whoever checks the
 * match later.
 */
#include "fair/fair_match.h"

#include "fair/fair_book.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/party_file_standing.h"
#include "state/sjis_literal.h"

namespace torvo {

FairDraws DrawsOf(const FairProof& proof) {
  const Digest key = MatchKeyOf(proof.pledge, proof.secret, proof.challenge, proof.challenger_hash,
                                proof.pledger_hash);
  const std::vector<std::int32_t> stream = SeedStream(key, 2 + kFairSeedValues);
  FairDraws draws;
  // The cast comes first so that the product wraps modulo 2^32 instead of overflowing a signed
  // type: 3 gives 196605, and -1 gives 4294901761.
  draws.add_word = static_cast<std::uint32_t>(stream[0]) * 65535u;
  draws.mix_word = static_cast<std::uint32_t>(stream[1]) * 65535u;
  draws.seeds.assign(stream.begin() + 2, stream.end());
  return draws;
}

namespace {

std::optional<Party> PartyOfFile(std::string_view bytes) { return DecodeParty(bytes); }

}  // namespace

FairMatchOffer LookForFairMatch(const GameState& state) {
  FairMatchOffer found;
  if (!state.opponent || state.opponent->bytes.empty()) return found;
  const Digest opponent_hash = HashOf(state.opponent->bytes);
  FairBook book;
  // A missing book reads as empty, so a matching challenge then ends as kNotOwnPledge.
  const BookRead read = ReadFairBook(state.program_dir, book);
  // The best of the challenges for this party file: one that can be played fairly, else the
  // reason another cannot.
  for (const std::string& name : ListGameFiles(state.program_dir, kChallengeExtension)) {
    const std::optional<std::string> path = GamePath(state.program_dir, name);
    if (!path) continue;
    const std::optional<FileBytes> bytes = ReadRegularFile(*path, kMaxFairFileBytes);
    if (!bytes) continue;
    const ChallengeReading reading = ReadChallengeBlock(bytes->bytes);
    if (!reading.challenge || reading.challenge->party_hash != opponent_hash) continue;
    FairMatchOffer offer;
    offer.challenge = *reading.challenge;
    offer.challenge_file = name;
    if (read == BookRead::kDamaged) {
      offer.offer = FairOffer::kBookDamaged;
    } else if (const OwnPledge* own = FindOwnPledge(book, offer.challenge.pledge); !own) {
      offer.offer = FairOffer::kNotOwnPledge;
    } else if (own->answered) {
      offer.offer = FairOffer::kAnsweredBefore;
    } else {
      // The pledged file kept in the book is compared with the party in the state, not with the
      // party file on disk.
      const std::optional<Party> pledged = PartyOfFile(own->party_file);
      offer.offer = pledged && PlaysAlike(*pledged, OwnParty(state)) ? FairOffer::kFair
                                                                     : FairOffer::kOtherParty;
    }
    // The first match is kept until a fair one replaces it, except that kNotOwnPledge gives way to
    // any other reason. With kNotOwnPledge, kAnsweredBefore and kOtherParty found in that order,
    // kAnsweredBefore stays.
    if (found.offer == FairOffer::kNone || offer.offer == FairOffer::kFair ||
        (found.offer == FairOffer::kNotOwnPledge && offer.offer != FairOffer::kNotOwnPledge))
      found = offer;
    if (found.offer == FairOffer::kFair) break;
  }
  return found;
}

std::string FairOfferText(const FairMatchOffer& offer) {
  switch (offer.offer) {
    case FairOffer::kNone:
      return {};
    case FairOffer::kFair:
      return "公正な対戦：相手の挑戦状がこちらの誓約に答えています。種はどちらにも選べません"_sj;
    case FairOffer::kNotOwnPledge:
      return "挑戦状はありますが、このゲームフォルダの誓約へのものではありません。ふつうの対戦になります"_sj;
    case FairOffer::kAnsweredBefore:
      return "挑戦状の誓約にはもう結果を出しました。ふつうの対戦になります"_sj;
    case FairOffer::kOtherParty:
      return "誓約したときのパーティと今のパーティが違うので、ふつうの対戦になります"_sj;
    case FairOffer::kBookDamaged:
      return "公正な対戦の控え [FAIR.DAT] が壊れているので、ふつうの対戦になります"_sj;
  }
  return {};
}

FairStart TakeFairMatch(const GameState& state, const FairMatchOffer& offer) {
  FairStart start;
  if (offer.offer != FairOffer::kFair) {
    start.refusal = FairOfferText(offer);
    return start;
  }
  FairBook book;
  if (ReadFairBook(state.program_dir, book) == BookRead::kDamaged) {
    start.refusal = DamagedBookText();
    return start;
  }
  OwnPledge* own = FindOwnPledge(book, offer.challenge.pledge);
  if (!own || own->answered) {
    start.refusal = "挑戦状の誓約にはもう結果を出しました。ふつうの対戦になります"_sj;
    return start;
  }
  // Everything needed from own is copied before it is cleared. The pointer must not be used after
  // AddOwnPledge below, which changes book.own and can move or drop its entries.
  FairProof proof;
  proof.pledge = own->pledge.commitment;
  proof.challenge = offer.challenge.value;
  proof.secret = own->secret;
  proof.challenger_hash = offer.challenge.party_hash;
  proof.pledger_hash = own->pledge.party_hash;
  proof.pledger_file = own->party_file;
  own->answered = true;
  own->secret = Digest{};
  own->party_file.clear();
  // The next pledge rides on the result: of the own party file as it lies now.
  const std::string file_name(FieldText(state.party_file_name));
  // A failure in this chain only leaves proof.next empty; the match can still be played as fair.
  // The name pledged is the one inside the file.
  if (const std::optional<std::string> path = GamePath(state.program_dir, file_name))
    if (const std::optional<FileBytes> bytes = ReadRegularFile(*path, kMaxPartyFileBytes + 1))
      if (bytes->bytes.size() <= kMaxPartyFileBytes)
        if (const std::optional<Party> party = DecodeParty(bytes->bytes))
          proof.next = AddOwnPledge(book, bytes->bytes, FieldText(party->name));
  // Until this write only the local copy has changed, so on failure the stored book still has the
  // pledge unanswered with its secret, and no proof is handed out.
  if (!WriteFairBook(state.program_dir, book)) {
    start.refusal =
        "公正な対戦の控え [FAIR.DAT] が書けないので、ふつうの対戦になります\n"
        "書き込み禁止していませんか？"_sj;
    return start;
  }
  start.proof = std::move(proof);
  return start;
}

}  // namespace torvo
