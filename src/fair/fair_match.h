// A fair match from the side of the player who runs it: finding the challenge that came with the
// opponent's party file, taking the pledge it answers, and the draws of the match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fair/fair_blocks.h"
#include "state/game_state.h"

namespace torvo {

// The most fresh seeds a match record keeps; a match draws far fewer (four a bout).
inline constexpr std::size_t kFairSeedValues = 64;

// What a fair match draws: the generator's two words when it begins (the stream's first two
// values, as GameRandom::Seed makes words of a source's values) and then its fresh seeds, in order.
struct FairDraws {
  std::uint32_t add_word = 0, mix_word = 0;
  std::vector<std::int32_t> seeds;  // kFairSeedValues of them; a match takes a prefix
};
FairDraws DrawsOf(const FairProof& proof);

enum class FairOffer {
  kNone,            // no challenge came with the opponent's party file: a match as ever
  kFair,            // a challenge to an own pledge, which the own party can answer
  kNotOwnPledge,    // a challenge to a pledge this game folder did not make
  kAnsweredBefore,  // the pledge it answers has had its result
  kOtherParty,      // the own party is not the one pledged
  kBookDamaged,     // FAIR.DAT does not read
};
struct FairMatchOffer {
  FairOffer offer = FairOffer::kNone;
  Challenge challenge;
  std::string challenge_file;  // CP932 name in the game folder
};

// Looks for a challenge file (*.CHL) in the game folder naming the hash of the opponent's party
// file as the slots hold it (state.opponent); reads the book, writes nothing.
FairMatchOffer LookForFairMatch(const GameState& state);
// What the arena and the terminal say of it (CP932); "" for kNone.
std::string FairOfferText(const FairMatchOffer& offer);

// Takes the pledge a kFair offer answers: in one write of the book it is marked answered (its
// secret then leaves the book: the record carries it) and the next pledge, of the own party file
// as it lies now, is made. The proof the match's record carries, or why there is none (CP932):
// the match is then played as any other.
struct FairStart {
  std::optional<FairProof> proof;
  std::string refusal;
};
FairStart TakeFairMatch(const GameState& state, const FairMatchOffer& offer);

}  // namespace torvo
