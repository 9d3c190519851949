#include "files/whole_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "files/game_path.h"

namespace torvo {

bool IsWriteProtected(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Root may write any file, so the kernel alone would not keep a read-only file: no write bit
  // means the player wants it kept, whoever runs the game.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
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
  // The player may have made the file read-only while this one was being prepared.
  bool ok = !IsWriteProtected(path_) && ::rename(temp_.c_str(), path_.c_str()) == 0;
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

bool FileStager::Open(const std::string& requested) {
  Abandon();
  // A link to a file is written through: the file it names is replaced and the link stays (a
  // player who keeps the roster elsewhere and links it into the game folder keeps it there). A
  // link that names nothing is replaced like any other name.
  std::string path = requested;
  struct stat link {};
  if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* target = ::realpath(requested.c_str(), nullptr)) {
      path = target;
      std::free(target);
    }
  }
  // A folder or device of that name could not be replaced by the rename.
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || IsWriteProtected(path))) return false;
  mode_ = exists ? st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO) : 0644;
  owner_ = exists ? st.st_uid : static_cast<uid_t>(-1);
  group_ = exists ? st.st_gid : static_cast<gid_t>(-1);
  temp_ = path + ".tmp-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) return false;
  path_ = path;
  ok_ = true;
  end_ = 0;
  return true;
}

bool FileStager::Open(const std::string& path, mode_t mode) {
  if (!Open(path)) return false;
  mode_ = mode;
  return true;
}

bool FileStager::Write(std::string_view bytes) {
  if (!WriteAt(end_, bytes)) return false;
  end_ += bytes.size();
  return true;
}

bool FileStager::WriteAt(std::uint64_t offset, std::string_view bytes) {
  for (std::size_t done = 0; ok_ && done < bytes.size();) {
    ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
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
  // A file replaced by another user (root, mostly) stays the player's where the system lets it;
  // where it does not, the file is still written.
  if (ok_ && owner_ != static_cast<uid_t>(-1) && (owner_ != ::geteuid() || group_ != ::getegid()))
    if (::fchown(fd_, owner_, group_) != 0) {
    }
  bool ok = ok_ && ::fchmod(fd_, mode_) == 0 && ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok_ = false;
  if (!ok) {
    ::unlink(temp_.c_str());
    return {};
  }
  return StagedFile(std::move(temp_), path_);
}

StagedFile StageFileWhole(const std::string& path, std::string_view bytes,
                          std::optional<mode_t> mode) {
  FileStager stager;
  if (!(mode ? stager.Open(path, *mode) : stager.Open(path))) return {};
  stager.Write(bytes);
  return stager.Finish();
}

bool WriteFileWhole(const std::string& path, std::string_view bytes) {
  return StageFileWhole(path, bytes).Commit();
}

StagedFile StageGameFile(const std::string& game_dir, std::string_view name,
                         std::string_view bytes) {
  std::optional<std::string> path = GamePath(game_dir, name);
  if (!path) return {};
  return StageFileWhole(*path, bytes);
}

bool WriteGameFile(const std::string& game_dir, std::string_view name, std::string_view bytes) {
  return StageGameFile(game_dir, name, bytes).Commit();
}

bool WritePrivateGameFile(const std::string& game_dir, std::string_view name,
                          std::string_view bytes) {
  std::optional<std::string> path = GamePath(game_dir, name);
  return path && StageFileWhole(*path, bytes, 0600).Commit();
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

int RemoveStaleTemporaryFiles(const std::string& game_dir) {
  int removed = 0;
  for (const std::string& entry : FolderEntries(game_dir)) {
    if (!IsTemporaryFileName(entry)) continue;
    std::string path = game_dir + entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace torvo
