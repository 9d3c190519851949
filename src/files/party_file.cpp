/*
 * Converts parties to and from the scrambled party file and moves them between file and game
 * state. One layout template walks the fields for both directions, passing each to a writer or a
 * reader that carries the generator and the running checksum. The generator's state runs on from
 * byte to byte, so a field added, dropped or moved for one direction only would garble everything
 * after it. Saving seeds the generator, gathers the own party and encodes it; loading decodes and
 * verifies the checksum before the opponent is set, and uses the state's shelf of decoded parties
 * when there is one.
 */
#include "files/party_file.h"

#include <algorithm>

#include "files/game_path.h"
#include "files/whole_write.h"
#include "state/party_shelf.h"

namespace torvo {

// Appends the scrambled bytes to out and returns the sum of the clear ones, not yet cut to 16
// bits. Bytes count as signed: 0x41 and 0x83 give 65 - 125 = -60.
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
    // Low byte first, and only the low 16 bits: 300 (0x012C) is written as 0x2C, 0x01 and adds 44
    // + 1 = 45 to the sum.
    std::uint8_t pair[2] = {static_cast<std::uint8_t>(values[i] & 0xFF),
                            static_cast<std::uint8_t>((values[i] >> 8) & 0xFF)};
    sum += WriteScrambled(random, out, pair, 2);
  }
  return sum;
}

// When the input runs out, the rest of the buffer keeps its old content and the generator is not
// stepped for the missing bytes.
std::int32_t ReadScrambled(GameRandom& random, ByteReader& in, void* bytes, std::size_t count) {
  auto* clear = static_cast<std::uint8_t*>(bytes);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count && in.Left() > 0; ++i) {
    char stored;
    in.Bytes(&stored, 1);
    clear[i] = random.UnscrambleByte(static_cast<std::uint8_t>(stored));
    sum += static_cast<std::int8_t>(clear[i]);
  }
  // A negative sum comes back as its 16-bit pattern, -60 as 65476. Callers that add such sums must
  // mask again before comparing.
  return sum & 0xFFFF;
}

std::int32_t ReadScrambledShorts(GameRandom& random, ByteReader& in, std::int32_t* values,
                                 std::size_t count) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A single byte left over is still unscrambled and summed, but it is half a value, so
    // values[i] stays as it was.
    if (in.Left() < 2) {
      std::uint8_t discard[2];
      sum += ReadScrambled(random, in, discard, in.Left());
      break;
    }
    std::uint8_t pair[2];
    sum += ReadScrambled(random, in, pair, 2);
    // The result is unsigned: a value written as -1 reads back as 65535.
    values[i] = pair[0] | (pair[1] << 8);
  }
  return sum & 0xFFFF;
}

// Restarts state.random from the seeds, so it must run before anything after the head is
// scrambled. Only the low 16 bits of each word are stored, and they are all a reader gets back.
std::string SeedHead(GameState& state) {
  state.random.Seed(state.seeds);
  ByteWriter head;
  head.Short(static_cast<std::int32_t>(state.random.add_word & 0xFFFF));
  head.Short(static_cast<std::int32_t>(state.random.mix_word & 0xFFFF));
  return head.Take();
}

// Both words are cleared first, so one that the file is too short to hold stays 0.
void ReadSeedHead(GameRandom& random, ByteReader& in) {
  random.add_word = 0;
  random.mix_word = 0;
  std::int32_t word = 0;
  if (in.Short(word)) random.add_word = static_cast<std::uint32_t>(word) & 0xFFFF;
  if (in.Short(word)) random.mix_word = static_cast<std::uint32_t>(word) & 0xFFFF;
}

namespace {

// The two directions of the one description of a party file (PartyLayout below). Both step the
// generator once per scrambled byte and sum the clear bytes of the summed fields as signed 8-bit
// values; the writer writes, the reader reads what the file holds, leaving whatever it cannot
// reach as it was.
class PartyWriter {
 public:
  // Lets PartyLayout drop its copy-back step at compile time when writing.
  static constexpr bool kReading = false;
  // The generator starts from the party's own seed words, so the head always matches the
  // scrambling that follows.
  void Head(std::uint16_t& add, std::uint16_t& mix) {
    random.add_word = add;
    random.mix_word = mix;
    ByteWriter head;
    head.Short(add);
    head.Short(mix);
    out += head.Take();
  }
  void Text(char* data, std::size_t n) { sum += WriteScrambled(random, out, data, n); }
  template <std::size_t N>
  void Text(TextField<N>& field) {
    Text(field.data(), N);
  }
  void Abilities(AbilitySet& a) {
    std::int32_t values[AbilitySet::kAbilities];
    for (int i = 0; i < AbilitySet::kAbilities; ++i) values[i] = a[i];
    sum += WriteScrambledShorts(random, out, values, AbilitySet::kAbilities);
  }
  // Clear fields neither step the generator nor enter the checksum.
  void Clear(std::int32_t& value) {
    ByteWriter w;
    w.Short(value);
    out += w.Take();
  }
  // Nothing to do here: the reader's cut to 16 bits after each member does not change the final
  // sum modulo 65536, and Checksum below masks once.
  void EndMember() {}
  void Checksum() {
    ByteWriter w;
    // A sum of -60 is stored as 65476.
    w.Short(sum & 0xFFFF);
    out += w.Take();
  }
  // Without a trailer nothing is written and the file ends at the checksum. The returned sums are
  // dropped because the checksum is already out.
  void Trailer(bool& present, std::uint8_t& condition, char* name, std::size_t n) {
    if (!present) return;
    out += '\x01';
    WriteScrambled(random, out, &condition, 1);
    WriteScrambled(random, out, name, n);
  }

  GameRandom random;
  std::string out;
  std::int32_t sum = 0;
};

class PartyReader {
 public:
  static constexpr bool kReading = true;
  explicit PartyReader(std::string_view bytes) : in(bytes) {}
  void Head(std::uint16_t& add, std::uint16_t& mix) {
    ReadSeedHead(random, in);
    add = static_cast<std::uint16_t>(random.add_word);
    mix = static_cast<std::uint16_t>(random.mix_word);
  }
  void Text(char* data, std::size_t n) { sum += ReadScrambled(random, in, data, n); }
  template <std::size_t N>
  void Text(TextField<N>& field) {
    Text(field.data(), N);
    TerminateField(field);
  }
  void Abilities(AbilitySet& a) {
    std::int32_t values[AbilitySet::kAbilities];
    // The present values are loaded first, so abilities the file does not reach keep them.
    for (int i = 0; i < AbilitySet::kAbilities; ++i) values[i] = a[i];
    sum += ReadScrambledShorts(random, in, values, AbilitySet::kAbilities);
    for (int i = 0; i < AbilitySet::kAbilities; ++i) a[i] = values[i];
    // The class is not stored: it follows from the abilities.
    a.class_code = ClassCodeOf(a);
  }
  void Clear(std::int32_t& value) {
    std::int32_t read = 0;
    if (in.Short(read)) value = read & 0xFFFF;
  }
  void EndMember() { sum &= 0xFFFF; }
  void Checksum() {
    sum &= 0xFFFF;
    // ok starts false and is set only here, so a file that ends before its checksum is refused
    // like one with a wrong sum.
    std::int32_t stored = -1;
    ok = in.Short(stored) && (stored & 0xFFFF) == sum;
  }
  void Trailer(bool& present, std::uint8_t& condition, char* name, std::size_t n) {
    char marker = 0;
    // The trailer is looked for only after a matching checksum; the end of the file or any marker
    // other than 1 means there is none.
    present = ok && in.Bytes(&marker, 1) && marker == 1;
    if (!present) return;
    ReadScrambled(random, in, &condition, 1);
    // A name cut short by the end of the file is thus followed by zeros, not by old text.
    std::fill(name, name + n, '\0');
    ReadScrambled(random, in, name, n);
  }

  ByteReader in;
  GameRandom random;
  std::int32_t sum = 0;
  bool ok = false;
};

// The party file, one field after another, for both directions:
//   head: add_word, mix_word (2 + 2, clear)
//   five members: name (18), at df hp in dx mp (6 x 2), use_detail (2, clear), and only with
//     details: profile, start, win, lose lines (4 x 34), five magic names (10) each followed by
//     its attack-name block (14 + the 4-byte tail)
//   party name (18), checksum (2, clear), and the optional trailer: 0x01 (clear), condition (1)
//     and the 14-byte attachment name field, scrambled but not summed.
template <class IO>
void PartyLayout(IO& io, Party& p) {
  // The head comes first because it sets the generator that every scrambled field below depends
  // on.
  io.Head(p.seed_add, p.seed_mix);
  for (int m = 0; m < kPartySize; ++m) {
    WarriorSlot& w = p.warriors[m];
    io.Text(w.name);
    io.Abilities(w.ability);
    io.Clear(w.use_detail);
    // When reading, this is the value just taken from the file, so the file itself decides whether
    // the detail fields follow.
    if (w.use_detail == 1) {
      for (auto* text : {&w.profile, &w.start_line, &w.win_line, &w.lose_line}) io.Text(*text);
      for (int k = 0; k < 5; ++k) {
        io.Text(w.magic_names[k]);
        // Name and tail are scrambled as one run. The block is filled in both directions, so that
        // bytes a short file lacks keep their present values when copied back.
        char block[kAttackBlockBytes];
        std::copy(w.attack_names[k].begin(), w.attack_names[k].end(), block);
        std::copy(p.attack_tails[m][k].begin(), p.attack_tails[m][k].end(),
                  block + kAttackNameSize);
        io.Text(block, kAttackBlockBytes);
        // Termination comes after the raw block has been summed, as it may change bytes the
        // checksum covers. The tail is kept as read.
        if constexpr (IO::kReading) {
          std::copy(block, block + kAttackNameSize, w.attack_names[k].begin());
          TerminateField(w.attack_names[k]);
          std::copy(block + kAttackNameSize, block + kAttackBlockBytes,
                    p.attack_tails[m][k].begin());
        }
      }
    }
    io.EndMember();
  }
  io.Text(p.name);
  io.Checksum();
  io.Trailer(p.has_trailer, p.attach_condition, p.attach_file_name.data(), kAttachNameSize);
}

// Works on a copy because the shared layout takes its fields by non-const reference. If end is
// given, it receives the generator as the last scrambled byte left it.
std::string EncodeParty(const Party& party, GameRandom* end) {
  Party p = party;
  PartyWriter writer;
  PartyLayout(writer, p);
  if (end) *end = writer.random;
  return std::move(writer.out);
}

}  // namespace

std::optional<Party> DecodeParty(std::string_view bytes) {
  // Anything beyond the limit is ignored, both for decoding and in the bytes the party keeps.
  bytes = bytes.substr(0, kMaxPartyFileBytes);
  Party party;
  // What a reader does not reach stays as the defaults left it.
  for (WarriorSlot& w : party.warriors) SetDefaultSlot(w);
  PartyReader reader(bytes);
  PartyLayout(reader, party);
  // Fields left at their defaults by a truncated file do not get past this point, since the
  // checksum comes after them; only the trailer may still be cut short.
  if (!reader.ok) return std::nullopt;
  party.after = reader.random;
  party.bytes = std::string(bytes);
  return party;
}

std::string EncodeParty(const Party& party) { return EncodeParty(party, nullptr); }

// Each lineup entry must be a valid index into state.slots.
Party OwnParty(const GameState& state) {
  Party party;
  party.name = state.own_party_name;
  for (int p = 0; p < kPartySize; ++p) {
    const int b = state.lineup[p];
    party.warriors[p] = state.slots[b];
    // Each attack-name block ends with the start of the next name in the table: for the fifth,
    // the first of the next slot.
    for (int k = 0; k < 5; ++k) {
      // For a warrior in slot 3, the fifth block (k = 4) takes its tail from the first attack name
      // of slot 4. The last slot has no successor, so that tail stays as Party set it up.
      const char* next = k < 4 ? state.slots[b].attack_names[k + 1].data()
                         : b + 1 < static_cast<int>(state.slots.size())
                             ? state.slots[b + 1].attack_names[0].data()
                             : nullptr;
      if (next) std::copy(next, next + kAttackTailBytes, party.attack_tails[p][k].begin());
    }
  }
  return party;
}

// Seeding must come before the seed words are copied into the party. state.random ends up where
// the encoding left off, not at its seeded start.
std::string PartyFileBytes(GameState& state) {
  state.random.Seed(state.seeds);
  Party party = OwnParty(state);
  party.seed_add = static_cast<std::uint16_t>(state.random.add_word & 0xFFFF);
  party.seed_mix = static_cast<std::uint16_t>(state.random.mix_word & 0xFFFF);
  return EncodeParty(party, &state.random);
}

int WritePartyFile(GameState& state) {
  std::string_view name = FieldText(state.party_file_name);
  // Checked before encoding, so a refused name leaves state.random untouched.
  if (!IsBareFileName(name)) return -1;
  std::string bytes = PartyFileBytes(state);
  return WriteGameFile(state.program_dir, name, bytes) ? 0 : -1;
}

// Returns 0 when the party becomes the opponent. On -1 the opponent slots are reset and
// last_party_file keeps its earlier name.
int ParsePartyFile(GameState& state, std::string_view name, std::string_view bytes) {
  std::optional<Party> party = DecodeParty(bytes);
  state.attach_condition = 0;
  if (!party) {
    ResetOpponentSlots(state);
    return -1;
  }
  SetOpponent(state, std::move(*party));
  SetField(state.last_party_file, name);
  return 0;
}

// Null covers every failure alike: no usable path, no readable regular file, or contents that do
// not decode.
std::shared_ptr<const Party> ReadParty(const GameState& state, std::string_view name) {
  const std::optional<std::string> path = GameReadPath(FoldersOf(state), name);
  if (!path) return nullptr;
  PartyShelf* shelf = state.party_shelf.get();
  std::shared_ptr<const Party> party;
  if (shelf) {
    const std::optional<FileStamp> stamp = StampOfRegularFile(*path);
    if (!stamp) return nullptr;
    // A hit spares both reading and decoding. The party may be null, as failed decodings are
    // handed to the shelf too.
    if (shelf->Find(*path, *stamp, party)) return party;
  }
  const std::optional<FileBytes> read = ReadRegularFile(*path, kMaxPartyFileBytes);
  if (!read) return nullptr;
  if (std::optional<Party> decoded = DecodeParty(read->bytes))
    party = std::make_shared<const Party>(std::move(*decoded));
  if (shelf) {
    shelf->CountRead();
    // Filed under the stamp of the file actually read, not the one checked above, because the file
    // may have been replaced in between.
    shelf->Keep(*path, read->stamp, party);
  }
  return party;
}

// Has the same results and effects as ParsePartyFile, but takes the party from ReadParty and may
// share it with the shelf.
int ReadPartyFile(GameState& state, std::string_view name) {
  state.attach_condition = 0;
  std::shared_ptr<const Party> party = ReadParty(state, name);
  if (!party) {
    ResetOpponentSlots(state);
    return -1;
  }
  SetOpponent(state, std::move(party));
  SetField(state.last_party_file, name);
  return 0;
}

}  // namespace torvo
