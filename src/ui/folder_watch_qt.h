// Tells when files of some kinds come into a folder, leave it or change there, without polling: the
// system's notice of a change in the folder or in one of those files (inotify), gathered over a
// short pause so that a copy in progress or a burst of writes gives one notice, and passed on only
// when the listing of those kinds really differs (the game's own writes of other files say
// nothing).
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <utility>

class FolderWatch : public QObject {
  Q_OBJECT

 public:
  // name_filters: wildcards of the names watched ("*.PFD"), letter case aside; ordinary files
  // only, hidden ones not. A folder that does not exist yet is watched for from the nearest
  // folder above it, and its files are told once it is made.
  FolderWatch(const QString& folder, const QStringList& name_filters, QObject* parent = nullptr);

  // How long a change must rest before it is told.
  static constexpr int kSettleMilliseconds = 150;

 Q_SIGNALS:
  // A file of the watched kinds appeared, left or changed in size or time.
  void Changed();

 private:
  using Listing = QMap<QString, std::pair<qint64, QDateTime>>;
  Listing List() const;
  // Watches the folder, or while it is missing the nearest folder above it.
  void WatchFolder();
  // Watches the files of the listing, and no others.
  void WatchFiles();
  void Settled();

  QString folder_;
  QStringList filters_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  Listing listing_;
};
