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

constexpr char kRecordMagic[8] = {'T', 'O', 'R', 'V', 'O', 'R', 'E', 'C'};

using RecordOut = LittleEndianWriter;
using RecordIn = CheckedReader;

void PutSummary(RecordOut& out, const MatchSummary& s) {
  out.U16(static_cast<unsigned>(s.when.year));
  for (int v : {s.when.month, s.when.day, s.when.weekday, s.when.hour, s.when.minute, s.when.second})
    out.U8(static_cast<unsigned>(v));
  for (int v : {s.detail, s.winner, s.bouts, s.own_beaten, s.opponent_beaten})
    out.U8(static_cast<unsigned>(v));
  out.U8(s.has_sheet ? 1 : 0);
  out.U16(0);
  out.I32(s.hp_total);
  out.Field(s.own_party_name);
  out.Field(s.opponent_party_name);
}

bool GetSummary(RecordIn& in, MatchSummary& s) {
  s.when.year = static_cast<int>(in.U16());
  for (int* v : {&s.when.month, &s.when.day, &s.when.weekday, &s.when.hour, &s.when.minute,
                 &s.when.second})
    *v = static_cast<int>(in.U8());
  for (int* v : {&s.detail, &s.winner, &s.bouts, &s.own_beaten, &s.opponent_beaten})
    *v = static_cast<int>(in.U8());
  const unsigned flags = in.U8();
  const unsigned zero = in.U16();
  s.has_sheet = (flags & 1) != 0;
  s.hp_total = in.I32();
  in.Field(s.own_party_name);
  in.Field(s.opponent_party_name);
  // A relay ends when one side has lost all five: the loser lost five, the winner fewer. The
  // date is the clock's, so it exists and its weekday is its own.
  const int winner_lost = s.winner == 0 ? s.own_beaten : s.opponent_beaten;
  const int loser_lost = s.winner == 0 ? s.opponent_beaten : s.own_beaten;
  return in.ok() && (flags & ~1u) == 0 && zero == 0 && IsRealMoment(s.when) && s.detail <= 2 &&
         s.winner <= 1 && loser_lost == kPartySize && winner_lost < kPartySize &&
         s.bouts == s.own_beaten + s.opponent_beaten;
}

void PutWarrior(RecordOut& out, const WarriorSlot& w) {
  out.Field(w.name);
  for (int j = 0; j < AbilitySet::kAbilities; ++j) out.I32(w.ability[j]);
  out.I32(w.ability.class_code);
  out.I32(w.use_detail);
  out.Field(w.profile);
  out.Field(w.start_line);
  out.Field(w.win_line);
  out.Field(w.lose_line);
  for (const auto& m : w.magic_names) out.Field(m);
  for (const auto& a : w.attack_names) out.Field(a);
}

void GetWarrior(RecordIn& in, WarriorSlot& w) {
  in.Field(w.name);
  for (int j = 0; j < AbilitySet::kAbilities; ++j) w.ability[j] = in.I32();
  w.ability.class_code = in.I32();
  w.use_detail = in.I32();
  in.Field(w.profile);
  in.Field(w.start_line);
  in.Field(w.win_line);
  in.Field(w.lose_line);
  for (auto& m : w.magic_names) in.Field(m);
  for (auto& a : w.attack_names) in.Field(a);
}

}  // namespace

std::string EncodeRecord(const MatchRecord& record) {
  RecordOut body;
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

  RecordOut out;
  out.Raw(std::string_view(kRecordMagic, sizeof kRecordMagic));
  out.U16(kRecordVersion);
  out.U16(kRecordHeaderBytes);
  out.U32(static_cast<std::uint32_t>(body.bytes().size()));
  MatchSummary summary = record.summary;
  summary.has_sheet = !record.sheet.empty();
  PutSummary(out, summary);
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
  return {};
}

std::optional<MatchSummary> DecodeRecordHeader(std::string_view bytes) {
  if (bytes.size() < kRecordHeaderBytes) return std::nullopt;
  RecordIn in(bytes.substr(0, kRecordHeaderBytes));
  if (in.Raw(sizeof kRecordMagic) != std::string_view(kRecordMagic, sizeof kRecordMagic) ||
      in.U16() != kRecordVersion || in.U16() != kRecordHeaderBytes)
    return std::nullopt;
  in.U32();
  MatchSummary s;
  if (!GetSummary(in, s)) return std::nullopt;
  if (in.U32() != Crc32Of(bytes.substr(0, kRecordHeaderBytes - 4)) || !in.ok())
    return std::nullopt;
  return s;
}

DecodedRecord DecodeRecord(std::string_view bytes) {
  DecodedRecord result;
  auto fail = [&](RecordFault f) {
    result.fault = f;
    return result;
  };
  if (bytes.size() < 12 ||
      bytes.substr(0, sizeof kRecordMagic) != std::string_view(kRecordMagic, sizeof kRecordMagic))
    return fail(RecordFault::kNotARecord);
  RecordIn in(bytes);
  in.Raw(sizeof kRecordMagic);
  const unsigned version = in.U16();
  if (version > kRecordVersion) return fail(RecordFault::kNewerVersion);
  if (version != kRecordVersion || bytes.size() > kMaxRecordBytes ||
      bytes.size() < kRecordHeaderBytes + 4)
    return fail(RecordFault::kDamaged);
  const std::optional<MatchSummary> summary = DecodeRecordHeader(bytes);
  in.U16();
  const std::uint32_t body_size = in.U32();
  if (!summary || body_size != bytes.size() - kRecordHeaderBytes - 4) return fail(RecordFault::kDamaged);
  if (!EndsWithItsCrc(bytes)) return fail(RecordFault::kDamaged);

  MatchRecord r;
  r.summary = *summary;
  RecordIn body(bytes.substr(kRecordHeaderBytes, body_size));
  for (WarriorSlot& w : r.own) GetWarrior(body, w);
  const unsigned name_size = body.U8();
  r.opponent_file_name = std::string(body.Raw(name_size));
  const unsigned party_size = body.U16();
  const std::string_view party_bytes = body.Raw(party_size);
  r.random_add_word = body.U32();
  r.random_mix_word = body.U32();
  const unsigned seed_count = body.U16();
  if (seed_count > kMaxRecordSeeds) return fail(RecordFault::kDamaged);
  for (unsigned k = 0; k < seed_count && body.ok(); ++k) r.seeds.push_back(body.I32());
  const unsigned sheet_size = body.U16();
  r.sheet = std::string(body.Raw(sheet_size));
  const bool seeds_fit = std::all_of(r.seeds.begin(), r.seeds.end(),
                                     [](std::int32_t s) { return s >= 0 && s <= 32767; });
  if (!body.ok() || body.left() != 0 || name_size == 0 || party_size > 1580 ||
      sheet_size > kMaxRecordSheetBytes || r.summary.has_sheet != (sheet_size > 0) || !seeds_fit ||
      !IsValidSjis(r.opponent_file_name) ||
      r.opponent_file_name.find_first_of("/\\", 0) != std::string::npos)
    return fail(RecordFault::kDamaged);
  // Each warrior as the game can hold one: abilities that a roster or party file keeps (16 bits),
  // the class they make, details on or off.
  for (const WarriorSlot& w : r.own) {
    for (int j = 0; j < AbilitySet::kAbilities; ++j)
      if (w.ability[j] < -32768 || w.ability[j] > 65535) return fail(RecordFault::kDamaged);
    if (w.ability.class_code != ClassCodeOf(w.ability) || (w.use_detail != 0 && w.use_detail != 1))
      return fail(RecordFault::kDamaged);
  }
  // The opponent must read as the arena read it, or the replay would be of another match.
  std::optional<Party> opponent =
      party_size <= kMaxPartyFileBytes ? DecodeParty(party_bytes) : std::nullopt;
  if (!opponent || FieldText(opponent->name) != FieldText(r.summary.opponent_party_name))
    return fail(RecordFault::kBadPartyFile);
  r.opponent = std::move(*opponent);
  result.record = std::move(r);
  return result;
}

std::string RecordsFolder(const std::string& game_dir) {
  std::optional<std::string> path = GamePath(game_dir, kRecordsFolder);
  return path ? *path + "/" : std::string();
}

std::string ReceivedRecordsFolder(const std::string& game_dir) {
  const std::string records = RecordsFolder(game_dir);
  return records.empty() ? std::string() : records + kReceivedRecordsFolder + "/";
}

namespace {

bool HasRecordExtension(std::string_view name) {
  const std::size_t n = std::strlen(kRecordExtension);
  if (name.size() <= n) return false;
  std::string_view ext = name.substr(name.size() - n);
  return std::equal(ext.begin(), ext.end(), kRecordExtension, [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == b;
  });
}

std::string RecordStem(const CalendarTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return b;
}

bool EarlierThan(const CalendarTime& a, const CalendarTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

}  // namespace

std::vector<RecordEntry> ListRecords(const std::string& game_dir,
                                     std::vector<std::string>* unreadable) {
  std::vector<RecordEntry> entries;
  const std::string folder = RecordsFolder(game_dir);
  if (folder.empty()) return entries;
  const std::string received = std::string(kReceivedRecordsFolder) + "/";
  for (RecordOrigin origin : {RecordOrigin::kOwn, RecordOrigin::kReceived}) {
    const std::string prefix = origin == RecordOrigin::kOwn ? std::string() : received;
    for (const std::string& name : FolderEntries(folder + prefix)) {
      if (!HasRecordExtension(name) || name.front() == '.') continue;
      RecordEntry entry;
      entry.file_name = prefix + name;
      entry.origin = origin;
      std::optional<FileBytes> head = ReadRegularFile(folder + entry.file_name, kRecordHeaderBytes);
      if (!head) continue;  // a folder or a device named like a record: no record at all
      entry.stamp = head->stamp;
      std::optional<MatchSummary> summary = DecodeRecordHeader(head->bytes);
      if (!summary) {
        if (unreadable) unreadable->push_back(entry.file_name);
        continue;
      }
      entry.summary = *summary;
      entries.push_back(std::move(entry));
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const RecordEntry& a, const RecordEntry& b) {
    if (EarlierThan(a.summary.when, b.summary.when)) return false;
    if (EarlierThan(b.summary.when, a.summary.when)) return true;
    // Of one second, the record written later has the longer name ("-2", then "-10").
    if (a.file_name.size() != b.file_name.size()) return a.file_name.size() > b.file_name.size();
    return a.file_name > b.file_name;
  });
  return entries;
}

DecodedRecord ReadRecordFile(const std::string& path) {
  std::optional<FileBytes> read = ReadRegularFile(path, kMaxRecordBytes + 1);
  if (!read) {
    DecodedRecord none;
    none.fault = RecordFault::kNotARecord;
    return none;
  }
  return DecodeRecord(read->bytes);
}

namespace {

// Writes bytes whole under a fresh name made of the date into folder (made when missing).
std::string WriteUnderFreshName(const std::string& folder, const CalendarTime& when,
                                const std::string& bytes) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return {};
  const std::string stem = RecordStem(when);
  for (int n = 1; n < 1000; ++n) {
    std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + kRecordExtension;
    struct stat st {};
    if (::lstat((folder + name).c_str(), &st) == 0) continue;
    return WriteFileWhole(folder + name, bytes) ? name : std::string();
  }
  return {};
}

}  // namespace

std::string WriteRecord(const std::string& game_dir, const MatchRecord& record) {
  const std::string folder = RecordsFolder(game_dir);
  if (folder.empty()) return {};
  const std::string bytes = EncodeRecord(record);
  // A record that would not read back (a warrior the files cannot hold) is not kept.
  if (!DecodeRecord(bytes).record) return {};
  return WriteUnderFreshName(folder, record.summary.when, bytes);
}

std::string MatchKey(const MatchRecord& record) {
  MatchRecord key = record;
  key.summary.detail = 0;
  key.opponent_file_name = "-";
  return EncodeRecord(key);
}

bool SameMatch(const MatchRecord& a, const MatchRecord& b) { return MatchKey(a) == MatchKey(b); }

RecordReceipt ReceiveRecord(const std::string& game_dir, std::string_view bytes) {
  RecordReceipt receipt;
  const DecodedRecord decoded = DecodeRecord(bytes);
  if (!decoded.record) {
    receipt.result = RecordReceipt::kRefused;
    receipt.fault = decoded.fault;
    return receipt;
  }
  const MatchRecord& record = *decoded.record;
  const std::string folder = RecordsFolder(game_dir);
  if (folder.empty()) {
    receipt.result = RecordReceipt::kCannotWrite;
    return receipt;
  }
  // The same match, own or received, is kept once: only records of the same second can be it.
  const std::string key = MatchKey(record);
  for (const RecordEntry& e : ListRecords(game_dir)) {
    if (EarlierThan(e.summary.when, record.summary.when) ||
        EarlierThan(record.summary.when, e.summary.when))
      continue;
    const DecodedRecord kept = ReadRecordFile(folder + e.file_name);
    if (kept.record && MatchKey(*kept.record) == key) {
      receipt.result = RecordReceipt::kAlreadyKept;
      receipt.file_name = e.file_name;
      return receipt;
    }
  }
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    receipt.result = RecordReceipt::kCannotWrite;
    return receipt;
  }
  const std::string name =
      WriteUnderFreshName(ReceivedRecordsFolder(game_dir), record.summary.when, std::string(bytes));
  if (name.empty()) {
    receipt.result = RecordReceipt::kCannotWrite;
    return receipt;
  }
  receipt.result = RecordReceipt::kKept;
  receipt.file_name = std::string(kReceivedRecordsFolder) + "/" + name;
  return receipt;
}

std::vector<OpponentTally> TallyByOpponent(const std::vector<RecordEntry>& entries) {
  std::vector<OpponentTally> tallies;
  std::map<std::string, std::size_t> index;
  std::set<std::uint64_t> seen;
  for (const RecordEntry& e : entries) {
    if (e.origin != RecordOrigin::kOwn) continue;
    std::string name(FieldText(e.summary.opponent_party_name));
    auto [it, fresh] = index.try_emplace(name, tallies.size());
    if (fresh) tallies.push_back({name});
    if (!e.standing.Counts() || !seen.insert(e.standing.match_key).second) continue;
    OpponentTally& t = tallies[it->second];
    ++t.matches;
    (e.summary.winner == 0 ? t.wins : t.losses) += 1;
  }
  return tallies;
}

}  // namespace torvo
