// What a match record shows of its fair match, for the verdict of fair/fair_verdict.h.
#pragma once

#include <optional>

#include "fair/fair_verdict.h"
#include "records/match_record.h"

namespace torvo {

// The evidence of a record that holds a proof (nullopt for any other record): the proof, the hash
// of the opponent's party file it holds, whether its own five and party name are those of the
// pledged party file, its generator words and seeds, and a digest of the whole match (MatchKey).
std::optional<FairEvidence> FairEvidenceOf(const MatchRecord& record);

}  // namespace torvo
