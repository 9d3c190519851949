/*
 * Computes the digests and seed values of a fair match on top of libsodium, and converts bytes to
 * hex and back. Pledges and match keys are built by feeding a tag word and fixed-size digests to
 * one incremental hasher, and the resulting key alone determines the seed stream. Hashing, random
 * drawing and the stream each make sure first that the library is initialised. The order of the
 * hashed fields is part of the result, so two sides agree only if both keep it.
 */
#include "fair/commitment.h"

#include <sodium.h>

#include <cstdlib>

namespace torvo {

namespace {

// libsodium is made ready once (its own call is idempotent and thread-safe); without a usable
// source of randomness no secret could be drawn, which the game never goes on without.
void SodiumReady() {
  // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure, hence the
  // test for >= 0.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

class Hasher {
 public:
  Hasher() {
    SodiumReady();
    crypto_generichash_init(&state_, nullptr, 0, kDigestBytes);
  }
  Hasher& Add(std::string_view bytes) {
    crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
    return *this;
  }
  Hasher& Add(const Digest& d) {
    crypto_generichash_update(&state_, d.data(), d.size());
    return *this;
  }
  // Ends the hash; a Hasher is good for one Final and takes no more bytes afterwards.
  Digest Final() {
    Digest out{};
    crypto_generichash_final(&state_, out.data(), out.size());
    return out;
  }

 private:
  crypto_generichash_state state_{};
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Digest HashOf(std::string_view bytes) { return Hasher().Add(bytes).Final(); }

Digest RandomDigest() {
  SodiumReady();
  Digest d{};
  randombytes_buf(d.data(), d.size());
  return d;
}

// The tag goes in without a terminator, so 6 + 32 + 32 = 70 bytes are hashed. It keeps a pledge's
// input apart from a match key's, which starts with another word.
Digest PledgeOf(const Digest& secret, const Digest& pledger_file_hash) {
  return Hasher().Add("pledge").Add(secret).Add(pledger_file_hash).Final();
}

Digest MatchKeyOf(const Digest& pledge, const Digest& secret, const Digest& challenge_value,
                  const Digest& challenger_file_hash, const Digest& pledger_file_hash) {
  return Hasher()
      .Add("match")
      .Add(pledge)
      .Add(secret)
      .Add(challenge_value)
      .Add(challenger_file_hash)
      .Add(pledger_file_hash)
      .Final();
}

// The nonce is fixed, so the same key gives the same values, and a larger count only extends the
// list. Bytes 34 F2 (hex) make 0xF234, cut to 0x7234 = 29236.
std::vector<std::int32_t> SeedStream(const Digest& key, std::size_t count) {
  static_assert(crypto_stream_chacha20_KEYBYTES == kDigestBytes);
  SodiumReady();
  std::vector<unsigned char> bytes(2 * count);
  const unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
  if (!bytes.empty()) crypto_stream_chacha20(bytes.data(), bytes.size(), nonce, key.data());
  std::vector<std::int32_t> values(count);
  // 65536 is a multiple of 32768: the low 15 bits of an even 16-bit draw are even over 0..32767.
  for (std::size_t i = 0; i < count; ++i)
    values[i] = static_cast<std::int32_t>((bytes[2 * i] | (bytes[2 * i + 1] << 8)) & 0x7FFF);
  return values;
}

std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes.size());
  for (char c : bytes) {
    // Without the cast a byte such as 0xE7 could be negative where char is signed, and the shift
    // would index outside kDigits.
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string HexOf(const Digest& digest) {
  return HexOf(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// One bad digit or an odd length refuses the whole input; an empty input gives an empty string,
// not nullopt.
std::optional<std::string> BytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::optional<Digest> DigestOfHex(std::string_view hex) {
  if (hex.size() != 2 * kDigestBytes) return std::nullopt;
  const std::optional<std::string> bytes = BytesOfHex(hex);
  if (!bytes) return std::nullopt;
  Digest d{};
  for (std::size_t i = 0; i < kDigestBytes; ++i) d[i] = static_cast<std::uint8_t>((*bytes)[i]);
  return d;
}

}  // namespace torvo
