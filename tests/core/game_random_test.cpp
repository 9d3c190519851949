/*
 * Pins the number stream of a two-word generator: equal starting words must give equal draws, and
 * a scrambled buffer must come back under the words that scrambled it. Draws runs a copy forward,
 * so streams from different starts can be compared. Seeding is checked against the standard
 * library engine it draws from.
 */
#include "state/game_random.h"

#include <gtest/gtest.h>

#include <vector>

using torvo::GameRandom;
using torvo::SeedSource;

namespace {
// The generator is taken by value, so the caller's words stay where they were.
std::vector<std::uint32_t> Draws(GameRandom r, int count, std::uint32_t n = 256) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(r.Next(n));
  return out;
}
}  // namespace

TEST(GameRandom, FirstOutputsArePinned) {
  // Party files in circulation depend on these: a change of the addend or mask shows here.
  GameRandom r{1234, 5678};
  EXPECT_EQ(Draws(r, 8), (std::vector<std::uint32_t>{148, 107, 235, 6, 204, 225, 158, 128}));
  GameRandom step{0, 0};
  step.Next(1000);
  EXPECT_EQ(step.add_word, GameRandom::kAddend);
  // The divisor lies between 1 and 255, so it is never zero.
  EXPECT_EQ(step.mix_word,
            (GameRandom::kMask + GameRandom::kAddend / ((GameRandom::kMask & 0xFE) + 1)) & 0xFFFF);
}

TEST(GameRandom, ScrambleRoundTripsFromAnyState) {
  std::vector<std::uint8_t> clear(300);
  // The product wraps at a byte: index 37 gives 259, stored as 3. As 7 is odd, the first 256
  // entries cover every byte value.
  for (std::size_t i = 0; i < clear.size(); ++i) clear[i] = static_cast<std::uint8_t>(i * 7);
  for (auto [a, m] : {std::pair{0u, 0u}, {65535u, 65535u}, {0x12345678u, 0x9ABCDEF0u}, {1u, 2u}}) {
    GameRandom writer{a, m}, reader{a, m};
    auto bytes = clear;
    writer.Scramble(bytes);
    // Without this check a Scramble that did nothing would pass the round trip.
    EXPECT_NE(bytes, clear);
    reader.Unscramble(bytes);
    EXPECT_EQ(bytes, clear);
  }
}

TEST(GameRandom, EachWordMatters) {
  // A one-off word only shows once a quotient crosses a divisor, so look far enough ahead.
  auto base = Draws(GameRandom{100, 200}, 2000);
  EXPECT_EQ(Draws(GameRandom{100, 200}, 2000), base);
  EXPECT_NE(Draws(GameRandom{101, 200}, 2000), base);
  EXPECT_NE(Draws(GameRandom{100, 201}, 2000), base);
}

// A draw with one possible result still uses up a step, so skipping it would shift later draws.
TEST(GameRandom, NextOfOneIsZeroButAdvances) {
  GameRandom r{10, 20};
  GameRandom before = r;
  EXPECT_EQ(r.Next(1), 0u);
  EXPECT_NE(r.add_word, before.add_word);
}

TEST(GameRandom, HighBitsOfTheWordsPlayNoPart) {
  EXPECT_EQ(Draws(GameRandom{0x7FFE8001u, 0x12340042u}, 64, 1000),
            Draws(GameRandom{0x8001u, 0x0042u}, 64, 1000));
}

TEST(GameRandom, SeedsDifferEveryCallAndReproduceUnderAFixedSource) {
  SeedSource fresh;
  GameRandom a, b;
  a.Seed(fresh);
  b.Seed(fresh);
  EXPECT_FALSE(a.add_word == b.add_word && a.mix_word == b.mix_word);

  SeedSource s1(42), s2(42);
  GameRandom c, d;
  c.Seed(s1);
  d.Seed(s2);
  EXPECT_EQ(c.add_word, d.add_word);
  EXPECT_EQ(c.mix_word, d.mix_word);
  // Each Seed takes the next two values of minstd_rand modulo 32768, times 65535.
  std::minstd_rand e(42);
  std::uint32_t r1 = e() % 32768, r2 = e() % 32768;
  // At most 32767 * 65535 = 2147385345, which fits in 32 bits.
  EXPECT_EQ(c.add_word, r1 * 65535u);
  EXPECT_EQ(c.mix_word, r2 * 65535u);
}
