#include "ui/folder_watch_qt.h"

#include <QDir>
#include <QFileInfo>

FolderWatch::FolderWatch(const QString& folder, const QStringList& name_filters, QObject* parent)
    : QObject(parent), folder_(QDir::cleanPath(folder)), filters_(name_filters) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &FolderWatch::Settled);
  const auto start = static_cast<void (QTimer::*)()>(&QTimer::start);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, start);
  // A file rewritten in place (a copy over it, a copy still being written) says nothing to the
  // folder: the watched files themselves tell.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, start);
  listing_ = List();
  WatchFolder();
  WatchFiles();
}

void FolderWatch::WatchFolder() {
  // A folder not made yet is waited for at the nearest folder above it that exists.
  QString path = folder_;
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).path();
    if (up == path) return;
    path = up;
  }
  const QStringList watched = watcher_.directories();
  if (watched == QStringList{path}) return;
  if (!watched.isEmpty()) watcher_.removePaths(watched);
  watcher_.addPath(path);
}

// Compares the watcher's paths with listing_, so listing_ must be up to date before the call.
void FolderWatch::WatchFiles() {
  const QStringList watched = watcher_.files();
  QStringList gone, added;
  for (const QString& path : watched)
    if (!listing_.contains(QFileInfo(path).fileName())) gone << path;
  for (auto it = listing_.cbegin(); it != listing_.cend(); ++it) {
    const QString path = QDir(folder_).filePath(it.key());
    if (!watched.contains(path)) added << path;
  }
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  if (!added.isEmpty()) watcher_.addPaths(added);
}

FolderWatch::Listing FolderWatch::List() const {
  Listing listing;
  QDir dir(folder_);
  const QFileInfoList files = dir.entryInfoList(
      filters_, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& file : files)
    listing.insert(file.fileName(), {file.size(), file.lastModified()});
  return listing;
}

void FolderWatch::Settled() {
  // A folder removed and made again, or made at last, is watched afresh.
  WatchFolder();
  Listing now = List();
  if (now == listing_) return;
  listing_ = std::move(now);
  WatchFiles();
  Q_EMIT Changed();
}
