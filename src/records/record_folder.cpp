/*
 * Keeps match records as files in two folders, one for matches played here and one inside it for
 * those received. Listing reads just the headers and leaves each entry's standing unchecked; the
 * caller must fill that in before the tally counts anything. Both ways of storing a record decode
 * it first and share one routine that picks an unused name from the match's date. Receiving also
 * searches the listing for the same match, comparing whole match keys. File names in entries and
 * receipts are relative to the records folder, so a received one carries its subfolder.
 */
#include "records/record_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "files/whole_write.h"

namespace torvo {

std::string RecordsFolder(const std::string& game_dir) {
  std::optional<std::string> path = GamePath(game_dir, kRecordsFolder);
  return path ? *path + "/" : std::string();
}

std::string ReceivedRecordsFolder(const std::string& game_dir) {
  const std::string records = RecordsFolder(game_dir);
  return records.empty() ? std::string() : records + kReceivedRecordsFolder + "/";
}

namespace {

// Only the name's letters are raised to upper case, so "a.tvr" matches while kRecordExtension
// itself must stay upper case. A bare ".TVR" has no stem and is refused.
bool HasRecordExtension(std::string_view name) {
  const std::size_t n = std::strlen(kRecordExtension);
  if (name.size() <= n) return false;
  std::string_view ext = name.substr(name.size() - n);
  return std::equal(ext.begin(), ext.end(), kRecordExtension, [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == b;
  });
}

// 16 December 2026, 15:30:05 gives "20261216-153005". The zero padding makes names sort by date.
std::string RecordStem(const CalendarTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return b;
}

// The weekday is left out, as it follows from the date. When neither of two times is earlier, they
// are the same second.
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
      // The extension test comes first and refuses an empty name, which front() needs.
      if (!HasRecordExtension(name) || name.front() == '.') continue;
      RecordEntry entry;
      entry.file_name = prefix + name;
      entry.origin = origin;
      // A file shorter than a header still gets this far; DecodeRecordHeader refuses it and it is
      // reported as unreadable.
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
  // The "received/" prefix counts towards the name's length, so within one second received records
  // come before own ones.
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
  // The one byte beyond the limit lets DecodeRecord see that a file is too long and call it
  // damaged, where a cut at the limit would hide the excess.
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
  // This makes only the last folder of the path; its parent must exist already.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return {};
  const std::string stem = RecordStem(when);
  for (int n = 1; n < 1000; ++n) {
    std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + kRecordExtension;
    struct stat st {};
    // lstat does not follow links, so even a link that leads nowhere counts as a taken name. The
    // names tried run from the bare stem through "-2" up to "-999".
    if (::lstat((folder + name).c_str(), &st) == 0) continue;
    return WriteFileWhole(folder + name, bytes) ? name : std::string();
  }
  return {};
}

}  // namespace

std::string WriteRecord(const std::string& game_dir, const MatchRecord& record) {
  const std::string folder = RecordsFolder(game_dir);
  if (folder.empty()) return {};
  // The bytes are decoded again before anything touches the disk, because EncodeRecord itself does
  // not check what it is given.
  const std::string bytes = EncodeRecord(record);
  // A record that would not read back (a warrior the files cannot hold) is not kept.
  if (!DecodeRecord(bytes).record) return {};
  return WriteUnderFreshName(folder, record.summary.when, bytes);
}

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
    // A kept file whose header reads but whose body is damaged is no twin, so a good copy of that
    // match can still be received.
    if (kept.record && MatchKey(*kept.record) == key) {
      receipt.result = RecordReceipt::kAlreadyKept;
      receipt.file_name = e.file_name;
      return receipt;
    }
  }
  // The records folder is made first, as WriteUnderFreshName makes only the received folder inside
  // it.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    receipt.result = RecordReceipt::kCannotWrite;
    return receipt;
  }
  // The bytes are stored as they came, not encoded again.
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
  // Holds positions, not pointers, because tallies may move its elements as it grows.
  std::map<std::string, std::size_t> index;
  std::set<std::uint64_t> seen;
  for (const RecordEntry& e : entries) {
    if (e.origin != RecordOrigin::kOwn) continue;
    std::string name(FieldText(e.summary.opponent_party_name));
    auto [it, fresh] = index.try_emplace(name, tallies.size());
    // The line is added before the record is judged, so an opponent whose records do not count
    // still appears, with 0 matches.
    if (fresh) tallies.push_back({name});
    // Counts() is asked first, so an unsound copy does not use up the match key and a sound copy
    // later in the list still counts.
    if (!e.standing.Counts() || !seen.insert(e.standing.match_key).second) continue;
    OpponentTally& t = tallies[it->second];
    ++t.matches;
    (e.summary.winner == 0 ? t.wins : t.losses) += 1;
  }
  return tallies;
}

}  // namespace torvo
