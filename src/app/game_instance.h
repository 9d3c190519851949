// One running game per game folder. The first copy holds the folder's lock (GameFolderLock) for as
// long as it runs and listens on a local socket named after the folder, in a folder only its user
// may enter (PrivateFolder); a later start over the same folder hands the files it was given to
// that copy, which raises its window and receives them, and then ends. Each end first checks that
// the other is a process of the same user; nothing passes between two users.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/private_folder.h"
#include "files/game_folder_lock.h"

// The name of a game folder's socket inside the private folder: one per folder (the folder's
// canonical path, hashed).
QString InstanceSocketName(const std::string& game_dir);

// The files named on a command line (the program's own name first, as QCoreApplication::arguments
// gives it), as absolute paths on disk: relative ones are taken from the current folder, a file:
// URL is its local path, options ("-x", "--x") are skipped, and everything after "--" is a file.
std::vector<std::string> FileArguments(const QStringList& arguments);

// The running copy's side: every complete hand-over from a later start of the same user is
// answered and passed on; a connection from another user's process is closed unread, unanswered.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(QObject* parent = nullptr);
  // Listens at name in folder, which it keeps open while it listens, after removing a socket of
  // this user's that a crashed copy left there (nothing else is removed): call only while holding
  // the game folder's lock. False, with error() saying why, when it cannot.
  bool Listen(PrivateFolder folder, const QString& name);
  const QString& error() const { return error_; }

 Q_SIGNALS:
  // A later start handed over these files (possibly none: then it only asks to be shown).
  void FilesOpened(const std::vector<std::string>& paths);

 private:
  void Accept();
  // Declared first, so that the server stops listening (and removes its socket through the
  // folder) before the folder is let go.
  PrivateFolder folder_;
  QLocalServer server_;
  QString error_;
};

enum class HandOver {
  kDelivered,    // the running copy answered that it has the files
  kNoAnswer,     // no copy answered in time
  kAnotherUser,  // what listens there is another user's: nothing was sent
};

// The later start's side: hands the files to the copy listening at path (a PrivateFolder's PathOf)
// once it has checked that the copy is this user's, and waits for its answer. A copy that does not
// answer within timeout_ms is retried meanwhile, for one that has just taken its lock and not yet
// opened its socket.
HandOver HandOverToRunningCopy(const QString& path, const std::vector<std::string>& files,
                               int timeout_ms = 5000);
