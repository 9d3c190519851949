// The values a fair match sends, and the short ASCII blocks that carry them through mail.
//
// A pledge travels beside the pledger's party file (or inside a result), a challenge beside the
// challenger's party file, and a proof inside a match record and its mail. Each block is a few
// lines of at most 72 characters, every value in hex:
//
//   TORVO-PLEDGE 1                 TORVO-CHALLENGE 1              TORVO-PROOF 1
//   pledge <64 hex>                pledge <64 hex>                pledge <64 hex>
//   file <64 hex>                  value <64 hex>                 value <64 hex>
//   name <party name, CP932 hex>   file <64 hex>                  secret <64 hex>
//   check <8 hex>                  name <party name, CP932 hex>   cfile <64 hex>
//   TORVO-END                      check <8 hex>                  pfile <64 hex>
//                                  TORVO-END                      check <8 hex>
//                                                                 TORVO-END
//
// check is the CRC-32 of the block's kind word and its values' bytes in the order shown. Every
// key holds a letter that no hex digit is, so a value is the hex words that follow its key.
// A reader finds the block anywhere in a text and takes what mail does to text in its stride:
// any line ends, "> " quoting to any depth, leading and trailing blanks, lines re-wrapped between
// or inside words, and quoted-printable left undecoded (a "=" at a line's end joins it to the
// next, "=3D" and the like stand for their byte). The blocks are ASCII, so a change of the
// mail's Japanese encoding leaves them as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fair/commitment.h"

namespace torvo {

// The pledge the player who runs a match sends first: the commitment to a secret and to that
// player's party file, and the party's name (CP932), which names the opponent.
struct Pledge {
  Digest commitment{};
  Digest party_hash{};     // H(the pledger's party file)
  std::string party_name;  // CP932, at most 16 bytes
  bool operator==(const Pledge&) const = default;
};

// The answer to a pledge, sent beside the challenger's party file.
struct Challenge {
  Digest pledge{};         // the commitment it answers
  Digest value{};          // fresh randomness, in clear
  Digest party_hash{};     // H(the challenger's party file)
  std::string party_name;  // CP932, the challenger's party
  bool operator==(const Challenge&) const = default;
};

// What a fair match's record adds: the pledge opened (its secret), the challenge it answered,
// both party files' hashes, the pledger's party file itself (to check the five who fought) and
// the pledger's next pledge.
struct FairProof {
  Digest pledge{};
  Digest challenge{};
  Digest secret{};
  Digest challenger_hash{};  // H(the challenger's party file): the record's opponent
  Digest pledger_hash{};     // H(the pledger's party file): the record's own five
  std::string pledger_file;  // the pledger's party file as stored (at most 1,580 bytes)
  std::optional<Pledge> next;
  bool operator==(const FairProof&) const = default;
};

// The blocks, lines ending with "\n".
std::string PledgeBlock(const Pledge& pledge);
std::string ChallengeBlock(const Challenge& challenge);
// The proof's block carries no party file and no next pledge (that goes in a block of its own).
std::string ProofBlock(const FairProof& proof);

enum class BlockFault {
  kNone,
  kMissing,       // no block of the kind in the text
  kNewerVersion,  // a block of a later version
  kDamaged,       // a key missing, unknown or twice, a value of the wrong length, no end
  kChecksum,      // every value read, but the check line does not match them
};

// The first block of its kind in a text (any bytes), read as this file's first comment says.
struct PledgeReading {
  std::optional<Pledge> pledge;
  BlockFault fault = BlockFault::kMissing;
};
struct ChallengeReading {
  std::optional<Challenge> challenge;
  BlockFault fault = BlockFault::kMissing;
};
// Of a proof only the block's values are read: pledge, challenge, secret and the two hashes.
struct ProofReading {
  std::optional<FairProof> proof;
  BlockFault fault = BlockFault::kMissing;
};
PledgeReading ReadPledgeBlock(std::string_view text);
ChallengeReading ReadChallengeBlock(std::string_view text);
ProofReading ReadProofBlock(std::string_view text);

// The player's message for a block that does not read (CP932).
std::string BlockFaultText(BlockFault fault);

}  // namespace torvo
