/*
 * Takes an exclusive flock on the folder's lock file without waiting and keeps the descriptor open
 * as long as the object lives; state() tells whether that worked.
 */
#include "files/game_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace torvo {

GameFolderLock::GameFolderLock(const std::string& game_dir) {
  const std::string path = game_dir + kGameLockFileName;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) return;
  int r;
  // A signal can interrupt the call, which says nothing about the lock, so it is tried again.
  do r = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::kHeld;
    return;
  }
  // errno is read before close, which may overwrite it.
  state_ = errno == EWOULDBLOCK ? State::kTaken : State::kUnavailable;
  ::close(fd_);
  fd_ = -1;
}

GameFolderLock::~GameFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace torvo
