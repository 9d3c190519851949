// Whether a match's seeds are proven fair, judged against the game folder's own book, never
// against copies inside the record or the mail: the challenger checks that the secret opens the
// pledge it kept, that the challenge is one it issued for that pledge and not answered by another
// result, that both party files are the ones named, that the seeds are the ones the two make, and
// that the match replays to its sheet. The player who ran the match checks its own pledge the
// same way; a match of two other players cannot be judged here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fair/fair_blocks.h"
#include "fair/fair_book.h"

namespace torvo {

// What a record shows of its fair match (records/fair_record.h makes it of a record).
struct FairEvidence {
  FairProof proof;
  Digest opponent_file_hash{};    // H(the opponent's party file the record holds)
  bool own_five_pledged = false;  // the record's own five and party name are the pledger's file's
  std::uint32_t add_word = 0, mix_word = 0;
  std::vector<std::int32_t> seeds;
  Digest record_digest{};  // which result this is: a digest of the whole match
};

enum class FairFault {
  kFair,
  kNoProof,         // a match as ever (or a record of an older format)
  kNotOurs,         // neither the challenge nor the pledge is this game folder's
  kOtherPledge,     // the challenge was issued for another pledge than the one answered
  kNotOpened,       // the secret does not open the pledge
  kPledgerFile,     // the pledger's party file is not the one pledged
  kChallengerFile,  // the opponent's party file is not the one the challenge named
  kOwnFive,         // the five who fought are not the pledged party file's
  kSeeds,           // the seeds are not the ones pledge and challenge make
  kWithdrawn,       // the challenge was replaced by a newer one before this result
  kAnsweredBefore,  // the challenge already had another result
  kDoesNotReplay,   // the record does not replay to its result and sheet
};
enum class FairSide { kNone, kChallenger, kPledger };

struct FairVerdict {
  FairFault fault = FairFault::kNoProof;
  FairSide side = FairSide::kNone;
  bool fair() const { return fault == FairFault::kFair; }
  bool operator==(const FairVerdict&) const = default;
};

// replays: the record plays again to its result and its sheet byte for byte.
FairVerdict JudgeFairness(const std::optional<FairEvidence>& evidence, const FairBook& book,
                          bool replays);

// "公正な対戦", or the reason the seeds are not proven fair (CP932), as the records screen, the
// terminal and the inbox say it.
std::string FairVerdictText(const FairVerdict& verdict);
// A short word for the terminal's JSON: "fair", "no-proof", "not-ours", "other-pledge", …
const char* FairFaultCode(FairFault fault);

// A challenger's book takes a fair result in: the challenge answered by this record, its pledge
// answered, and the opponent's next pledge held. False (the book unchanged) unless the verdict is
// fair from the challenger's side and the challenge was still open.
bool TakeFairResult(FairBook& book, const FairEvidence& evidence, const FairVerdict& verdict);

}  // namespace torvo
