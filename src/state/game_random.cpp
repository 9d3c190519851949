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

std::uint32_t GameRandom::Next(std::uint32_t n) {
  add_word = (add_word + kAddend) & 0xFFFFu;
  std::uint32_t d = (mix_word ^ kMask) & 0xFFFFu;
  std::uint32_t divisor = (d & 0xFEu) + 1u;
  std::uint32_t q = add_word / divisor;
  mix_word = (d + q) & 0xFFFFu;
  return q % n;
}

void GameRandom::Scramble(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) b = ScrambleByte(b);
}

void GameRandom::Unscramble(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) b = UnscrambleByte(b);
}

}  // namespace torvo
