#include "files/game_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include "files/shipped_files.h"

namespace torvo {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Names of the folder's entries as found on disk (UTF-8).
std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

// The folder's entries as last listed, kept while the folder is unchanged, so that many inexact
// look-ups in a large folder list it once. A listing is kept only when the folder's last change is
// old enough that any later change must show as a different change time.
struct FolderListing {
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  std::vector<std::string> entries;
};

const std::vector<std::string>& CachedFolderEntries(const std::string& dir) {
  thread_local FolderListing cache;
  thread_local std::vector<std::string> fresh;
  struct stat st {};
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
  if (now.tv_sec - st.st_mtim.tv_sec >= 2) {
    cache = FolderListing{dir, st.st_dev, st.st_ino, st.st_mtim, fresh};
  } else {
    cache.dir.clear();
  }
  return fresh;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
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

void SetProgramDir(GameState& state, std::string_view executable_path) {
  std::size_t slash = executable_path.rfind('/');
  state.program_dir = slash == std::string_view::npos
                          ? std::string("./")
                          : std::string(executable_path.substr(0, slash + 1));
}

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
  for (const std::string& entry : CachedFolderEntries(dir)) {
    if (SameFileName(entry, disk_name)) return dir + entry;
  }
  return std::nullopt;
}

// Makes the folder and any missing parents, private to the user as per-user data folders are.
bool MakeFolders(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> GamePath(const GameState& state, std::string_view name) {
  if (!IsBareFileName(name)) return std::nullopt;
  std::string disk_name = SjisToUtf8(name);
  std::string path = state.program_dir + disk_name;
  if (path.size() > kMaxPathBytes) return std::nullopt;
  if (std::optional<std::string> found = FindInFolder(state.program_dir, disk_name)) return found;
  return path;
}

std::optional<std::string> GameReadPath(const GameState& state, std::string_view name) {
  std::optional<std::string> path = GamePath(state, name);
  if (!path || state.shipped_dir.empty() || state.shipped_dir == state.program_dir ||
      !IsShippedName(name) || ::access(path->c_str(), F_OK) == 0)
    return path;
  std::string disk_name = SjisToUtf8(name);
  if ((state.shipped_dir + disk_name).size() > kMaxPathBytes) return path;
  return FindInFolder(state.shipped_dir, disk_name).value_or(*path);
}

bool IsShippedName(std::string_view name) {
  return std::any_of(std::begin(kShippedNames), std::end(kShippedNames),
                     [&](const char* shipped) { return SameFileName(name, shipped); });
}

std::string ShippedFolder(const GameState& state, std::string_view relative) {
  if (state.shipped_dir.empty() ||
      ::access((state.program_dir + std::string(relative)).c_str(), F_OK) == 0)
    return state.program_dir;
  return state.shipped_dir;
}

std::string ShippedFilePath(const GameState& state, std::string_view relative) {
  return ShippedFolder(state, relative) + std::string(relative);
}

bool CanCreateFilesIn(const std::string& dir) {
  std::string probe = (dir.empty() ? std::string("./") : dir) + ".torvo-probe.tmp-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string PerUserGameFolder(const char* xdg_data_home, const char* home) {
  std::string base;
  if (xdg_data_home && xdg_data_home[0] == '/')
    base = xdg_data_home;
  else if (home && home[0] == '/')
    base = std::string(home) + "/.local/share";
  else
    return std::string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/torvo/";
}

GameFolders ChooseGameFolders(const std::string& executable_dir, const char* xdg_data_home,
                              const char* home) {
  if (CanCreateFilesIn(executable_dir)) return {executable_dir, std::string()};
  std::string user = PerUserGameFolder(xdg_data_home, home);
  if (user.empty() || user.size() >= kMaxPathBytes || !MakeFolders(user))
    return {executable_dir, std::string()};
  return {user, executable_dir};
}

GameFolders ChooseGameFolders(const std::string& executable_dir) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  return ChooseGameFolders(executable_dir, std::getenv("XDG_DATA_HOME"), home);
}

void SetGameFolders(GameState& state, const GameFolders& folders) {
  state.program_dir = folders.game_dir;
  state.shipped_dir = folders.shipped_dir;
}

FilePtr OpenInProgramDir(const GameState& state, std::string_view name, const char* mode) {
  const bool read_only = mode[0] == 'r' && !std::strchr(mode, '+');
  std::optional<std::string> path = read_only ? GameReadPath(state, name) : GamePath(state, name);
  if (!path) return nullptr;
  if (mode[0] == 'r' && !IsRegularFile(*path)) return nullptr;
  return FilePtr(std::fopen(path->c_str(), mode));
}

std::optional<std::string> ReadGameFile(const GameState& state, std::string_view name,
                                        std::size_t max_bytes) {
  FilePtr f = OpenInProgramDir(state, name, "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while (bytes.size() < max_bytes &&
         (n = std::fread(buffer, 1, std::min(sizeof buffer, max_bytes - bytes.size()), f.get())) >
             0)
    bytes.append(buffer, n);
  if (std::ferror(f.get())) return std::nullopt;
  return bytes;
}

std::string TextModeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

std::optional<std::string> ReadGameTextFile(const GameState& state, std::string_view name) {
  std::optional<std::string> bytes = ReadGameFile(state, name);
  if (!bytes) return std::nullopt;
  return TextModeBytes(*bytes);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : temp_(std::exchange(other.temp_, std::string())), path_(std::move(other.path_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Drop();
    temp_ = std::exchange(other.temp_, std::string());
    path_ = std::move(other.path_);
  }
  return *this;
}

StagedFile::~StagedFile() { Drop(); }

void StagedFile::Drop() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool StagedFile::Commit() {
  if (temp_.empty()) return false;
  bool ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
  if (ok)
    temp_.clear();
  else
    Drop();
  return ok;
}

FileStager::~FileStager() { Abandon(); }

void FileStager::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
  fd_ = -1;
  ok_ = false;
}

bool FileStager::Open(const std::string& path) {
  Abandon();
  // A folder or device of that name could not be replaced by the rename.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  temp_ = path + ".tmp-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) return false;
  path_ = path;
  ok_ = true;
  return true;
}

bool FileStager::Write(std::string_view bytes) {
  for (std::size_t done = 0; ok_ && done < bytes.size();) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok_ = false;
    else
      done += static_cast<std::size_t>(n);
  }
  return ok_;
}

StagedFile FileStager::Finish() {
  if (fd_ < 0) return {};
  bool ok = ok_ && ::fchmod(fd_, 0644) == 0 && ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok_ = false;
  if (!ok) {
    ::unlink(temp_.c_str());
    return {};
  }
  return StagedFile(std::move(temp_), path_);
}

StagedFile StageFileWhole(const std::string& path, std::string_view bytes) {
  FileStager stager;
  if (!stager.Open(path)) return {};
  stager.Write(bytes);
  return stager.Finish();
}

bool WriteFileWhole(const std::string& path, std::string_view bytes) {
  return StageFileWhole(path, bytes).Commit();
}

StagedFile StageGameFile(const GameState& state, std::string_view name, std::string_view bytes) {
  std::optional<std::string> path = GamePath(state, name);
  if (!path) return {};
  return StageFileWhole(*path, bytes);
}

bool WriteGameFile(const GameState& state, std::string_view name, std::string_view bytes) {
  return StageGameFile(state, name, bytes).Commit();
}

bool IsTemporaryFileName(std::string_view disk_name) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr std::size_t kRandom = 6;
  if (disk_name.size() <= kMark.size() + kRandom) return false;
  std::size_t mark = disk_name.size() - kRandom - kMark.size();
  if (disk_name.substr(mark, kMark.size()) != kMark) return false;
  return std::all_of(disk_name.end() - kRandom, disk_name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int RemoveStaleTemporaryFiles(const GameState& state) {
  int removed = 0;
  for (const std::string& entry : FolderEntries(state.program_dir)) {
    if (!IsTemporaryFileName(entry)) continue;
    std::string path = state.program_dir + entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

std::vector<std::string> ListGameFiles(const GameState& state, std::string_view ext) {
  std::vector<std::string> found;
  for (const std::string& entry : FolderEntries(state.program_dir)) {
    if (entry.empty() || entry[0] == '.' || entry.size() <= ext.size()) continue;
    if (!SameFileName(std::string_view(entry).substr(entry.size() - ext.size()), ext))
      continue;
    if (!IsRegularFile(state.program_dir + entry)) continue;
    std::optional<std::string> sjis = Utf8ToSjis(entry);
    if (sjis) found.push_back(*sjis);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace torvo
