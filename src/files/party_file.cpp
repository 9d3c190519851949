/*
 * Converts a party between the game state and its scrambled file bytes, in both directions. Both
 * sides set up state.random at the head and then spend one generator step per scrambled byte, so
 * they must handle the same fields in the same order; a skipped or extra byte garbles what
 * follows. The sum is taken over clear bytes, before scrambling and after unscrambling, and
 * compared at the end. Reading fills the opponent slots directly, resets them when the checksum
 * fails, and leaves state.random changed.
 */
#include "files/party_file.h"

#include "files/game_path.h"
#include "files/whole_write.h"

namespace torvo {

// Each byte counts as signed: 01 adds 1 and FF adds -1. The sum is not reduced here;
// PartyFileBytes takes it modulo 65536 when it stores it.
std::int32_t WriteScrambled(GameRandom& random, std::string& out, const void* bytes,
                            std::size_t count) {
  const auto* clear = static_cast<const std::uint8_t*>(bytes);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sum += static_cast<std::int8_t>(clear[i]);
    out.push_back(static_cast<char>(random.ScrambleByte(clear[i])));
  }
  return sum;
}

std::int32_t WriteScrambledShorts(GameRandom& random, std::string& out, const std::int32_t* values,
                                  std::size_t count) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // 300 is 0x012C, so 2C and then 01 go out and the sum grows by 44 + 1 = 45.
    std::uint8_t pair[2] = {static_cast<std::uint8_t>(values[i] & 0xFF),
                            static_cast<std::uint8_t>((values[i] >> 8) & 0xFF)};
    sum += WriteScrambled(random, out, pair, 2);
  }
  return sum;
}

std::int32_t ReadScrambled(GameRandom& random, ByteReader& in, void* bytes, std::size_t count) {
  auto* clear = static_cast<std::uint8_t*>(bytes);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count && in.Left() > 0; ++i) {
    char stored;
    in.Bytes(&stored, 1);
    clear[i] = random.UnscrambleByte(static_cast<std::uint8_t>(stored));
    sum += static_cast<std::int8_t>(clear[i]);
  }
  // Masking brings a negative sum to the stored form: -1 becomes 65535.
  return sum & 0xFFFF;
}

std::int32_t ReadScrambledShorts(GameRandom& random, ByteReader& in, std::int32_t* values,
                                 std::size_t count) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A lone last byte is still unscrambled and summed, but it is no whole value, so values[i] and
    // those after it keep what they held.
    if (in.Left() < 2) {
      std::uint8_t discard[2];
      sum += ReadScrambled(random, in, discard, in.Left());
      break;
    }
    std::uint8_t pair[2];
    sum += ReadScrambled(random, in, pair, 2);
    values[i] = pair[0] | (pair[1] << 8);
  }
  return sum & 0xFFFF;
}

std::string SeedHead(GameState& state) {
  state.random.Seed(state.seeds);
  ByteWriter head;
  head.Short(static_cast<std::int32_t>(state.random.add_word & 0xFFFF));
  head.Short(static_cast<std::int32_t>(state.random.mix_word & 0xFFFF));
  return head.Take();
}

void ReadSeedHead(GameRandom& random, ByteReader& in) {
  random.add_word = 0;
  random.mix_word = 0;
  std::int32_t word = 0;
  if (in.Short(word)) random.add_word = static_cast<std::uint32_t>(word) & 0xFFFF;
  if (in.Short(word)) random.mix_word = static_cast<std::uint32_t>(word) & 0xFFFF;
}

std::string PartyFileBytes(GameState& state) {
  GameRandom& random = state.random;
  std::string out = SeedHead(state);

  std::int32_t sum = 0;
  for (int p = 0; p < kPartySize; ++p) {
    int b = state.lineup[p];
    const WarriorSlot& slot = state.slots[b];
    sum += WriteScrambled(random, out, slot.name.data(), kNameSize);
    std::int32_t abilities[AbilitySet::kAbilities];
    for (int a = 0; a < AbilitySet::kAbilities; ++a) abilities[a] = slot.ability[a];
    sum += WriteScrambledShorts(random, out, abilities, AbilitySet::kAbilities);
    // The flag goes out in clear, takes no generator step and stays out of the sum.
    ByteWriter detail_flag;
    detail_flag.Short(slot.use_detail);
    out += detail_flag.Take();
    if (slot.use_detail != 1) continue;
    for (const auto* text : {&slot.profile, &slot.start_line, &slot.win_line, &slot.lose_line})
      sum += WriteScrambled(random, out, text->data(), kLineSize);
    for (int k = 0; k < 5; ++k) {
      sum += WriteScrambled(random, out, slot.magic_names[k].data(), kMagicNameSize);
      // Zeros stay in the last four bytes when no name follows, which happens for the fifth attack
      // of the last slot. Otherwise slot 3's fifth block, for example, ends with the first 4 bytes
      // of slot 4's first attack name.
      char block[kAttackBlockBytes] = {};
      std::copy(slot.attack_names[k].begin(), slot.attack_names[k].end(), block);
      const char* next = k < 4 ? slot.attack_names[k + 1].data()
                         : b + 1 < static_cast<int>(state.slots.size())
                             ? state.slots[b + 1].attack_names[0].data()
                             : nullptr;
      if (next) std::copy(next, next + 4, block + kAttackNameSize);
      sum += WriteScrambled(random, out, block, kAttackBlockBytes);
    }
  }
  sum += WriteScrambled(random, out, state.own_party_name.data(), kPartyNameSize);
  ByteWriter checksum;
  checksum.Short(sum & 0xFFFF);
  out += checksum.Take();
  return out;
}

int WritePartyFile(GameState& state) {
  std::string_view name = FieldText(state.party_file_name);
  // Refused before PartyFileBytes runs, so a bad name leaves the generator untouched.
  if (!IsBareFileName(name)) return -1;
  std::string bytes = PartyFileBytes(state);
  return WriteGameFile(state.program_dir, name, bytes) ? 0 : -1;
}

int ParsePartyFile(GameState& state, std::string_view name, std::string_view bytes) {
  ByteReader in(bytes);
  GameRandom& random = state.random;
  ReadSeedHead(random, in);

  std::int32_t sum = 0;
  for (int i = kOpponentFirst; i < kOpponentFirst + kPartySize; ++i) {
    WarriorSlot& slot = state.slots[i];
    sum += ReadScrambled(random, in, slot.name.data(), kNameSize);
    TerminateField(slot.name);
    std::int32_t abilities[AbilitySet::kAbilities];
    // Preloaded with the slot's present abilities, because a file that ends early leaves the
    // remaining values untouched and all of them are copied back.
    for (int a = 0; a < AbilitySet::kAbilities; ++a) abilities[a] = slot.ability[a];
    sum += ReadScrambledShorts(random, in, abilities, AbilitySet::kAbilities);
    for (int a = 0; a < AbilitySet::kAbilities; ++a) slot.ability[a] = abilities[a];
    std::int32_t detail = 0;
    if (in.Short(detail)) slot.use_detail = detail & 0xFFFF;
    if (slot.use_detail == 1) {
      for (auto* text : {&slot.profile, &slot.start_line, &slot.win_line, &slot.lose_line}) {
        sum += ReadScrambled(random, in, text->data(), kLineSize);
        TerminateField(*text);
      }
      for (int k = 0; k < 5; ++k) {
        sum += ReadScrambled(random, in, slot.magic_names[k].data(), kMagicNameSize);
        TerminateField(slot.magic_names[k]);
        char block[kAttackBlockBytes];
        std::copy(slot.attack_names[k].begin(), slot.attack_names[k].end(), block);
        // All 18 bytes are read although 14 are kept, since the other 4 also advance the generator
        // and count in the sum.
        sum += ReadScrambled(random, in, block, kAttackBlockBytes);
        std::copy(block, block + kAttackNameSize, slot.attack_names[k].begin());
        TerminateField(slot.attack_names[k]);
      }
    }
    sum &= 0xFFFF;
    RederiveClass(state, i);
  }
  sum += ReadScrambled(random, in, state.opponent_party_name.data(), kPartyNameSize);
  TerminateField(state.opponent_party_name);
  sum &= 0xFFFF;
  std::int32_t stored = -1;
  // A missing checksum needs its own flag: stored would stay -1, which masks to 65535 and could
  // equal a real sum.
  bool have_checksum = in.Short(stored);
  // Cleared before the checksum test, so neither a failed read nor a file without trailer keeps an
  // earlier condition.
  state.attach_condition = 0;
  if (!have_checksum || (stored & 0xFFFF) != sum) {
    ResetOpponentSlots(state);
    return -1;
  }
  SetField(state.last_party_file, name);
  char marker = 0;
  // The marker is in clear; the condition and name carry on the generator's sequence where the
  // party name ended, the checksum having taken no step.
  if (in.Bytes(&marker, 1) && marker == 1) {
    ReadScrambled(random, in, &state.attach_condition, 1);
    // All 14 bytes are name when no NUL ends it; the bytes stay as read, so that a restore can
    // refuse a name that is not Shift-JIS instead of writing a changed one.
    state.attach_file_name.fill('\0');
    ReadScrambled(random, in, state.attach_file_name.data(), kAttachNameSize);
  }
  return 0;
}

int ReadPartyFile(GameState& state, std::string_view name) {
  std::optional<std::string> bytes = ReadGameFile(FoldersOf(state), name, kMaxPartyFileBytes);
  if (!bytes) {
    ResetOpponentSlots(state);
    state.attach_condition = 0;
    return -1;
  }
  return ParsePartyFile(state, name, *bytes);
}

}  // namespace torvo
