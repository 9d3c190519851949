// A folder only this user may enter, where the hand-over's socket lives (game_instance). The folder
// is checked once, through a descriptor held open for as long as the object lives, and every path
// it gives leads through that descriptor: the folder cannot be swapped for another between the
// check and the use, whoever renames what around it.
#pragma once

#include <QString>

class PrivateFolder {
 public:
  // The folder at path when it is a directory, not a symbolic link, owned by this process's
  // effective user, with mode 0700. When make is true and nothing is there, it is made so.
  static PrivateFolder Open(const QString& path, bool make);
  // $XDG_RUNTIME_DIR when it is set, absolute and passes Open; else TEMP/torvo-UID (the temporary
  // folder, UID the effective user's id), made when missing.
  static PrivateFolder ForThisUser();

  PrivateFolder() = default;
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

  bool usable() const { return fd_ >= 0; }
  // The folder's name as it was given.
  const QString& path() const { return path_; }
  // Why it is not usable, naming the folder, in the player's words.
  const QString& problem() const { return problem_; }
  // A path to name inside the folder, for a socket to listen or connect at; only while this lives.
  QString PathOf(const QString& name) const;
  // Removes name from the folder when it is a socket of this user's; nothing else is removed.
  // True when nothing is left there.
  bool RemoveOwnSocket(const QString& name) const;

 private:
  int fd_ = -1;
  QString path_, problem_, through_;
};
