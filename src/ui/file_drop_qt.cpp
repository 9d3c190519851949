/*
 * Turns a drag's URLs into local paths in the file system's encoding and checks whether one is
 * receivable.
 */
#include "ui/file_drop_qt.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "inbox/received_files.h"

std::vector<std::string> DroppedFilePaths(const QMimeData* data) {
  std::vector<std::string> paths;
  // Null data or no URLs gives an empty list, so CarriesReceivableFile answers false.
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return paths;
}

bool CarriesReceivableFile(const QMimeData* data) {
  for (const std::string& path : DroppedFilePaths(data))
    if (torvo::IsReceivableFileName(path)) return true;
  return false;
}
