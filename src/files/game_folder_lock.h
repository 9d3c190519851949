// One writer per game folder: the game, and a terminal command that writes, hold a lock on a
// hidden file in the folder for as long as they run; the system drops it when the process ends in
// any way, a crash included.
#pragma once

#include <string>

namespace torvo {

// The lock file's name in the game folder: hidden, so that neither a file manager nor any list of
// the game shows it.
inline constexpr const char* kGameLockFileName = ".torvo.lock";

// The lock on one game folder, held while the object lives.
class GameFolderLock {
 public:
  enum class State {
    kHeld,         // this process holds the folder
    kTaken,        // another running process holds it
    kUnavailable,  // the lock file cannot be made (a folder that cannot be written)
  };
  // game_dir ends with a slash.
  explicit GameFolderLock(const std::string& game_dir);
  ~GameFolderLock();
  GameFolderLock(const GameFolderLock&) = delete;
  GameFolderLock& operator=(const GameFolderLock&) = delete;
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::kUnavailable;
};

}  // namespace torvo
