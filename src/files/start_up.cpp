#include "files/start_up.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "files/game_path.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kRosterResetMessage = "人材バンクを初期化します"_sj;

void StartUp(GameState& state, Box& box, Clock& clock) {
  InitGameState(state);
  if (LoadRoster(state) < 0) box.Show(kRosterResetMessage, "", BoxIcon::kNone);
  state.start_seconds = UptimeSeconds(clock);
}

namespace {

// How a folder stood: which folder it is, and when its entries last changed.
struct ClearedFolderStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t seconds = 0, nanoseconds = 0;
  bool operator==(const ClearedFolderStamp&) const = default;
};

// Folders relative to the game folder ("records/", "records/mail/") and how each stood when it was
// last found clean.
using ClearedFolders = std::map<std::string, ClearedFolderStamp>;

std::optional<ClearedFolderStamp> ClearedFolderStampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return ClearedFolderStamp{static_cast<std::uint64_t>(st.st_dev),
                            static_cast<std::uint64_t>(st.st_ino), st.st_ctim.tv_sec,
                            st.st_ctim.tv_nsec};
}

// The file: one line a folder, its name, a tab, then device, inode and change time in decimal.
// A line that does not read is left out, so that its folder is listed again.
ClearedFolders ReadClearedFolders(const std::string& game_dir) {
  ClearedFolders folders;
  std::optional<FileBytes> file = ReadRegularFile(game_dir + kClearedFoldersFileName, 1 << 16);
  if (!file) return folders;
  std::istringstream lines(file->bytes);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    ClearedFolderStamp stamp;
    if (std::sscanf(line.c_str() + tab + 1, "%" SCNu64 " %" SCNu64 " %" SCNd64 " %" SCNd64,
                    &stamp.device, &stamp.inode, &stamp.seconds, &stamp.nanoseconds) == 4)
      folders[line.substr(0, tab)] = stamp;
  }
  return folders;
}

void WriteClearedFolders(const std::string& game_dir, const ClearedFolders& folders) {
  std::string text;
  for (const auto& [name, stamp] : folders) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\t%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 "\n",
                  stamp.device, stamp.inode, stamp.seconds, stamp.nanoseconds);
    text += name + numbers;
  }
  // A folder that cannot be written is listed again at the next start, which is all it costs.
  WriteFileWhole(game_dir + kClearedFoldersFileName, text);
}

// Lists a folder, removes the temporary files of cut writes in it, and gives its subfolders.
std::vector<std::string> ClearFolderListing(const std::string& dir) {
  std::vector<std::string> subfolders;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return subfolders;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (IsTemporaryFileName(name)) {
      struct stat st {};
      if (::lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink((dir + name).c_str());
      continue;
    }
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      folder = ::lstat((dir + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder && name.find_first_of("\t\n") == std::string::npos) subfolders.push_back(name);
  }
  ::closedir(d);
  return subfolders;
}

// Clears one folder of the records (relative name ending with '/') unless it stands as it stood
// when last found clean; then, when asked, each folder in it the same way (their names come from
// the listing, or from the notes when the folder is unchanged: a folder made in it would have
// changed it).
void ClearRecordsFolder(const std::string& game_dir, const std::string& relative,
                        bool with_subfolders, std::int64_t now, const ClearedFolders& before,
                        ClearedFolders& after) {
  const std::optional<ClearedFolderStamp> stamp = ClearedFolderStampOf(game_dir + relative);
  if (!stamp) return;
  std::vector<std::string> subfolders;
  const auto noted = before.find(relative);
  if (noted != before.end() && noted->second == *stamp) {
    after[relative] = *stamp;
    for (auto it = before.upper_bound(relative);
         it != before.end() && it->first.compare(0, relative.size(), relative) == 0; ++it) {
      const std::string rest = it->first.substr(relative.size());
      if (rest.find('/') == rest.size() - 1) subfolders.push_back(rest.substr(0, rest.size() - 1));
    }
  } else {
    subfolders = ClearFolderListing(game_dir + relative);
    // Removing a file changed the folder: it is noted as it stands now, once that is settled. One
    // that is not settled is noted with a stamp no folder has, so that its parent's notes still
    // name it and it is listed at the next start.
    const std::optional<ClearedFolderStamp> cleared = ClearedFolderStampOf(game_dir + relative);
    after[relative] = cleared && now - cleared->seconds >= 2 ? *cleared : ClearedFolderStamp{};
  }
  if (!with_subfolders) return;
  for (const std::string& sub : subfolders)
    ClearRecordsFolder(game_dir, relative + sub + "/", false, now, before, after);
}

}  // namespace

void ClearCutWrites(const std::string& game_dir, std::int64_t now) {
  RemoveStaleTemporaryFiles(game_dir);
  const ClearedFolders before = ReadClearedFolders(game_dir);
  ClearedFolders after;
  ClearRecordsFolder(game_dir, std::string(kRecordsFolder) + "/", true, now, before, after);
  if (after != before) WriteClearedFolders(game_dir, after);
}

void ClearCutWrites(const std::string& game_dir) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ClearCutWrites(game_dir, now.tv_sec);
}

}  // namespace torvo
