/*
 * Supplies seed values, fresh or replayed, and runs the generator over byte spans.
 */
#include "state/game_random.h"

#include <utility>

namespace torvo {

SeedSource::SeedSource() : engine_(std::random_device{}()) {}

SeedSource::SeedSource(std::uint32_t seed) : engine_(seed) {}

std::int32_t SeedSource::Next() {
  std::int32_t value = 0;
  if (replaying_) {
    if (replay_next_ < replay_.size())
      value = replay_[replay_next_++];
    else
      ++overruns_;
  } else {
    value = static_cast<std::int32_t>(engine_() % 32768);
  }
  // Replayed values and overrun zeros are taped too, so a tape holds exactly what callers
  // received.
  if (recording_) tape_.push_back(value);
  return value;
}

void SeedSource::StartTape() {
  tape_.clear();
  recording_ = true;
}

std::vector<std::int32_t> SeedSource::TakeTape() {
  recording_ = false;
  return std::exchange(tape_, {});
}

void SeedSource::Replay(std::vector<std::int32_t> values) {
  replay_ = std::move(values);
  replay_next_ = 0;
  overruns_ = 0;
  replaying_ = true;
}

void GameRandom::Seed(SeedSource& source) {
  // Separate statements fix the drawing order, which a replayed tape depends on.
  std::uint32_t r1 = static_cast<std::uint32_t>(source.Next());
  std::uint32_t r2 = static_cast<std::uint32_t>(source.Next());
  add_word = r1 * 65535u;
  mix_word = r2 * 65535u;
}

void GameRandom::Scramble(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) b = ScrambleByte(b);
}

void GameRandom::Unscramble(std::span<std::uint8_t> bytes) {
  // Restores the bytes only from the same starting words and in the same order, because each byte
  // advances the generator one step.
  for (auto& b : bytes) b = UnscrambleByte(b);
}

}  // namespace torvo
