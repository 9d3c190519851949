/*
 * Writes pledges, challenges and proofs as short text blocks and reads them back out of mail text.
 * One table entry per kind drives both directions: the writer, the checksum and the reader all
 * walk the same key list, so a change to a kind's keys or their order changes all three together.
 * Reading goes from raw text to clean words, then to hex collected by key, then to checked bytes,
 * and at last to the typed value. Values are handed on only when the fault is kNone.
 */
#include "fair/fair_blocks.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::string_view kBlockEnd = "TORVO-END";
constexpr std::string_view kBlockVersion = "1";
// A party name the game keeps: at most 16 bytes of CP932.
constexpr std::size_t kBlockNameLimit = 16;

// One block's kind: its first word and its keys in order, each a digest but "name".
struct BlockKind {
  std::string_view begin;
  // The order here is the order of the lines written and of the bytes under the check. The reader
  // accepts the keys in any order, since it collects them by name first.
  std::vector<std::string_view> keys;
};

const BlockKind kPledgeKind{"TORVO-PLEDGE", {"pledge", "file", "name"}};
const BlockKind kChallengeKind{"TORVO-CHALLENGE", {"pledge", "value", "file", "name"}};
const BlockKind kProofKind{"TORVO-PROOF", {"pledge", "value", "secret", "cfile", "pfile"}};

using BlockValues = std::map<std::string_view, std::string>;  // key: the value's bytes

std::string_view DigestBytes(const Digest& d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

// The check: the kind word, then each value's bytes; the name with its length before it.
std::uint32_t BlockCheck(const BlockKind& kind, const BlockValues& values) {
  std::string bytes(kind.begin);
  for (std::string_view key : kind.keys) {
    const std::string& v = values.at(key);
    // The name is the one value whose length varies, so its length is hashed too; one byte is
    // enough for a limit of 16.
    if (key == "name") bytes += static_cast<char>(v.size());
    bytes += v;
  }
  // The CRC covers the decoded bytes and not their hex, so a change of letter case in the mail
  // does no harm.
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string WriteBlock(const BlockKind& kind, const BlockValues& values) {
  std::string out = std::string(kind.begin) + " " + std::string(kBlockVersion) + "\n";
  // An empty name is written as its bare key with no blank after it; the reader takes a key
  // without hex words as an empty value.
  for (std::string_view key : kind.keys)
    out += std::string(key) + (values.at(key).empty() ? "" : " ") + HexOf(values.at(key)) + "\n";
  char check[16];
  // Leading zeros are kept because the reader insists on exactly 8 digits.
  std::snprintf(check, sizeof check, "%08x", BlockCheck(kind, values));
  out += "check " + std::string(check) + "\n" + std::string(kBlockEnd) + "\n";
  return out;
}

bool IsHexWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The words of a text as the mail may have left it: lines split at any line end, each freed of
// its quoting ("> " at any depth) and of blanks at either end; a line ending in "=" (a
// quoted-printable soft break) joined to the next; "=XX" taken for its byte; anything that is not
// printable ASCII a blank.
std::vector<std::string> MailWords(std::string_view text) {
  std::string joined;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // A CR followed by LF is one line end, so the LF must not open an empty line of its own.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '>'))
      line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // No blank is added here, so a word cut by a soft break grows together again; any other line
    // end separates words.
    if (!line.empty() && line.back() == '=') {
      line.remove_suffix(1);
      joined += line;
    } else {
      joined += line;
      joined += ' ';
    }
    if (end == text.size()) break;
  }
  // Escapes are decoded only after the lines are joined. Decoded earlier, a line ending in "=3D"
  // would end in "=" and be taken for a soft break. As an example, "=70ledge" becomes "pledge",
  // 0x70 being "p".
  std::string clear;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char c = joined[i];
    // An "=" without two hex digits after it is no escape and stays as it is.
    if (c == '=' && i + 2 < joined.size() && HexValue(joined[i + 1]) >= 0 &&
        HexValue(joined[i + 2]) >= 0) {
      clear += static_cast<char>(HexValue(joined[i + 1]) * 16 + HexValue(joined[i + 2]));
      i += 2;
      continue;
    }
    clear += c;
  }
  std::vector<std::string> words;
  std::string word;
  for (char c : clear) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct BlockRead {
  BlockValues values;
  BlockFault fault = BlockFault::kMissing;
};

// Only the first block of the kind is tried: if it is damaged, a good one further down is not
// looked for. On a fault, values may be partly filled, so callers must check the fault first.
BlockRead ReadBlock(const BlockKind& kind, std::string_view text) {
  BlockRead read;
  const std::vector<std::string> words = MailWords(text);
  const auto begin = std::find(words.begin(), words.end(), kind.begin);
  if (begin == words.end()) return read;
  // From here on the begin word was found, so each early return reports damage unless a more exact
  // fault is set.
  read.fault = BlockFault::kDamaged;
  auto at = begin + 1;
  if (at == words.end()) return read;
  const std::string& version = *at++;
  if (version != kBlockVersion) {
    // A version word of digits other than "1" is reported as newer; a word with anything else in
    // it counts as damage.
    if (std::all_of(version.begin(), version.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
      read.fault = BlockFault::kNewerVersion;
    return read;
  }
  std::map<std::string, std::string> hex;
  std::string key;
  for (; at != words.end() && *at != kBlockEnd; ++at) {
    // Keys are tested before hex words. This is unambiguous only while each key has a letter
    // outside a-f, a rule that a new key must keep too.
    const bool known = *at == "check" || std::find(kind.keys.begin(), kind.keys.end(),
                                                   std::string_view(*at)) != kind.keys.end();
    if (known) {
      // A key seen twice is refused; otherwise the hex of both lines would run together into one
      // value.
      if (hex.count(*at)) return read;
      key = *at;
      // Creates the entry even if no hex follows, which is how an empty name differs from a
      // missing one.
      hex[key];
    } else if (!key.empty() && IsHexWord(*at)) {
      // A value may arrive in pieces: 64 digits wrapped into words of 40 and 24 are simply
      // appended in order.
      hex[key] += *at;
    } else {
      return read;
    }
  }
  // The words ran out before the end word, so the block was cut off.
  if (at == words.end()) return read;
  for (std::string_view k : kind.keys) {
    auto it = hex.find(std::string(k));
    if (it == hex.end()) return read;
    std::optional<std::string> bytes = BytesOfHex(it->second);
    if (!bytes) return read;
    // A name may have up to 16 bytes, must be valid CP932 and must hold no zero byte; every other
    // value must be exactly 32 bytes.
    if (k == "name" ? bytes->size() > kBlockNameLimit || !IsValidSjis(*bytes) ||
                          bytes->find('\0') != std::string::npos
                    : bytes->size() != kDigestBytes)
      return read;
    // The map's key is a view of the kind's own literal, so it stays valid after the words and the
    // hex map are gone.
    read.values[k] = std::move(*bytes);
  }
  auto check = hex.find("check");
  if (check == hex.end() || check->second.size() != 8) return read;
  // Only hex words were collected, and exactly 8 digits are left, so stoul cannot throw and the
  // number fits 32 bits.
  const unsigned long claimed = std::stoul(check->second, nullptr, 16);
  if (claimed != BlockCheck(kind, read.values)) {
    read.fault = BlockFault::kChecksum;
    return read;
  }
  read.fault = BlockFault::kNone;
  return read;
}

// The bytes must not be longer than a digest, as the copy has no bound of its own; ReadBlock has
// already held these values to 32 bytes.
Digest DigestOf(const std::string& bytes) {
  Digest d{};
  std::copy(bytes.begin(), bytes.end(), d.begin());
  return d;
}

}  // namespace

std::string PledgeBlock(const Pledge& p) {
  return WriteBlock(kPledgeKind, {{"pledge", std::string(DigestBytes(p.commitment))},
                                  {"file", std::string(DigestBytes(p.party_hash))},
                                  {"name", p.party_name}});
}

std::string ChallengeBlock(const Challenge& c) {
  return WriteBlock(kChallengeKind, {{"pledge", std::string(DigestBytes(c.pledge))},
                                     {"value", std::string(DigestBytes(c.value))},
                                     {"file", std::string(DigestBytes(c.party_hash))},
                                     {"name", c.party_name}});
}

std::string ProofBlock(const FairProof& p) {
  return WriteBlock(kProofKind, {{"pledge", std::string(DigestBytes(p.pledge))},
                                 {"value", std::string(DigestBytes(p.challenge))},
                                 {"secret", std::string(DigestBytes(p.secret))},
                                 {"cfile", std::string(DigestBytes(p.challenger_hash))},
                                 {"pfile", std::string(DigestBytes(p.pledger_hash))}});
}

PledgeReading ReadPledgeBlock(std::string_view text) {
  BlockRead read = ReadBlock(kPledgeKind, text);
  PledgeReading out;
  out.fault = read.fault;
  // With no fault every key of the kind is in the map, so the lookups by [] find real values and
  // add no empty ones.
  if (read.fault == BlockFault::kNone)
    out.pledge =
        Pledge{DigestOf(read.values["pledge"]), DigestOf(read.values["file"]), read.values["name"]};
  return out;
}

ChallengeReading ReadChallengeBlock(std::string_view text) {
  BlockRead read = ReadBlock(kChallengeKind, text);
  ChallengeReading out;
  out.fault = read.fault;
  if (read.fault == BlockFault::kNone)
    out.challenge = Challenge{DigestOf(read.values["pledge"]), DigestOf(read.values["value"]),
                              DigestOf(read.values["file"]), read.values["name"]};
  return out;
}

ProofReading ReadProofBlock(std::string_view text) {
  BlockRead read = ReadBlock(kProofKind, text);
  ProofReading out;
  out.fault = read.fault;
  if (read.fault == BlockFault::kNone) {
    FairProof p;
    p.pledge = DigestOf(read.values["pledge"]);
    p.challenge = DigestOf(read.values["value"]);
    p.secret = DigestOf(read.values["secret"]);
    p.challenger_hash = DigestOf(read.values["cfile"]);
    p.pledger_hash = DigestOf(read.values["pfile"]);
    // The pledger's file and the next pledge stay empty here, since the block does not carry them.
    out.proof = std::move(p);
  }
  return out;
}

std::string BlockFaultText(BlockFault fault) {
  switch (fault) {
    case BlockFault::kNone:
      return {};
    case BlockFault::kMissing:
      return "誓約・挑戦状・証明のどれも見つかりません"_sj;
    case BlockFault::kNewerVersion:
      return "新しい版のゲームで作られたものです\nこの版では読めません"_sj;
    case BlockFault::kDamaged:
      return "壊れています（欠けた行か、読めない値があります）"_sj;
    case BlockFault::kChecksum:
      return "壊れています（検査値が合いません）"_sj;
  }
  return {};
}

}  // namespace torvo
