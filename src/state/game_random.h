// The game's own generator.
//
// State: two 32-bit words of which only the low 16 bits take part in a step.
//   add_word advances by a fixed addend; mix_word is mixed with a fixed mask and each quotient.
// One step of Next(n):
//   add_word = (add_word + kAddend) mod 65536
//   d        = (mix_word XOR kMask) mod 65536
//   q        = add_word / ((d AND 0xFE) + 1)          divisor is odd, 1..255
//   mix_word = (d + q) mod 65536, result q mod n
// Party files and attachment containers store the two words in clear and are read back by replaying
// the same steps, so kAddend and kMask can never change without breaking every file in circulation.
//
// Who may seed it: Seed() draws fresh words from a SeedSource (writers of party files and
// containers, the bout engine, the match series, the registration screen); readers set the words
// directly from a file head or a sheet digest. Nobody may step it between another caller's seeding
// and the steps that depend on it.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace torvo {

// Where fresh seeds come from: a standard engine seeded once, so that two seeds taken within the
// same second still differ. A fixed seed makes every later Seed() reproducible.
class SeedSource {
 public:
  SeedSource();  // seeded once from the system's entropy
  explicit SeedSource(std::uint32_t seed);
  // The next value in 0..32767.
  std::int32_t Next();

  // The tape: while recording, every value Next() gives is kept, so that a match can be played
  // again from the values it drew.
  void StartTape();
  std::vector<std::int32_t> TakeTape();
  // Next() gives these values in order instead of fresh ones; once they are used up it gives 0
  // and counts the overrun (a replay asked for more seeds than its match drew).
  void Replay(std::vector<std::int32_t> values);
  int replay_overruns() const { return overruns_; }
  bool replaying() const { return replaying_; }
  std::size_t replay_left() const { return replay_.size() - replay_next_; }

 private:
  std::minstd_rand engine_;
  bool recording_ = false, replaying_ = false;
  std::vector<std::int32_t> tape_, replay_;
  std::size_t replay_next_ = 0;
  int overruns_ = 0;
};

struct GameRandom {
  static constexpr std::uint32_t kAddend = 0x9E37;
  static constexpr std::uint32_t kMask = 0x5A3C;

  std::uint32_t add_word = 0;
  std::uint32_t mix_word = 0;

  // add_word = r1 * 65535, mix_word = r2 * 65535, with r1 and r2 the source's next two values.
  void Seed(SeedSource& source);
  // Advances one step and returns a value in 0..n-1; n must be at least 1. Defined here so that
  // a bout's many draws are inlined into the rules that take them.
  std::uint32_t Next(std::uint32_t n) { return Step() % n; }
  // Advances one step and returns the whole quotient q, 0..65535, which Next reduces to its range.
  std::uint32_t Step() {
    add_word = (add_word + kAddend) & 0xFFFFu;
    const std::uint32_t d = (mix_word ^ kMask) & 0xFFFFu;
    const std::uint32_t q = add_word / ((d & 0xFEu) + 1u);
    mix_word = (d + q) & 0xFFFFu;
    return q;
  }

  // One step per byte: the writer adds Next(256) to each clear byte, the reader subtracts it.
  std::uint8_t ScrambleByte(std::uint8_t clear) {
    return static_cast<std::uint8_t>(clear + Next(256));
  }
  std::uint8_t UnscrambleByte(std::uint8_t stored) {
    return static_cast<std::uint8_t>(stored - Next(256));
  }
  void Scramble(std::span<std::uint8_t> bytes);
  void Unscramble(std::span<std::uint8_t> bytes);
};

}  // namespace torvo
