/*
 * Compares the proof in a match's evidence with the book and reports a mismatch as a fault.
 * JudgeFairness picks the side by what the book knows, looking for a challenge it issued before a
 * pledge it made, and both sides share CheckMatch. Judging changes nothing; TakeFairResult then
 * uses the verdict to close the challenge, in memory only, so the caller has to save the book.
 */
#include "fair/fair_verdict.h"

#include "fair/fair_match.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// A record may keep fewer seeds than were drawn, so they must be the first ones of the 64: 20
// recorded seeds are compared with the first 20 draws. The size check keeps std::equal from
// reading past the end of draws.seeds.
bool SeedsAreTheProofs(const FairEvidence& e) {
  const FairDraws draws = DrawsOf(e.proof);
  if (e.add_word != draws.add_word || e.mix_word != draws.mix_word ||
      e.seeds.size() > draws.seeds.size())
    return false;
  return std::equal(e.seeds.begin(), e.seeds.end(), draws.seeds.begin());
}

// What both sides check alike once the pledge is known: the files, the five, the seeds.
FairFault CheckMatch(const FairEvidence& e, const Digest& kept_pledge,
                     const Digest& kept_pledger_hash) {
  // The first failing test names the fault, so the order matters. The kept values come from the
  // book; the pledger's hash is settled first because the pledge is recomputed from it.
  const FairProof& p = e.proof;
  if (p.pledger_hash != kept_pledger_hash || HashOf(p.pledger_file) != p.pledger_hash)
    return FairFault::kPledgerFile;
  if (PledgeOf(p.secret, p.pledger_hash) != kept_pledge) return FairFault::kNotOpened;
  if (e.opponent_file_hash != p.challenger_hash) return FairFault::kChallengerFile;
  if (!e.own_five_pledged) return FairFault::kOwnFive;
  if (!SeedsAreTheProofs(e)) return FairFault::kSeeds;
  return FairFault::kFair;
}

}  // namespace

FairVerdict JudgeFairness(const std::optional<FairEvidence>& evidence, const FairBook& book,
                          bool replays) {
  FairVerdict v;
  if (!evidence) return v;
  const FairEvidence& e = *evidence;
  const FairProof& p = e.proof;
  if (const IssuedChallenge* issued = FindIssuedChallenge(book, p.challenge)) {
    v.side = FairSide::kChallenger;
    // DrawsOf makes the seeds from p.pledge, so it has to equal the pledge in the book before the
    // seed check means anything.
    if (issued->challenge.pledge != p.pledge) {
      v.fault = FairFault::kOtherPledge;
      return v;
    }
    v.fault = CheckMatch(e, issued->challenge.pledge, issued->answers.party_hash);
    // CheckMatch ties the opponent's file to the hash in the proof; this ties that hash to the
    // challenge as issued.
    if (v.fault == FairFault::kFair && p.challenger_hash != issued->challenge.party_hash)
      v.fault = FairFault::kChallengerFile;
    if (v.fault == FairFault::kFair && issued->status == ChallengeStatus::kWithdrawn)
      v.fault = FairFault::kWithdrawn;
    // The same record judged again matches answered_by and stays fair; a different digest is the
    // fault.
    if (v.fault == FairFault::kFair && issued->status == ChallengeStatus::kAnswered &&
        issued->answered_by != e.record_digest)
      v.fault = FairFault::kAnsweredBefore;
  } else if (const OwnPledge* own = FindOwnPledge(book, p.pledge)) {
    v.side = FairSide::kPledger;
    // This works after the book has cleared its secret, since the secret tested is the one in the
    // proof.
    v.fault = CheckMatch(e, own->pledge.commitment, own->pledge.party_hash);
  } else {
    v.fault = FairFault::kNotOurs;
    return v;
  }
  if (v.fault == FairFault::kFair && !replays) v.fault = FairFault::kDoesNotReplay;
  return v;
}

std::string FairVerdictText(const FairVerdict& v) {
  const std::string no = "公正な対戦ではありません："_sj;
  switch (v.fault) {
    case FairFault::kFair:
      return "公正な対戦"_sj;
    case FairFault::kNoProof:
      return no + "種の証明がありません（挑戦状なしの対戦です）"_sj;
    // Leaves out the "not fair" prefix, because this case leaves the question open.
    case FairFault::kNotOurs:
      return "公正さは確かめられません：挑戦状も誓約もこのゲームフォルダのものではありません"_sj;
    case FairFault::kOtherPledge:
      return no + "この挑戦状は別の誓約に出したものです"_sj;
    case FairFault::kNotOpened:
      return no + "明かされた秘密が誓約に合いません"_sj;
    case FairFault::kPledgerFile:
      return no + "誓約したパーティファイルと違うファイルが示されています"_sj;
    case FairFault::kChallengerFile:
      return no + "挑戦状と一緒に送ったパーティファイルと違う相手と戦っています"_sj;
    case FairFault::kOwnFive:
      return no + "戦ったパーティが誓約したパーティと違います"_sj;
    case FairFault::kSeeds:
      return no + "記録の種が誓約と挑戦状から作られる種と違います"_sj;
    case FairFault::kWithdrawn:
      return no + "この挑戦状は新しい挑戦状に置き換えてあります"_sj;
    case FairFault::kAnsweredBefore:
      return no + "この挑戦状にはもう別の結果が届いています"_sj;
    case FairFault::kDoesNotReplay:
      return no + "記録を再生しても記録の試合になりません"_sj;
  }
  return {};
}

const char* FairFaultCode(FairFault fault) {
  switch (fault) {
    case FairFault::kFair:
      return "fair";
    case FairFault::kNoProof:
      return "no-proof";
    case FairFault::kNotOurs:
      return "not-ours";
    case FairFault::kOtherPledge:
      return "other-pledge";
    case FairFault::kNotOpened:
      return "secret-does-not-open-pledge";
    case FairFault::kPledgerFile:
      return "pledger-file";
    case FairFault::kChallengerFile:
      return "challenger-file";
    case FairFault::kOwnFive:
      return "not-the-pledged-party";
    case FairFault::kSeeds:
      return "seeds";
    case FairFault::kWithdrawn:
      return "challenge-withdrawn";
    case FairFault::kAnsweredBefore:
      return "answered-before";
    case FairFault::kDoesNotReplay:
      return "does-not-replay";
  }
  return "";
}

bool TakeFairResult(FairBook& book, const FairEvidence& evidence, const FairVerdict& verdict) {
  if (!verdict.fair() || verdict.side != FairSide::kChallenger) return false;
  IssuedChallenge* issued = nullptr;
  for (IssuedChallenge& c : book.issued)
    if (c.challenge.value == evidence.proof.challenge) issued = &c;
  // A record that already answered the challenge still gets a fair verdict, so this test keeps it
  // from being taken in twice.
  if (!issued || issued->status != ChallengeStatus::kOpen) return false;
  issued->status = ChallengeStatus::kAnswered;
  issued->answered_by = evidence.record_digest;
  for (HeldPledge& h : book.held)
    if (h.pledge.commitment == evidence.proof.pledge) h.answered = true;
  // Held as the opponent's latest, this is the pledge WriteHeldChallenges can answer next.
  if (evidence.proof.next) HoldPledge(book, *evidence.proof.next);
  return true;
}

}  // namespace torvo
