// The hashes of a fair match: the pledge that binds a secret and a party file, the key a match
// draws its seeds from, and the seeds themselves. Neither player can choose the seeds: the one who
// runs the match pledged a secret before the other sent a fresh random value, and the seeds come
// from both.
//
//   H(x)      BLAKE2b with a 32-byte digest (libsodium's crypto_generichash, no key)
//   pledge    C = H("pledge" | secret | H(pledger's party file))
//   match key K = H("match" | C | secret | challenge value | H(challenger's file) | H(pledger's
//   file)) stream    ChaCha20 keyed with K, nonce 0; each 2 bytes, little-endian, cut to their low
//   15
//             bits, are one value 0..32767, as a seed source gives them. The first two seed the
//             generator when the match begins (its two words), the rest are the fresh seeds the
//             match draws, in order.
// Every field is 32 bytes, so the concatenations cannot be read two ways. Party files are hashed
// as their bytes lie; no text is ever hashed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvo {

inline constexpr std::size_t kDigestBytes = 32;
using Digest = std::array<std::uint8_t, kDigestBytes>;

Digest HashOf(std::string_view bytes);
// 32 bytes from the system's randomness.
Digest RandomDigest();

Digest PledgeOf(const Digest& secret, const Digest& pledger_file_hash);
Digest MatchKeyOf(const Digest& pledge, const Digest& secret, const Digest& challenge_value,
                  const Digest& challenger_file_hash, const Digest& pledger_file_hash);
// The first count values of the key's stream, each 0..32767.
std::vector<std::int32_t> SeedStream(const Digest& key, std::size_t count);

// Lower-case hex, two digits a byte; and back (nullopt unless exactly 64 hex digits, either case).
std::string HexOf(const Digest& digest);
std::string HexOf(std::string_view bytes);
std::optional<Digest> DigestOfHex(std::string_view hex);
std::optional<std::string> BytesOfHex(std::string_view hex);

}  // namespace torvo
