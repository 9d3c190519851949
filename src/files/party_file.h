// Party files (*.PFD): a party of five and its name, scrambled with the game's generator from a
// seed kept in clear at the head, with an additive checksum over the clear content.
//
//   size            content                                               form
//   2, 2            add_word, mix_word after seeding (low 16 bits)        clear
//   5 x member      the five members in bout order
//     18            name (whole field)                                    scrambled, summed
//     6 x 2         at df hp in dx mp, low 16 bits, low byte first        scrambled, summed
//     2             use_detail                                            clear
//     4 x 34        profile, start, win, lose lines   (only if use_detail is 1)  scrambled, summed
//     5 x (10+18)   magic name, attack-name block     (only if use_detail is 1)  scrambled, summed
//   18              party name (whole field)                              scrambled, summed
//   2               checksum: sum of the summed clear bytes as signed 8-bit values, mod 65536
//   16, optional    attachment trailer: marker 1 (clear), condition (1) and file name (14),
//                   scrambled, continuing the same generator sequence, not summed
//
// An attack-name block is the 14-byte attack name followed by the first 4 bytes of the next
// attack name in the table (for the fifth, the first attack name of the next table slot); readers
// keep the 14 and drop the 4, which still count in the checksum. A member takes 32 bytes without
// details and 308 with them, so a file without trailer is 184 to 1564 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "state/byte_stream.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr std::size_t kMemberBytesPlain = 32;
inline constexpr std::size_t kMemberBytesDetailed = 308;
inline constexpr std::size_t kAttackBlockBytes = 18;
// The most a party file can hold: the seed words, five warriors with details, the party name, the
// checksum and the attachment trailer (marker, condition, name).
inline constexpr std::size_t kMaxPartyFileBytes =
    4 +
    kPartySize * (kNameSize + 2 * AbilitySet::kAbilities + 2 + 4 * kLineSize +
                  5 * (kMagicNameSize + kAttackBlockBytes)) +
    kPartyNameSize + 2 + 1 + 1 + kAttachNameSize;
static_assert(kMaxPartyFileBytes == 1580);
inline constexpr std::size_t kTrailerBytes = 16;

// Scrambles count bytes onto out, one generator step each; returns the signed sum of the clear
// bytes as a 32-bit number.
// The seed head of a party file or an attachment container: seeds the generator afresh from
// state.seeds and gives its two words' low 16 bits, low byte first.
std::string SeedHead(GameState& state);
// Sets the generator from a seed head at the reader's position; a word the bytes do not hold
// reads as 0.
void ReadSeedHead(GameRandom& random, ByteReader& in);

std::int32_t WriteScrambled(GameRandom& random, std::string& out, const void* bytes,
                            std::size_t count);
// The low byte and then the second byte of each value, scrambled; returns their signed sum.
std::int32_t WriteScrambledShorts(GameRandom& random, std::string& out, const std::int32_t* values,
                                  std::size_t count);
// Reads and unscrambles up to count bytes (a file that ends early leaves the rest as it was);
// returns the signed sum of the clear bytes modulo 65536.
std::int32_t ReadScrambled(GameRandom& random, ByteReader& in, void* bytes, std::size_t count);
// Two bytes per value; each value becomes that unsigned 16-bit number.
std::int32_t ReadScrambledShorts(GameRandom& random, ByteReader& in, std::int32_t* values,
                                 std::size_t count);

// A party file's bytes as a party: only the first kMaxPartyFileBytes are read, and nothing when
// the checksum fails.
std::optional<Party> DecodeParty(std::string_view bytes);
// The inverse: the bytes of a party file holding the party (with its trailer when it has one),
// scrambled from its seed words; DecodeParty of them gives the party again, and EncodeParty of a
// decoded party gives the bytes it was decoded from.
std::string EncodeParty(const Party& party);
// The own party as its file carries it: the line-up's warriors and own_party_name, no trailer
// (the seed words left 0).
Party OwnParty(const GameState& state);

// The bytes of the own party's file (lineup, own_party_name), freshly seeded. The generator is
// left where the scrambled stream ended, so a trailer written next continues the sequence.
std::string PartyFileBytes(GameState& state);
// Writes the own party to party_file_name in the game folder, whole or not at all.
// 0 on success, -1 when the name is not a usable file name or the file cannot be written.
int WritePartyFile(GameState& state);

// A party file of the game folder, decoded: found on the state's shelf while the file is
// unchanged, else read (its first kMaxPartyFileBytes bytes, through the one bounded reader) and
// kept there. Null when it cannot be read or does not decode.
std::shared_ptr<const Party> ReadParty(const GameState& state, std::string_view name);

// Reads a party file of the game folder into slots 10..14 and opponent_party_name (ReadParty,
// then SetOpponent).
// 0 when the checksum matches (last_party_file then names the file; attach_condition and
// attach_file_name come from a trailer if there is one); -1 when the file cannot be opened or the
// checksum fails, after ResetOpponentSlots. attach_condition is 0 after every read without trailer.
// Only the first kMaxPartyFileBytes bytes are read: nothing after them is ever used.
int ReadPartyFile(GameState& state, std::string_view name);
// The same over bytes already in memory.
int ParsePartyFile(GameState& state, std::string_view name, std::string_view bytes);

}  // namespace torvo
