#include "fuzz_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "arena/match_replay.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "certificate/news_sheet.h"
#include "certificate/sheet_reading.h"
#include "fair/fair_blocks.h"
#include "fair/fair_book.h"
#include "files/checked_bytes.h"
#include "files/game_path.h"
#include "files/roster_csv.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "music/background_music.h"
#include "music/midi_file.h"
#include "records/match_record.h"
#include "state/box.h"
#include "state/clock.h"
#include "state/sjis.h"

namespace torvo_fuzz {

namespace {

class QuietBox : public torvo::Box {
 public:
  void Show(std::string_view, std::string_view, torvo::BoxIcon) override {}
  bool Ask(std::string_view, std::string_view) override { return false; }
};

class StillClock : public torvo::Clock {
 public:
  std::uint64_t UptimeMilliseconds() override { return 1000; }
  torvo::CalendarTime Now() override { return {2024, 3, 10, 0, 15, 5, 0}; }
};

// One scratch game folder for the whole run, in memory where the system offers it: every write
// of the game is flushed to disk, which on a real disk would bound a run to a few dozen inputs a
// second.
const std::string& Scratch() {
  static const std::string dir = [] {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/torvo-fuzz-XXXXXX"
                                                                    : "/tmp/torvo-fuzz-XXXXXX";
    char* name = pattern.data();
    if (!::mkdtemp(name)) std::abort();
    static std::string made = name;
    std::atexit([] { std::filesystem::remove_all(made); });
    return std::string(name) + "/";
  }();
  return dir;
}

torvo::GameState FreshState() {
  torvo::GameState state;
  state.program_dir = Scratch();
  torvo::InitGameState(state);
  return state;
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void Put(const std::string& name, std::string_view bytes) {
  if (!torvo::WriteFileWhole(Scratch() + name, bytes)) std::abort();
}

void PlayMatch(torvo::GameState& state) {
  QuietBox box;
  StillClock clock;
  torvo::MatchPorts ports;
  ports.box = &box;
  torvo::RunMatch(state, ports, clock);
}

}  // namespace

int PartyMatch(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put("X.PFD", Bytes(data, size));
  torvo::SearchOpponents(state);
  int index = torvo::FindOpponent(state, "X.PFD");
  if (index < 0) return 0;
  state.party_theme_found = 0;
  torvo::LoadOpponent(state, index);
  PlayMatch(state);
  return 0;
}

int RosterMatch(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  if (torvo::ParseRoster(state, Bytes(data, size)) < 0) return 0;
  // The own party meets itself: its warriors as the opponent's.
  for (int p = 0; p < torvo::kPartySize; ++p)
    state.slots[torvo::kOpponentFirst + p] = state.slots[state.lineup[p]];
  PlayMatch(state);
  return 0;
}

int CsvImport(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  std::string bytes(Bytes(data, size));
  std::FILE* f = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (!f) return 0;
  if (!torvo::ReadCsvRoster(state, f)) {
    // What was accepted exports and imports again unchanged.
    std::string block = torvo::RosterCsvBlock(state);
    std::FILE* again = ::fmemopen(block.data(), block.size(), "rb");
    torvo::GameState other = FreshState();
    if (torvo::ReadCsvRoster(other, again)) std::abort();
    std::fclose(again);
    if (torvo::RosterCsvBlock(other) != block) std::abort();
  }
  std::fclose(f);
  return 0;
}

int Certificate(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put("PT_NEWS.TXT", Bytes(data, size));
  const bool strict = torvo::CheckCertificate(state, "PT_NEWS.TXT");
  // The reading that undoes the mail's changes accepts what the check alone accepts, and what it
  // accepts is a sheet the check alone accepts once restored.
  const torvo::SheetReading reading = torvo::ReadSheetFile(state, "PT_NEWS.TXT");
  if (strict && !reading.genuine && size <= torvo::kMaxSheetFileBytes) std::abort();
  if (reading.genuine && !torvo::CheckCertificateText(state, reading.text)) std::abort();
  if (reading.genuine && !torvo::CheckCertificateBytes(state, reading.sheet)) std::abort();
  if (reading.sheet != torvo::CrLfBytes(reading.text)) std::abort();
  return 0;
}

int MusicTitles(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put(torvo::kTitleFileName, Bytes(data, size));
  for (const std::string& title :
       torvo::ReadMusicTitles(torvo::FoldersOf(state), torvo::kTitlePieces - 1))
    if (title.size() > torvo::kMaxTitleBytes || title.find('\n') != std::string::npos) std::abort();
  return 0;
}

namespace {

// What stat tells of one entry of the watched folder. Any write, rename or change of mode moves
// the inode change time, which no program can set back, so an entry whose stat is unchanged kept
// its bytes.
struct EntryStat {
  bool regular = false;
  bool folder = false;
  ::ino_t inode = 0;
  ::off_t size = 0;
  ::timespec modified{};
  ::timespec changed{};

  bool operator==(const EntryStat& o) const {
    return regular == o.regular && folder == o.folder && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// Every entry under root, links not followed, by path relative to root ("game/X.Q7S").
std::map<std::string, EntryStat> StatAll(const std::filesystem::path& root) {
  std::map<std::string, EntryStat> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    struct ::stat st;
    if (::lstat(e.path().c_str(), &st) != 0) std::abort();
    EntryStat s;
    s.regular = S_ISREG(st.st_mode);
    s.folder = S_ISDIR(st.st_mode);
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    entries[e.path().lexically_relative(root).string()] = s;
  }
  return entries;
}

std::string ReadAt(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutAt(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// Answers every question the same.
class FixedAnswerBox : public torvo::Box {
 public:
  void Show(std::string_view, std::string_view, torvo::BoxIcon) override {}
  bool Ask(std::string_view, std::string_view) override { return answer; }
  bool answer = false;
};

// The container's own place in the game folder; its bytes change with every input.
const std::string kContainerPath = "game/X.Q7S";

// A watched folder holding the game folder and files beside it that no restore may reach, built
// once per run: the files it starts with and their bytes.
struct WatchedFolder {
  std::filesystem::path root;
  std::map<std::string, std::string> files;
  std::map<std::string, EntryStat> stats;  // as they stand before the next restore
};

WatchedFolder& Watched() {
  static WatchedFolder watched = [] {
    WatchedFolder w;
    w.root = Scratch() + "restore";
    std::filesystem::remove_all(w.root);
    std::filesystem::create_directories(w.root / "game" / "help");
    std::filesystem::create_directories(w.root / "other");
    w.files = {{"KEEP.TXT", "outside"},
               {"X.Q7S", "outside container"},
               {"other/GIFT.TXT", "outside"},
               {"game/FDATA.DAT", "roster"},
               {"game/PARTY.PFD", "own party"},
               {"game/X.PFD", "opponent party"},
               {"game/TORVO_M1.MID", "music"},
               {"game/help/index.html", "help"},
               {kContainerPath, ""}};
    for (const auto& [path, bytes] : w.files) PutAt(w.root / path, bytes);
    // File times move in clock ticks: a write in the tick that made a file could leave its stat
    // as it was. Let the tick pass before any restore.
    ::usleep(50 * 1000);
    w.stats = StatAll(w.root);
    return w;
  }();
  return watched;
}

}  // namespace

int AttachmentRestore(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = Bytes(data, size);
  const std::string_view name_field = input.substr(0, torvo::kAttachNameSize);
  const std::string_view container = input.substr(name_field.size());

  WatchedFolder& watched = Watched();
  const std::filesystem::path& root = watched.root;
  watched.files[kContainerPath] = std::string(container);
  PutAt(root / kContainerPath, container);
  const std::map<std::string, EntryStat> before = StatAll(root);
  // Only the container was written since the last input; the rest stands as it was built.
  for (const auto& [path, st] : before)
    if (path != kContainerPath && watched.stats.at(path) != st) std::abort();
  if (before.size() != watched.stats.size()) std::abort();

  torvo::GameState state;
  state.program_dir = (root / "game").string() + "/";
  torvo::InitGameState(state);
  torvo::SetField(state.party_file_name, "PARTY.PFD");
  torvo::SetField(state.last_party_file, "X.PFD");
  // The trailer's name field as it came, bytes unchanged.
  state.attach_file_name.fill('\0');
  std::copy(name_field.begin(), name_field.end(), state.attach_file_name.begin());
  const std::string name(torvo::FieldText(state.attach_file_name));

  // A file of the name already there is replaced for inputs of odd length and kept for the others,
  // so that both answers are tried.
  FixedAnswerBox box;
  box.answer = size % 2 == 1;
  const std::optional<std::string> written = torvo::RestoreAttachment(state, box);
  const bool restored = written.has_value();
  bool name_was_there = false;
  for (const auto& [path, st] : before) {
    const std::filesystem::path p(path);
    const std::optional<std::string> disk_name = torvo::Utf8ToSjis(p.filename().string());
    if (p.parent_path() == "game" && disk_name && torvo::SameFileName(*disk_name, name))
      name_was_there = true;
  }
  const std::map<std::string, EntryStat> after = StatAll(root);

  // Every entry new, or whose stat moved, with its bytes now ("<other>" when it is neither file
  // nor folder). An entry whose stat moved but whose bytes are those it had is no change; nor is a
  // folder that stayed one. The container, written in this very tick, is always read.
  std::map<std::string, std::string> changed;
  for (const auto& [path, st] : after) {
    auto old = before.find(path);
    if (old != before.end() && old->second == st && path != kContainerPath) continue;
    if (old != before.end() && old->second.folder && st.folder) continue;
    std::string bytes = st.folder ? "<folder>" : st.regular ? ReadAt(root / path) : "<other>";
    auto known = watched.files.find(path);
    if (old != before.end() && known != watched.files.end() && st.regular && old->second.regular &&
        bytes == known->second)
      continue;
    changed[path] = std::move(bytes);
  }
  bool lost = false;
  for (const auto& [path, st] : before)
    if (!after.count(path)) lost = true;

  auto check = [&] {
    if (lost) std::abort();
    if (!restored) {
      if (!changed.empty()) std::abort();
      return;
    }
    // Only a name the restore accepts is ever written, and another name only beside a file of that
    // name, which it keeps.
    if (!torvo::IsRestorableName(name, "PARTY.PFD")) std::abort();
    if (!torvo::IsRestorableName(*written, "PARTY.PFD")) std::abort();
    const bool same_name = torvo::SameFileName(*written, name);
    if (!same_name && (!name_was_there || box.answer)) std::abort();
    if (same_name && name_was_there && !box.answer) std::abort();
    // The container unscrambled from the seed at its head (a word it does not hold reads as 0).
    torvo::GameRandom random;
    random.add_word = 0;
    random.mix_word = 0;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(container[i]); };
    if (container.size() >= 2) random.add_word = byte(0) | byte(1) << 8;
    if (container.size() >= 4) random.mix_word = byte(2) | byte(3) << 8;
    std::string clear;
    for (std::size_t i = 4; i < container.size(); ++i)
      clear += static_cast<char>(random.UnscrambleByte(byte(i)));
    // At most one file of the game folder itself is new or changed, and it holds those bytes;
    // none when the file already held them.
    if (changed.size() > 1) std::abort();
    for (const auto& [path, bytes] : changed) {
      const std::filesystem::path p(path);
      if (p.parent_path() != "game" || bytes != clear) std::abort();
      const std::optional<std::string> disk_name = torvo::Utf8ToSjis(p.filename().string());
      if (!disk_name || !torvo::SameFileName(*disk_name, *written)) std::abort();
      if (!same_name && before.count(path)) std::abort();
    }
    // Another name is always a new file, even when it holds nothing.
    if (!same_name && changed.empty()) std::abort();
  };
  check();

  // Back to the folder as it was built: what the restore added goes, what it rewrote is put back.
  bool rewritten = false;
  for (const auto& [path, bytes] : changed) {
    auto known = watched.files.find(path);
    if (known == watched.files.end()) {
      std::filesystem::remove(root / path);
    } else {
      PutAt(root / path, known->second);
      rewritten = rewritten || path != kContainerPath;
    }
  }
  if (rewritten) ::usleep(20 * 1000);  // the tick of those writes passes
  watched.stats = StatAll(root);
  return 0;
}
namespace {

void CheckReceivedRecord(std::string_view bytes) {
  const torvo::DecodedRecord decoded = torvo::DecodeRecord(bytes);
  if (!decoded.record) {
    if (decoded.fault == torvo::RecordFault::kNone) std::abort();
    return;
  }
  const std::string again = torvo::EncodeRecord(*decoded.record);
  const torvo::DecodedRecord reread = torvo::DecodeRecord(again);
  if (!reread.record || torvo::EncodeRecord(*reread.record) != again) std::abort();
  torvo::VerifySheet(decoded.record->sheet, *decoded.record);
}

void PutWord(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

int MatchRecord(const std::uint8_t* data, std::size_t size) {
  std::string bytes(Bytes(data, size));
  CheckReceivedRecord(bytes);
  constexpr std::size_t kHeadCrcAt = torvo::kRecordHeaderBytes - 4;
  if (bytes.size() >= torvo::kRecordHeaderBytes + 4) {
    PutWord(bytes, kHeadCrcAt, torvo::Crc32Of(std::string_view(bytes).substr(0, kHeadCrcAt)));
    PutWord(bytes, bytes.size() - 4,
            torvo::Crc32Of(std::string_view(bytes).substr(0, bytes.size() - 4)));
    CheckReceivedRecord(bytes);
  }
  return 0;
}

// A check a fuzz target makes: its failure is a finding.
void FairCheck(bool holds) {
  if (!holds) std::abort();
}

int FairBlocks(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = Bytes(data, size);
  if (const auto pledge = torvo::ReadPledgeBlock(text).pledge)
    FairCheck(torvo::ReadPledgeBlock(torvo::PledgeBlock(*pledge)).pledge == pledge);
  if (const auto challenge = torvo::ReadChallengeBlock(text).challenge)
    FairCheck(torvo::ReadChallengeBlock(torvo::ChallengeBlock(*challenge)).challenge == challenge);
  if (const auto proof = torvo::ReadProofBlock(text).proof)
    FairCheck(torvo::ReadProofBlock(torvo::ProofBlock(*proof)).proof == proof);
  if (const auto book = torvo::DecodeFairBook(text))
    FairCheck(torvo::EncodeFairBook(*book) == text);
  return 0;
}

int Midi(const std::uint8_t* data, std::size_t size) {
  torvo::ParseMidi(Bytes(data, size));
  return 0;
}

Target FindTarget(std::string_view name) {
  if (name == "party_match") return PartyMatch;
  if (name == "roster_match") return RosterMatch;
  if (name == "csv_import") return CsvImport;
  if (name == "certificate") return Certificate;
  if (name == "music_titles") return MusicTitles;
  if (name == "midi") return Midi;
  if (name == "attachment_restore") return AttachmentRestore;
  if (name == "match_record") return MatchRecord;
  if (name == "fair_blocks") return FairBlocks;
  return nullptr;
}

}  // namespace torvo_fuzz
