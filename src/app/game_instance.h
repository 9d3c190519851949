// One running game per game folder. The first copy holds the folder's lock (GameFolderLock) for as
// long as it runs and listens on a local socket named after the folder; a later start over the
// same folder hands the files it was given to that copy, which raises its window and receives
// them, and then ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "files/game_folder_lock.h"

// The local socket of the copy that holds a game folder: one per user and folder (the folder's
// canonical path, hashed), in $XDG_RUNTIME_DIR, else in the temporary folder.
QString InstanceSocketPath(const std::string& game_dir);

// The files named on a command line (the program's own name first, as QCoreApplication::arguments
// gives it), as absolute paths on disk: relative ones are taken from the current folder, a file:
// URL is its local path, options ("-x", "--x") are skipped, and everything after "--" is a file.
std::vector<std::string> FileArguments(const QStringList& arguments);

// The running copy's side: every complete hand-over from a later start is answered and passed on.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(QObject* parent = nullptr);
  // Listens at path, removing a socket a crashed copy left there first: call only while holding
  // the folder's lock.
  bool Listen(const QString& path);

 Q_SIGNALS:
  // A later start handed over these files (possibly none: then it only asks to be shown).
  void FilesOpened(const std::vector<std::string>& paths);

 private:
  void Accept();
  QLocalServer server_;
};

// The later start's side: hands the files to the copy listening at path and waits for its answer.
// False when no copy answers within timeout_ms (it is retried meanwhile, for a copy that has just
// taken its lock and not yet opened its socket).
bool HandOverToRunningCopy(const QString& path, const std::vector<std::string>& files,
                           int timeout_ms = 5000);
