/*
 * Gathers what a fair-match verdict needs from a record, decoding the pledged party file again to
 * compare it with the five that played.
 */
#include "records/fair_record.h"

#include "files/party_file.h"
#include "files/party_file_standing.h"

namespace torvo {

std::optional<FairEvidence> FairEvidenceOf(const MatchRecord& record) {
  if (!record.proof) return std::nullopt;
  FairEvidence e;
  e.proof = *record.proof;
  e.opponent_file_hash = HashOf(record.opponent.bytes);
  const std::optional<Party> pledged = DecodeParty(record.proof->pledger_file);
  // A pledged file that does not decode makes this false; the evidence is still returned.
  e.own_five_pledged =
      pledged && PartyAsSent(*pledged, FieldText(record.summary.own_party_name), record.own);
  e.add_word = record.random_add_word;
  e.mix_word = record.random_mix_word;
  e.seeds = record.seeds;
  e.record_digest = HashOf(MatchKey(record));
  return e;
}

}  // namespace torvo
