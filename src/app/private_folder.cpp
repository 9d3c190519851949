/*
 * Finds or makes a directory that belongs to the effective user alone and gives out paths inside
 * it. Open ends in one of two ways: fd_ holds the checked directory, or problem_ says why there is
 * none. ForThisUser tries two places through it. The object owns fd_, so it can be moved but not
 * copied.
 */
#include "app/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

PrivateFolder PrivateFolder::Open(const QString& path, bool make) {
  PrivateFolder folder;
  folder.path_ = path;
  const QByteArray name = QFile::encodeName(path);
  bool made = false;
  if (make) {
    // EEXIST is no failure: whatever is there goes through the checks below, and made stays false,
    // so its mode is judged but not changed.
    if (::mkdir(name.constData(), 0700) == 0) {
      made = true;
    } else if (errno != EEXIST) {
      folder.problem_ = QStringLiteral(u"%1 を作れません（%2）").arg(path, SystemError(errno));
      return folder;
    }
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since lstat may overwrite errno. The lstat result only picks the message; the
    // failed open has already decided.
    const int error = errno;
    struct stat link;
    if (::lstat(name.constData(), &link) != 0)
      folder.problem_ =
          error == ENOENT ? QStringLiteral(u"%1 がありません").arg(path)
                          : QStringLiteral(u"%1 を開けません（%2）").arg(path, SystemError(error));
    else if (S_ISLNK(link.st_mode))
      folder.problem_ = QStringLiteral(u"%1 はシンボリックリンクです").arg(path);
    else if (!S_ISDIR(link.st_mode))
      folder.problem_ = QStringLiteral(u"%1 はフォルダではありません").arg(path);
    else
      folder.problem_ = QStringLiteral(u"%1 を開けません（%2）").arg(path, SystemError(error));
    return folder;
  }
  // From here on only the open folder is looked at, never its name again.
  struct stat st;
  // With umask 0300, mkdir's 0700 comes out as 0400, which still opens for reading; fchmod then
  // raises it to 0700, and the second fstat lets the tests below see that mode.
  bool ok = ::fstat(fd, &st) == 0;
  // A umask that takes the owner's own bits leaves a folder made here unusable to its maker.
  if (ok && made && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
      (st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) == 0)
    ok = ::fstat(fd, &st) == 0;
  if (!ok)
    folder.problem_ = QStringLiteral(u"%1 を調べられません（%2）").arg(path, SystemError(errno));
  else if (st.st_uid != ::geteuid())
    folder.problem_ = QStringLiteral(u"%1 は別のユーザーのものです").arg(path);
  else if ((st.st_mode & 0777) != 0700)
    folder.problem_ = QStringLiteral(u"%1 のモードが %2 です（700 でなければなりません）")
                          .arg(path, QString::number(st.st_mode & 0777, 8));
  // fd_ is not set yet, so the destructor would not close this descriptor.
  if (!folder.problem_.isEmpty()) {
    ::close(fd);
    return folder;
  }
  folder.fd_ = fd;
  // Paths lead through the descriptor where /proc shows it; without /proc, through the name,
  // which then only a process of this user's (or root) can have moved since it was checked.
  const QString through = QStringLiteral("/proc/self/fd/%1").arg(fd);
  struct stat seen;
  // The same device and inode prove that the /proc entry leads to the checked directory.
  const bool proc = ::stat(QFile::encodeName(through).constData(), &seen) == 0 &&
                    seen.st_dev == st.st_dev && seen.st_ino == st.st_ino;
  folder.through_ = proc ? through : QDir::cleanPath(path);
  return folder;
}

PrivateFolder PrivateFolder::ForThisUser() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/')) {
    // Not made when missing; a failure here is dropped, and only the second folder's problem is
    // reported.
    PrivateFolder folder = Open(runtime, false);
    if (folder.usable()) return folder;
  }
  return Open(QDir::tempPath() + QStringLiteral("/torvo-%1").arg(::geteuid()), true);
}

// The source is left with -1, so the descriptor is closed once.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      problem_(std::move(other.problem_)),
      through_(std::move(other.through_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    problem_ = std::move(other.problem_);
    through_ = std::move(other.through_);
  }
  return *this;
}

PrivateFolder::~PrivateFolder() {
  if (fd_ >= 0) ::close(fd_);
}

// Needs a usable folder, as through_ is set only at Open's end. Descriptor 7 gives
// /proc/self/fd/7/name, which holds for this process only.
QString PrivateFolder::PathOf(const QString& name) const { return through_ + '/' + name; }

bool PrivateFolder::RemoveOwnSocket(const QString& name) const {
  if (fd_ < 0) return false;
  const QByteArray entry = QFile::encodeName(name);
  struct stat st;
  // A symbolic link is judged itself, not its target, and so is refused as no socket.
  if (::fstatat(fd_, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return ::unlinkat(fd_, entry.constData(), 0) == 0 || errno == ENOENT;
}
