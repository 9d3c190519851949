#include "state/game_random.h"

namespace torvo {

SeedSource::SeedSource() : engine_(std::random_device{}()) {}

SeedSource::SeedSource(std::uint32_t seed) : engine_(seed) {}

std::int32_t SeedSource::Next() { return static_cast<std::int32_t>(engine_() % 32768); }

void GameRandom::Seed(SeedSource& source) {
  std::uint32_t r1 = static_cast<std::uint32_t>(source.Next());
  std::uint32_t r2 = static_cast<std::uint32_t>(source.Next());
  add_word = r1 * 65535u;
  mix_word = r2 * 65535u;
}

void GameRandom::Scramble(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) b = ScrambleByte(b);
}

void GameRandom::Unscramble(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) b = UnscrambleByte(b);
}

}  // namespace torvo
