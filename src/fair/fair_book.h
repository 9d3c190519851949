// The book a game folder keeps of its fair matches, FAIR.DAT: what the player pledged (with the
// secrets, until a result reveals them), the pledges received from opponents, and the challenges
// issued to them with what became of each.
//
// An opponent is the party name its pledge names (as the records' tally names opponents); the
// pledge also names the hash of the party file it came with. Of each opponent the book holds the
// latest pledge received. A challenge answers one pledge; issuing a new one to the same pledge (a
// new party file at "決定") withdraws the older, so a pledge never has two live challenges and the
// player who runs the match cannot choose between two draws.
//
// FAIR.DAT, written whole with mode 0600 (it holds secrets), all integers little-endian:
//   0   8  magic "TORVOFAI"
//   8   2  format version, 1
//   10  2  own pledges (at most 64), 2 held pledges (at most 256), 2 issued challenges (at most
//          1,024)
//   own pledge: pledge (32), party file hash (32), name (1 + n), secret (32), answered (1),
//               party file (2 + n, at most 1,580; 0 once answered)
//   held pledge: pledge (32), party file hash (32), name (1 + n), answered (1)
//   issued challenge: value (32), pledge (32), own party file hash (32), own name (1 + n),
//               pledger's party file hash (32), pledger's name (1 + n), status (1: 0 open,
//               1 answered, 2 withdrawn), the answering record's digest (32, zero until answered)
//   end 4  CRC-32 of every byte before it
// Past a list's limit the oldest entry goes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fair/fair_blocks.h"

namespace torvo {

inline constexpr const char* kPledgeExtension = ".PLG";
inline constexpr const char* kChallengeExtension = ".CHL";
// The most a pledge or challenge file holds (a block is about 300 bytes; a saved mail with one in
// it may be longer).
inline constexpr std::size_t kMaxFairFileBytes = 64 * 1024;

inline constexpr std::size_t kMaxOwnPledges = 64;
inline constexpr std::size_t kMaxHeldPledges = 256;
inline constexpr std::size_t kMaxIssuedChallenges = 1024;

struct OwnPledge {
  Pledge pledge;
  Digest secret{};
  std::string party_file;  // the party file pledged, as stored; emptied once answered
  bool answered = false;
  bool operator==(const OwnPledge&) const = default;
};

struct HeldPledge {
  Pledge pledge;
  bool answered = false;
  bool operator==(const HeldPledge&) const = default;
};

enum class ChallengeStatus { kOpen = 0, kAnswered = 1, kWithdrawn = 2 };

struct IssuedChallenge {
  Challenge challenge;
  Pledge answers;  // the pledge it answers (the commitment is challenge.pledge)
  ChallengeStatus status = ChallengeStatus::kOpen;
  Digest answered_by{};  // the digest of the record that answered it
  bool operator==(const IssuedChallenge&) const = default;
};

struct FairBook {
  std::vector<OwnPledge> own;
  std::vector<HeldPledge> held;
  std::vector<IssuedChallenge> issued;
  bool operator==(const FairBook&) const = default;
};

std::string EncodeFairBook(const FairBook& book);
// Every length, value and the checksum checked; nullopt for anything else.
std::optional<FairBook> DecodeFairBook(std::string_view bytes);

enum class BookRead { kRead, kMissing, kDamaged };
// The book of the game folder; a missing file is an empty book.
BookRead ReadFairBook(const std::string& game_dir, FairBook& book);
// Writes FAIR.DAT whole or not at all, mode 0600 whatever it had.
bool WriteFairBook(const std::string& game_dir, const FairBook& book);
// The player's message for a book that does not read (CP932).
std::string DamagedBookText();

// A new pledge of the own party file (its bytes as stored) with a fresh secret.
Pledge AddOwnPledge(FairBook& book, std::string_view party_file, std::string_view party_name);
OwnPledge* FindOwnPledge(FairBook& book, const Digest& commitment);
const OwnPledge* FindOwnPledge(const FairBook& book, const Digest& commitment);

enum class Held { kHeld, kAlreadyHeld, kOwn };
// Keeps a pledge received as its opponent's latest (an own pledge is not kept).
Held HoldPledge(FairBook& book, const Pledge& pledge);
// The challenge to a pledge from the own party file, fresh; older live challenges to the same
// pledge are withdrawn. The pledge is held too.
Challenge IssueChallenge(FairBook& book, const Pledge& pledge, std::string_view own_party_file,
                         std::string_view own_party_name);
const IssuedChallenge* FindIssuedChallenge(const FairBook& book, const Digest& value);

// The challenges still waiting for a result, counted per opponent, in the order the opponents'
// first challenge was issued.
struct UnansweredChallenges {
  std::string opponent;  // CP932 party name
  int count = 0;
  bool operator==(const UnansweredChallenges&) const = default;
};
std::vector<UnansweredChallenges> UnansweredByOpponent(const FairBook& book);

}  // namespace torvo
