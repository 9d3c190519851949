#include "app/game_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A hand-over: this head line with the number of paths, then each path's bytes ended by a NUL
// (the one byte no path holds). The running copy answers with kHandOverAnswer once it has read it.
constexpr char kHandOverHead[] = "TORVO-OPEN ";
constexpr char kHandOverAnswer[] = "OK\n";
// A hand-over larger than this is not one.
constexpr qsizetype kMaxHandOverBytes = 1 << 20;

// Reads the paths of a hand-over received so far.
enum class HandOverRead { kIncomplete, kComplete, kBad };
// Parses the whole buffer afresh on each call, so paths counts only with kComplete; with
// kIncomplete it may hold the first few. "TORVO-OPEN 1\n/a\0" is 16 bytes: the head takes 11, the
// line ends at 12, the path runs from 13 to the NUL at 15, and 16 equals the size.
HandOverRead ParseHandOver(const QByteArray& bytes, std::vector<std::string>& paths) {
  const qsizetype head = static_cast<qsizetype>(sizeof kHandOverHead - 1);
  if (bytes.size() < head) {
    // A first piece such as "TORVO" may still grow into the head and waits; "HELLO" cannot and is
    // refused at once.
    return QByteArray(kHandOverHead).startsWith(bytes) ? HandOverRead::kIncomplete
                                                       : HandOverRead::kBad;
  }
  if (!bytes.startsWith(kHandOverHead)) return HandOverRead::kBad;
  const qsizetype line_end = bytes.indexOf('\n', head);
  // Ten characters hold the largest int, so a longer line without its end is refused instead of
  // waited for.
  if (line_end < 0)
    return bytes.size() > head + 10 ? HandOverRead::kBad : HandOverRead::kIncomplete;
  bool ok = false;
  const int count = bytes.mid(head, line_end - head).toInt(&ok);
  if (!ok || count < 0) return HandOverRead::kBad;
  paths.clear();
  qsizetype at = line_end + 1;
  for (int i = 0; i < count; ++i) {
    const qsizetype end = bytes.indexOf('\0', at);
    if (end < 0) return HandOverRead::kIncomplete;
    paths.push_back(bytes.mid(at, end - at).toStdString());
    at = end + 1;
  }
  return at == bytes.size() ? HandOverRead::kComplete : HandOverRead::kBad;
}

// Whether the process at the other end of a connected local socket runs as this process's
// effective user: for the accepting end, the user who connected; for the connecting end, the one
// who listens. Taken by the system when the connection was made, not from anything either sends.
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (descriptor < 0 ||
      ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      size != sizeof peer)
    return false;
  return peer.uid == ::geteuid();
}

}  // namespace

QString InstanceSocketName(const std::string& game_dir) {
  QString folder = QFileInfo(QString::fromStdString(game_dir)).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(QString::fromStdString(game_dir));
  const QByteArray hash =
      QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256)
          .toHex()
          .left(24);
  return QStringLiteral("torvo-") + QString::fromLatin1(hash);
}

std::vector<std::string> FileArguments(const QStringList& arguments) {
  std::vector<std::string> files;
  bool options = true;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (options && a == QStringLiteral("--")) {
      options = false;
      continue;
    }
    // "-x a -- -b" yields a and -b: after "--" this test no longer applies.
    if (options && a.startsWith('-')) continue;
    QString local = a;
    if (a.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
      const QUrl url(a);
      if (!url.isLocalFile()) continue;
      local = url.toLocalFile();
    }
    files.push_back(QFile::encodeName(QFileInfo(local).absoluteFilePath()).toStdString());
  }
  return files;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(PrivateFolder folder, const QString& name) {
  server_.close();
  folder_ = std::move(folder);
  if (!folder_.usable()) {
    error_ = folder_.problem();
    return false;
  }
  // Holding the game folder's lock, no copy of this user's listens at name: a socket of theirs
  // there was left by a crash.
  if (!folder_.RemoveOwnSocket(name)) {
    error_ = QStringLiteral(u"%1 に %2 があり、このユーザーのソケットではないため消しません")
                 .arg(folder_.path(), name);
    return false;
  }
  // The folder keeps every other user out; the socket's own mode adds nothing to that.
  server_.setSocketOptions(QLocalServer::NoOptions);
  if (server_.listen(folder_.PathOf(name))) return true;
  error_ = server_.errorString();
  return false;
}

void InstanceServer::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      std::vector<std::string> paths;
      switch (buffer->size() > kMaxHandOverBytes ? HandOverRead::kBad
                                                 : ParseHandOver(*buffer, paths)) {
        case HandOverRead::kIncomplete:
          return;
        case HandOverRead::kBad:
          socket->abort();
          return;
        case HandOverRead::kComplete:
          socket->write(kHandOverAnswer);
          socket->flush();
          socket->disconnectFromServer();
          Q_EMIT FilesOpened(paths);
          return;
      }
    });
  }
}

HandOver HandOverToRunningCopy(const QString& path, const std::vector<std::string>& files,
                               int timeout_ms) {
  QByteArray message =
      kHandOverHead + QByteArray::number(static_cast<qulonglong>(files.size())) + '\n';
  for (const std::string& file : files) {
    message.append(file.data(), static_cast<qsizetype>(file.size()));
    message.append('\0');
  }
  QDeadlineTimer deadline(timeout_ms);
  for (;;) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
      if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return HandOver::kAnotherUser;
      }
      socket.write(message);
      if (!socket.waitForBytesWritten(
              static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        return HandOver::kNoAnswer;
      QByteArray answer;
      while (
          answer.size() < static_cast<qsizetype>(sizeof kHandOverAnswer - 1) &&
          socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        answer += socket.readAll();
      return answer.startsWith(kHandOverAnswer) ? HandOver::kDelivered : HandOver::kNoAnswer;
    }
    if (deadline.hasExpired()) return HandOver::kNoAnswer;
    QThread::msleep(50);
  }
}
