/*
 * Turns the game's bare CP932 names into paths on disk and reads the files behind them. A look-up
 * tries the exact name first and lists the folder, through a per-thread cache, only when that
 * fails. Reading may then fall back on the shipped folder, while paths for writing stay in the
 * game folder. Whole-file reads go through one bounded loop whose stamp comes from the open
 * descriptor, so bytes and stamp belong to the same file.
 */
#include "files/game_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder's entries as last listed, kept while the folder is unchanged, so that many inexact
// look-ups in a large folder list it once. A listing is kept only when the folder's last change is
// old enough that any later change must show as a different change time.
struct FolderListing {
  // Empty when nothing is cached.
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  std::vector<std::string> entries;
};

// The reference points into per-thread storage and holds only until the same thread calls this
// again.
const std::vector<std::string>& CachedFolderEntries(const std::string& dir) {
  thread_local FolderListing cache;
  thread_local std::vector<std::string> fresh;
  struct stat st {};
  // The change time is taken before the listing: a change made in between then shows as a newer
  // time at the next call, where the other order could keep a stale list under the new time.
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) {
    cache.dir.clear();
    fresh = FolderEntries(dir);
    return fresh;
  }
  if (!cache.dir.empty() && cache.dir == dir && cache.device == st.st_dev &&
      cache.inode == st.st_ino && cache.changed.tv_sec == st.st_mtim.tv_sec &&
      cache.changed.tv_nsec == st.st_mtim.tv_nsec)
    return cache.entries;
  fresh = FolderEntries(dir);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Two changes close together may get the same change time on a coarse clock, so a fresh change
  // is not cached. With a change in second 100, a listing in second 101 is not kept and one in
  // second 102 is; a change time in the future is never old enough.
  if (now.tv_sec - st.st_mtim.tv_sec >= 2) {
    cache = FolderListing{dir, st.st_dev, st.st_ino, st.st_mtim, fresh};
  } else {
    cache.dir.clear();
  }
  return fresh;
}

}  // namespace

// An empty dir means the current folder. A folder that cannot be opened gives an empty list, and
// the order is whatever the system returns.
std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // For example 0x83 0x41 and 0x83 0x61 are different characters, though 0x41 and 0x61 alone are
    // "A" and "a". A lead byte at the very end has no second byte and is compared as a single one.
    if (IsLeadByte(x) && i + 1 < a.size()) {
      // A double-byte character matches only itself: its second byte may look like a letter.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (std::tolower(x) != std::tolower(y)) {
      return false;
    }
  }
  return true;
}

// NUL is refused because the system calls would cut the path there; the explicit length 2 keeps it
// in the set searched for.
bool IsBareFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

namespace {

// The path of the entry of dir named disk_name, exactly or else without regard to letter case;
// nullopt when there is none.
std::optional<std::string> FindInFolder(const std::string& dir, const std::string& disk_name) {
  std::string path = dir + disk_name;
  if (::access(path.c_str(), F_OK) == 0) return path;
  // When several entries differ only in letter case, the first one listed wins.
  for (const std::string& entry : CachedFolderEntries(dir)) {
    if (SameFileName(entry, disk_name)) return dir + entry;
  }
  return std::nullopt;
}

}  // namespace

// A name not found still gives a path, so that a new file can be created there; one present in
// another letter case gives that entry, so a write replaces it rather than adding a twin.
std::optional<std::string> GamePath(const std::string& game_dir, std::string_view name) {
  if (!IsBareFileName(name)) return std::nullopt;
  std::string disk_name = SjisToUtf8(name);
  std::string path = game_dir + disk_name;
  // The limit applies to the UTF-8 form, which can be longer than the CP932 name: many two-byte
  // characters take three bytes on disk.
  if (path.size() > kMaxPathBytes) return std::nullopt;
  if (std::optional<std::string> found = FindInFolder(game_dir, disk_name)) return found;
  return path;
}

std::optional<std::string> GameReadPath(const GameFolders& folders, std::string_view name) {
  std::optional<std::string> path = GamePath(folders.game_dir, name);
  if (!path || folders.shipped_dir.empty() || folders.shipped_dir == folders.game_dir ||
      !IsShippedName(name) || ::access(path->c_str(), F_OK) == 0)
    return path;
  std::string disk_name = SjisToUtf8(name);
  if ((folders.shipped_dir + disk_name).size() > kMaxPathBytes) return path;
  // When the shipped folder lacks the file too, the caller gets the game folder's path and fails
  // on opening that.
  return FindInFolder(folders.shipped_dir, disk_name).value_or(*path);
}

std::string ShownFileName(std::string_view disk_name) {
  if (std::optional<std::string> sjis = Utf8ToSjis(disk_name)) return *sjis;
  std::string shown;
  for (std::size_t i = 0; i < disk_name.size();) {
    const auto lead = static_cast<unsigned char>(disk_name[i]);
    // A stray continuation byte (0x80 to 0xBF) counts as one character, so the loop moves on over
    // malformed names as well.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    std::optional<std::string> one = Utf8ToSjis(disk_name.substr(i, length));
    shown += one ? *one : std::string("？"_sj);
    i += length;
  }
  return shown;
}

FilePtr OpenInProgramDir(const GameFolders& folders, std::string_view name, const char* mode) {
  // "r+" can write, so it does not count as read-only and never reaches a shipped file.
  const bool read_only = mode[0] == 'r' && !std::strchr(mode, '+');
  std::optional<std::string> path =
      read_only ? GameReadPath(folders, name) : GamePath(folders.game_dir, name);
  if (!path) return nullptr;
  // Opening a FIFO for reading would wait for a writer, so the type is checked first.
  if (mode[0] == 'r' && !IsRegularFile(*path)) return nullptr;
  return FilePtr(std::fopen(path->c_str(), mode));
}

namespace {

// The time is in nanoseconds: 2 s and 5 ns give 2000000005. Widening before the multiplication
// keeps it from overflowing.
FileStamp StampOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileStamp> StampOfRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOf(st);
}

std::optional<FileBytes> ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  if (!StampOfRegularFile(path)) return std::nullopt;
  // The path may have come to name something else since the check above; O_NONBLOCK keeps even a
  // FIFO from holding up the open, and fstat then checks what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<FileBytes> read;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    FileBytes got{std::string(std::min<std::size_t>(max_bytes, 64 * 1024), '\0'), StampOf(st)};
    std::size_t done = 0;
    bool failed = false;
    while (done < max_bytes) {
      // The buffer doubles up to the limit: with max_bytes 100000 it goes from 65536 to 100000. As
      // done is below max_bytes here, it always grows.
      if (done == got.bytes.size()) got.bytes.resize(std::min(max_bytes, 2 * got.bytes.size()));
      const ssize_t n = ::read(fd, got.bytes.data() + done, got.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A read error discards the bytes already read, so a partial file is never passed off as a
      // whole one.
      if (n < 0) failed = true;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (!failed) {
      got.bytes.resize(done);
      read = std::move(got);
    }
  }
  ::close(fd);
  return read;
}

std::optional<std::string> ReadGameFile(const GameFolders& folders, std::string_view name,
                                        std::size_t max_bytes) {
  std::optional<std::string> path = GameReadPath(folders, name);
  if (!path) return std::nullopt;
  std::optional<FileBytes> read = ReadRegularFile(*path, max_bytes);
  if (!read) return std::nullopt;
  return std::move(read->bytes);
}

std::string TextModeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the CR directly before an LF is dropped: "a\r\r\n" becomes "a\r\n", and a lone CR
    // stays.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

std::optional<std::string> ReadGameTextFile(const GameFolders& folders, std::string_view name) {
  std::optional<std::string> bytes = ReadGameFile(folders, name);
  if (!bytes) return std::nullopt;
  return TextModeBytes(*bytes);
}

std::vector<std::string> ListGameFiles(const std::string& game_dir, std::string_view ext) {
  std::vector<std::string> found;
  for (const std::string& entry : FolderEntries(game_dir)) {
    // An entry must be longer than ext, which also keeps the substr below from starting before the
    // name.
    if (entry.empty() || entry[0] == '.' || entry.size() <= ext.size()) continue;
    if (!SameFileName(std::string_view(entry).substr(entry.size() - ext.size()), ext)) continue;
    if (!IsRegularFile(game_dir + entry)) continue;
    // Names that CP932 cannot hold are left out, since the game could not ask for them by name.
    std::optional<std::string> sjis = Utf8ToSjis(entry);
    if (sjis) found.push_back(*sjis);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace torvo
