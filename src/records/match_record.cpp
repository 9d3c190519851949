/*
 * Turns a match record into bytes and back. The layout templates name the header and warrior
 * fields once and run with either a writer or a reader, so these parts keep one order in both
 * directions; the rest of the body, the proof included, has separate writing and reading code that
 * must be changed together. Encoding builds the body first, then the header that states its size,
 * then seals the whole. Decoding works from the outside in, through magic, version, sizes and
 * checksums to the single values, and stops at the first fault. The match key reuses the encoder,
 * so matches compare as plain byte strings.
 */
#include "records/match_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "files/checked_bytes.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// Eight characters with no closing NUL, so views of it are built with an explicit size.
constexpr char kRecordMagic[8] = {'T', 'O', 'R', 'V', 'O', 'R', 'E', 'C'};

// The two directions of the one description of each part of a record below.
struct RecordPut {
  static constexpr bool kReading = false;
  LittleEndianWriter& out;
  // The reference is non-const only to match RecordGet, so that one layout template compiles with
  // both; the number methods here change nothing.
  void U8(int& v) { out.U8(static_cast<unsigned>(v)); }
  void U16(int& v) { out.U16(static_cast<unsigned>(v)); }
  void I32(std::int32_t& v) { out.I32(v); }
  template <std::size_t N>
  void Field(TextField<N>& f) {
    out.Field(f);
  }
};

struct RecordGet {
  static constexpr bool kReading = true;
  CheckedReader& in;
  void U8(int& v) { v = static_cast<int>(in.U8()); }
  void U16(int& v) { v = static_cast<int>(in.U16()); }
  void I32(std::int32_t& v) { v = in.I32(); }
  template <std::size_t N>
  void Field(TextField<N>& f) {
    in.Field(f);
  }
};

// The header after its sizes (bytes 16..71): date and time, the result, the flags, the zero
// word, the winning team's hit points and both party names.
template <class IO>
void SummaryLayout(IO& io, MatchSummary& s, int& flags, int& zero) {
  // The order and widths of these calls are the file format: 2 + 6 + 5 + 1 + 2 + 4 + 18 + 18 = 56
  // bytes, offsets 16 to 71. Moving one would misread records already stored.
  io.U16(s.when.year);
  for (int* v :
       {&s.when.month, &s.when.day, &s.when.weekday, &s.when.hour, &s.when.minute, &s.when.second})
    io.U8(*v);
  for (int* v : {&s.detail, &s.winner, &s.bouts, &s.own_beaten, &s.opponent_beaten}) io.U8(*v);
  io.U8(flags);
  io.U16(zero);
  io.I32(s.hp_total);
  io.Field(s.own_party_name);
  io.Field(s.opponent_party_name);
}

// One of the own five (306 bytes): name, six abilities, class and detail switch (4 bytes each),
// four lines, five spell names and five attack names.
template <class IO>
void WarriorLayout(IO& io, WarriorSlot& w) {
  io.Field(w.name);
  for (int j = 0; j < AbilitySet::kAbilities; ++j) io.I32(w.ability[j]);
  io.I32(w.ability.class_code);
  io.I32(w.use_detail);
  for (auto* line : {&w.profile, &w.start_line, &w.win_line, &w.lose_line}) io.Field(*line);
  for (auto& m : w.magic_names) io.Field(m);
  for (auto& a : w.attack_names) io.Field(a);
}

void PutSummary(LittleEndianWriter& out, const MatchSummary& summary) {
  // The shared layout takes non-const references, so it runs on a copy and the caller's summary
  // can stay const.
  MatchSummary s = summary;
  int flags = s.has_sheet ? 1 : 0, zero = 0;
  RecordPut put{out};
  SummaryLayout(put, s, flags, zero);
}

bool GetSummary(CheckedReader& in, MatchSummary& s) {
  int flags = 0, zero = 0;
  RecordGet get{in};
  SummaryLayout(get, s, flags, zero);
  s.has_sheet = (flags & 1) != 0;
  // A relay ends when one side has lost all five: the loser lost five, the winner fewer. The
  // date is the clock's, so it exists and its weekday is its own.
  const int winner_lost = s.winner == 0 ? s.own_beaten : s.opponent_beaten;
  // With winner 0, two own and five opponent warriors beaten, winner_lost is 2, loser_lost is 5
  // and bouts must be 7, as each bout beats one warrior.
  const int loser_lost = s.winner == 0 ? s.opponent_beaten : s.own_beaten;
  // The fields are read before ok() is asked, so a short read is caught here. By then s is already
  // filled, and a caller must drop it on false.
  return in.ok() && (flags & ~1) == 0 && zero == 0 && IsRealMoment(s.when) && s.detail <= 2 &&
         s.winner <= 1 && loser_lost == kPartySize && winner_lost < kPartySize &&
         s.bouts == s.own_beaten + s.opponent_beaten;
}

void PutWarrior(LittleEndianWriter& out, const WarriorSlot& warrior) {
  WarriorSlot w = warrior;
  RecordPut put{out};
  WarriorLayout(put, w);
}

void GetWarrior(CheckedReader& in, WarriorSlot& w) {
  RecordGet get{in};
  WarriorLayout(get, w);
}

void PutRecordDigest(LittleEndianWriter& out, const Digest& d) {
  out.Raw(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

Digest GetRecordDigest(CheckedReader& in) {
  Digest d{};
  const std::string_view b = in.Raw(kDigestBytes);
  // After a failed read the digest stays all zero; the caller still has to ask in.ok() to tell
  // that from a stored value.
  if (in.ok()) std::copy(b.begin(), b.end(), d.begin());
  return d;
}

void PutProof(LittleEndianWriter& out, const FairProof& p) {
  for (const Digest* d : {&p.pledge, &p.challenge, &p.secret, &p.challenger_hash, &p.pledger_hash})
    PutRecordDigest(out, *d);
  out.U16(static_cast<unsigned>(p.pledger_file.size()));
  out.Raw(p.pledger_file);
  out.U8(p.next ? 1 : 0);
  // A flag of 0 ends the proof here. GetProof depends on that and reads no pledge after it.
  if (!p.next) return;
  PutRecordDigest(out, p.next->commitment);
  PutRecordDigest(out, p.next->party_hash);
  out.U8(static_cast<unsigned>(p.next->party_name.size()));
  out.Raw(p.next->party_name);
}

// A proof as a record can hold one; nullopt for anything else.
std::optional<FairProof> GetProof(CheckedReader& in) {
  FairProof p;
  for (Digest* d : {&p.pledge, &p.challenge, &p.secret, &p.challenger_hash, &p.pledger_hash})
    *d = GetRecordDigest(in);
  p.pledger_file = std::string(in.Raw(in.U16()));
  const unsigned next = in.U8();
  if (next == 1) {
    Pledge n;
    n.commitment = GetRecordDigest(in);
    n.party_hash = GetRecordDigest(in);
    n.party_name = std::string(in.Raw(in.U8()));
    // The limit is 18 - 2 = 16 bytes, and a NUL inside the name is refused although the length
    // would allow it.
    if (n.party_name.size() > kPartyNameSize - 2 || !IsValidSjis(n.party_name) ||
        n.party_name.find('\0') != std::string::npos)
      return std::nullopt;
    p.next = std::move(n);
  }
  // Flags above 1 are refused, not taken as true. Whether the pledged file decodes is not asked
  // here; FairEvidenceOf finds that out.
  if (!in.ok() || next > 1 || p.pledger_file.empty() || p.pledger_file.size() > 1580)
    return std::nullopt;
  return p;
}

}  // namespace

std::string EncodeRecord(const MatchRecord& record) {
  // The body gets its own buffer because the header in front of it must state its size.
  LittleEndianWriter body;
  for (const WarriorSlot& w : record.own) PutWarrior(body, w);
  body.U8(static_cast<unsigned>(record.opponent_file_name.size()));
  body.Raw(record.opponent_file_name);
  body.U16(static_cast<unsigned>(record.opponent.bytes.size()));
  body.Raw(record.opponent.bytes);
  body.U32(record.random_add_word);
  body.U32(record.random_mix_word);
  body.U16(static_cast<unsigned>(record.seeds.size()));
  for (std::int32_t s : record.seeds) body.I32(s);
  body.U16(static_cast<unsigned>(record.sheet.size()));
  body.Raw(record.sheet);
  if (record.proof) PutProof(body, *record.proof);

  LittleEndianWriter out;
  out.Raw(std::string_view(kRecordMagic, sizeof kRecordMagic));
  out.U16(record.proof ? kFairRecordVersion : kRecordVersion);
  out.U16(kRecordHeaderBytes);
  out.U32(static_cast<std::uint32_t>(body.bytes().size()));
  MatchSummary summary = record.summary;
  // Taken from the sheet itself, whatever the caller's summary says, since DecodeRecord refuses a
  // flag that disagrees with the sheet's size.
  summary.has_sheet = !record.sheet.empty();
  PutSummary(out, summary);
  // At this point out holds bytes 0 to 71 only, so the listing can verify a header without having
  // the body.
  out.U32(Crc32Of(out.bytes()));
  out.Raw(body.bytes());
  out.Seal();
  return std::move(out.bytes());
}

std::string RecordFaultText(RecordFault fault) {
  switch (fault) {
    case RecordFault::kNone:
      return {};
    case RecordFault::kNotARecord:
      return "対戦記録のファイルではありません"_sj;
    case RecordFault::kNewerVersion:
      return "新しい版のゲームで作られた対戦記録です\nこの版では読めません"_sj;
    case RecordFault::kDamaged:
      return "対戦記録が壊れています\n（長さか検査値が合いません）"_sj;
    case RecordFault::kBadPartyFile:
      return "対戦記録の中の相手パーティファイルが壊れています"_sj;
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new fault has no text.
  return {};
}

std::optional<MatchSummary> DecodeRecordHeader(std::string_view bytes) {
  if (bytes.size() < kRecordHeaderBytes) return std::nullopt;
  CheckedReader in(bytes.substr(0, kRecordHeaderBytes));
  if (in.Raw(sizeof kRecordMagic) != std::string_view(kRecordMagic, sizeof kRecordMagic))
    return std::nullopt;
  const unsigned version = in.U16();
  if ((version != kRecordVersion && version != kFairRecordVersion) ||
      in.U16() != kRecordHeaderBytes)
    return std::nullopt;
  // The body size cannot be judged from the header alone; DecodeRecord compares it with the length
  // of the whole file.
  in.U32();
  MatchSummary s;
  if (!GetSummary(in, s)) return std::nullopt;
  if (in.U32() != Crc32Of(bytes.substr(0, kRecordHeaderBytes - 4)) || !in.ok()) return std::nullopt;
  return s;
}

DecodedRecord DecodeRecord(std::string_view bytes) {
  DecodedRecord result;
  // result.record is set only in the last step, so a fault never comes with half a record.
  auto fail = [&](RecordFault f) {
    result.fault = f;
    return result;
  };
  if (bytes.size() < 12 ||
      bytes.substr(0, sizeof kRecordMagic) != std::string_view(kRecordMagic, sizeof kRecordMagic))
    return fail(RecordFault::kNotARecord);
  CheckedReader in(bytes);
  in.Raw(sizeof kRecordMagic);
  const unsigned version = in.U16();
  // Tested before sizes and checksums, so a record from a newer game is reported as newer even if
  // its layout would fail those tests.
  if (version > kFairRecordVersion) return fail(RecordFault::kNewerVersion);
  if (version < kRecordVersion || bytes.size() > kMaxRecordBytes ||
      bytes.size() < kRecordHeaderBytes + 4)
    return fail(RecordFault::kDamaged);
  const std::optional<MatchSummary> summary = DecodeRecordHeader(bytes);
  in.U16();
  const std::uint32_t body_size = in.U32();
  // Header and closing checksum take 76 + 4 bytes, so a file of 2,000 bytes must state a body of
  // 1,920. The minimum size tested above keeps this subtraction from wrapping round.
  if (!summary || body_size != bytes.size() - kRecordHeaderBytes - 4)
    return fail(RecordFault::kDamaged);
  if (!EndsWithItsCrc(bytes)) return fail(RecordFault::kDamaged);

  MatchRecord r;
  r.summary = *summary;
  CheckedReader body(bytes.substr(kRecordHeaderBytes, body_size));
  for (WarriorSlot& w : r.own) GetWarrior(body, w);
  const unsigned name_size = body.U8();
  r.opponent_file_name = std::string(body.Raw(name_size));
  const unsigned party_size = body.U16();
  const std::string_view party_bytes = body.Raw(party_size);
  r.random_add_word = body.U32();
  r.random_mix_word = body.U32();
  const unsigned seed_count = body.U16();
  // Checked before the loop, so an excessive count never drives it; ok() ends the loop early when
  // the body runs out.
  if (seed_count > kMaxRecordSeeds) return fail(RecordFault::kDamaged);
  for (unsigned k = 0; k < seed_count && body.ok(); ++k) r.seeds.push_back(body.I32());
  const unsigned sheet_size = body.U16();
  r.sheet = std::string(body.Raw(sheet_size));
  // A version 1 record has no proof, and bytes after its sheet make the left() test below fail.
  if (version == kFairRecordVersion) {
    r.proof = GetProof(body);
    if (!r.proof) return fail(RecordFault::kDamaged);
  }
  const bool seeds_fit = std::all_of(r.seeds.begin(), r.seeds.end(),
                                     [](std::int32_t s) { return s >= 0 && s <= 32767; });
  // The body must be used up exactly. Path separators are refused in the opponent's file name, so
  // it stays a plain name and cannot lead into another folder.
  if (!body.ok() || body.left() != 0 || name_size == 0 || party_size > 1580 ||
      sheet_size > kMaxRecordSheetBytes || r.summary.has_sheet != (sheet_size > 0) || !seeds_fit ||
      !IsValidSjis(r.opponent_file_name) ||
      r.opponent_file_name.find_first_of("/\\", 0) != std::string::npos)
    return fail(RecordFault::kDamaged);
  // Each warrior as the game can hold one: abilities that a roster or party file keeps (16 bits),
  // the class they make, details on or off.
  for (const WarriorSlot& w : r.own) {
    // The range spans both signed and unsigned 16-bit values: -32768 and 65535 pass, 70000 does
    // not.
    for (int j = 0; j < AbilitySet::kAbilities; ++j)
      if (w.ability[j] < -32768 || w.ability[j] > 65535) return fail(RecordFault::kDamaged);
    if (w.ability.class_code != ClassCodeOf(w.ability) || (w.use_detail != 0 && w.use_detail != 1))
      return fail(RecordFault::kDamaged);
  }
  // The opponent must read as the arena read it, or the replay would be of another match.
  std::optional<Party> opponent =
      party_size <= kMaxPartyFileBytes ? DecodeParty(party_bytes) : std::nullopt;
  // A party file that decodes but bears another name than the header also gives this fault, so the
  // listing and the replay agree on the opponent.
  if (!opponent || FieldText(opponent->name) != FieldText(r.summary.opponent_party_name))
    return fail(RecordFault::kBadPartyFile);
  r.opponent = std::move(*opponent);
  result.record = std::move(r);
  return result;
}

std::string MatchKey(const MatchRecord& record) {
  // The two fields that may differ are made equal in a copy. Encoding computes both checksums
  // afresh, so they cannot set equal matches apart. A proof stays in the key.
  MatchRecord key = record;
  key.summary.detail = 0;
  key.opponent_file_name = "-";
  return EncodeRecord(key);
}

}  // namespace torvo
