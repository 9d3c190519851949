// One copy per game folder: the folder's lock, the private folder of its socket, the hand-over of
// files from a later start (between one user's programs only), the command line's files and
// options, and files opened while a match runs.
#include "app/game_instance.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

#include "app/game_app.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"

using screen_test::GameFolder;

// QSignalSpy keeps signal arguments as QVariant, and value() can take the list out again just for
// a declared type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// An opponent's party file and a roster whose arena runs at its fastest speed.
void WriteFastArenaFolder(const GameFolder& folder) {
  // Both files are written before the game is built, so that the arena has an opponent to fight
  // and start-up finds its roster.
  screen_test::WriteOpponentParty(folder);
  torvo::GameState roster;
  torvo::InitGameState(roster);
  roster.arena_speed = 3;
  folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(roster)));
}

// Sends bytes to the copy listening at path as a later start would, from a thread of its own, and
// gives what came back before the copy hung up: its answer, or nothing when it refused them.
std::future<QByteArray> SendRawHandOver(const QString& path, const QByteArray& bytes) {
  return std::async(std::launch::async, [path, bytes] {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) return QByteArray("no copy answered");
    socket.write(bytes);
    QByteArray answer;
    const QDeadlineTimer deadline(20000);
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
      if (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(100);
      else
        socket.waitForReadyRead(100);
      answer += socket.readAll();
    }
    return answer + socket.readAll();
  });
}

// The path's bytes as a local socket's address.
sockaddr_un SocketAddress(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(
      address.sun_path, path.constData(),
      std::min<std::size_t>(static_cast<std::size_t>(path.size()), sizeof address.sun_path - 1));
  return address;
}

// A socket file with no one listening, as a copy that crashed leaves it.
bool LeaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = SocketAddress(QFile::encodeName(path));
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// Whether a program listens at path: a stale socket refuses the connection.
bool SomeoneListensAt(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = SocketAddress(QFile::encodeName(path));
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

uid_t OwnerOf(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st.st_uid;
}

// A second local user: nobody, whom only root can become.
struct OtherUser {
  uid_t uid;
  gid_t gid;
};
std::optional<OtherUser> Nobody() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* user = ::getpwnam("nobody");
  if (!user || user->pw_uid == 0) return std::nullopt;
  return OtherUser{user->pw_uid, user->pw_gid};
}

// A process of another user, forked from this one. The child of a threaded process may make only
// plain system calls: its body allocates nothing and touches no Qt; it writes what it finds to
// report, a pipe that Report() reads, and its return is the child's exit status.
class ForkedAs {
 public:
  ForkedAs(const OtherUser& user, const std::function<int(int report)>& body) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
          ::setresuid(user.uid, user.uid, user.uid) != 0)
        ::_exit(99);
      ::_exit(body(ends[1]));
    }
    ::close(ends[1]);
    from_child_ = ends[0];
    ::fcntl(from_child_, F_SETFL, O_NONBLOCK);
  }
  ~ForkedAs() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (from_child_ >= 0) ::close(from_child_);
  }
  ForkedAs(const ForkedAs&) = delete;
  ForkedAs& operator=(const ForkedAs&) = delete;

  // Everything the child has written so far.
  QByteArray Report() {
    char buffer[256];
    ssize_t n;
    while (from_child_ >= 0 && (n = ::read(from_child_, buffer, sizeof buffer)) > 0)
      report_.append(buffer, n);
    return report_;
  }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
  QByteArray report_;
};

void Say(int report, const char* text) { (void)!::write(report, text, std::strlen(text)); }

// Sets (or, with nullopt, unsets) an environment variable for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<QByteArray>& value)
      : name_(name), was_set_(qEnvironmentVariableIsSet(name)), was_(qgetenv(name)) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~ScopedVariable() {
    if (was_set_)
      qputenv(name_, was_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool was_set_;
  QByteArray was_;
};

}  // namespace

class GameInstanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The first argument is the program itself and is skipped, as are words starting with a dash,
  // until "--" makes the rest files. Relative names are resolved against the current folder and
  // tidied, so "a/../B.Q7S" ends as "B.Q7S" there. In a file URL the percent codes are decoded:
  // %E5%8F%8B is 友 and %20 a space.
  void FileArgumentsAreAbsolutePaths() {
    const QString here = QDir::currentPath();
    struct Case {
      QStringList arguments;
      std::vector<std::string> files;
    };
    const Case cases[] = {
        {{"torvo"}, {}},
        {{"torvo", "/mail/Friend.Pfd"}, {"/mail/Friend.Pfd"}},
        {{"torvo", "Friend.PFD"}, {(here + "/Friend.PFD").toStdString()}},
        {{"torvo", "--verbose", "-x", "a/../B.Q7S"}, {(here + "/B.Q7S").toStdString()}},
        {{"torvo", "file:///mail/%E5%8F%8B%20A.PFD"}, {"/mail/友 A.PFD"}},
        {{"torvo", "--", "-odd.PFD", "/x/y.PFD"}, {(here + "/-odd.PFD").toStdString(), "/x/y.PFD"}},
    };
    for (const Case& c : cases) QCOMPARE(FileArguments(c.arguments), c.files);
  }

  // The game's own command line, run as a terminal runs it, on a copy of the game in a folder of
  // its own (its game folder): the help and the version are printed and end with 0 before anything
  // needs a display (help2man reads them while the game builds), and win over anything else on the
  // line; an option neither the game nor Qt takes ends the start with 2, naming it, before the
  // game folder is touched.
  void HelpVersionAndUnknownOptionsEndTheStart() {
    QTemporaryDir folder;
    const QString game = folder.filePath(QStringLiteral("torvo"));
    QVERIFY(QFile::copy(QStringLiteral(TORVO_GAME_DIR "/torvo"), game));
    QProcessEnvironment no_display = QProcessEnvironment::systemEnvironment();
    no_display.remove(QStringLiteral("DISPLAY"));
    no_display.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The application object would fail to start on this platform without a display.
    no_display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    struct Run {
      int code = -1;
      QString out, err;
    };
    auto run = [&](const QStringList& arguments, const QProcessEnvironment& environment) {
      QProcess process;
      process.setProcessEnvironment(environment);
      process.start(game, arguments);
      Run result;
      if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return result;
      }
      result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
      result.out = QString::fromUtf8(process.readAllStandardOutput());
      result.err = QString::fromUtf8(process.readAllStandardError());
      return result;
    };
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--bogus", "--help", "A.PFD"}}) {
      const Run help = run(arguments, no_display);
      QCOMPARE(help.code, 0);
      QVERIFY2(
          help.out.startsWith(QStringLiteral(u"使用法: torvo [オプション]... [ファイル]...\n")),
          qPrintable(help.out));
      for (const char* named : {"*.PFD", "*.Q7S", "*.TVR", "--version", "torvo-cli"})
        QVERIFY2(help.out.contains(QLatin1String(named)), named);
      QCOMPARE(help.err, QString());
    }
    const Run version = run({"--version"}, no_display);
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out.section('\n', 0, 0), QStringLiteral("torvo (Torvo!) " TORVO_VERSION));
    QVERIFY(version.out.contains(QStringLiteral("GPLv3+")));

    QProcessEnvironment offscreen = no_display;
    offscreen.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run unknown = run({"-platform", "offscreen", "--bogus", "A.PFD"}, offscreen);
    QCOMPARE(unknown.code, 2);
    QVERIFY2(unknown.err.contains(QStringLiteral(u"不明なオプションです: --bogus")),
             qPrintable(unknown.err));
    QVERIFY2(!unknown.err.contains(QStringLiteral("-platform")), qPrintable(unknown.err));
    QCOMPARE(unknown.out, QString());
    QVERIFY(!QFileInfo::exists(folder.filePath(QString::fromLatin1(torvo::kGameLockFileName))));
  }

  void FolderLockIsHeldByOneCopyAndReleasedWithIt() {
    GameFolder folder;
    auto first = std::make_unique<torvo::GameFolderLock>(folder.dir());
    QCOMPARE(first->state(), torvo::GameFolderLock::State::kHeld);
    QVERIFY(QFileInfo(folder.path(torvo::kGameLockFileName)).isHidden());
    {
      // Asked for within the same process, so the lock has to tell two holders apart by object and
      // not merely by process.
      torvo::GameFolderLock second(folder.dir());
      QCOMPARE(second.state(), torvo::GameFolderLock::State::kTaken);
    }
    // The lock ends with its object; the third one can then take it.
    first.reset();
    torvo::GameFolderLock third(folder.dir());
    QCOMPARE(third.state(), torvo::GameFolderLock::State::kHeld);
    // A folder that does not exist must be told apart from one in use, since no other copy is
    // running there.
    QCOMPARE(torvo::GameFolderLock(folder.dir() + "missing/").state(),
             torvo::GameFolderLock::State::kUnavailable);
  }

  void FolderLockIsReleasedWhenItsHolderIsKilled() {
    GameFolder folder;
    // The pipe lets the child say when it has the lock; without it the parent could look too early
    // and find the folder free.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // The child never leaves this block. If it returned, it would run the remaining tests a
      // second time beside the parent.
      torvo::GameFolderLock held(folder.dir());
      const char state = held.state() == torvo::GameFolderLock::State::kHeld ? 'h' : 'x';
      (void)!::write(ready[1], &state, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    // Blocks until the child has written. The parent has closed its own writing end, so a child
    // that dies early gives 0 bytes here instead of an endless wait.
    QCOMPARE(::read(ready[0], &state, 1), ssize_t{1});
    ::close(ready[0]);
    QCOMPARE(state, 'h');
    QCOMPARE(torvo::GameFolderLock(folder.dir()).state(), torvo::GameFolderLock::State::kTaken);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, so the release has to come from the system ending the process.
    // waitpid() comes first so that the child is really gone when the lock is tried.
    QCOMPARE(torvo::GameFolderLock(folder.dir()).state(), torvo::GameFolderLock::State::kHeld);
  }

  void SocketIsOnePerFolder() {
    GameFolder a, b;
    QCOMPARE(InstanceSocketName(a.dir()), InstanceSocketName(a.dir() + "./"));
    QVERIFY(InstanceSocketName(a.dir()) != InstanceSocketName(b.dir()));
  }

  // The socket's folder is one only this user may enter; anything else in its place is refused,
  // left as it was, and said why.
  void PrivateFolderIsADirectoryOfThisUsersWithMode0700() {
    const std::optional<OtherUser> other = Nobody();
    QTemporaryDir base;
    const QString mine = base.filePath("mine");
    QVERIFY(QDir().mkdir(mine));
    QCOMPARE(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    struct Case {
      const char* what;
      std::function<void(const QString& path)> make;  // null: nothing there
      bool usable;
      QString problem;  // a part of the problem's text
    };
    auto folder_with_mode = [](mode_t mode) {
      return [mode](const QString& path) {
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
      };
    };
    std::vector<Case> cases = {
        {"missing: made", nullptr, true, {}},
        {"mode 0700", folder_with_mode(0700), true, {}},
        {"mode 0755", folder_with_mode(0755), false, u"モードが 755"_qs},
        {"mode 0710", folder_with_mode(0710), false, u"モードが 710"_qs},
        {"mode 0500", folder_with_mode(0500), false, u"モードが 500"_qs},
        {"a symbolic link to a private folder of this user's",
         [&](const QString& path) { QVERIFY(QFile::link(mine, path)); }, false,
         u"シンボリックリンク"_qs},
        {"a symbolic link to nowhere",
         [&](const QString& path) { QVERIFY(QFile::link(base.filePath("nowhere"), path)); }, false,
         u"シンボリックリンク"_qs},
        {"a file",
         [](const QString& path) {
           QFile file(path);
           QVERIFY(file.open(QIODevice::WriteOnly));
         },
         false, u"フォルダではありません"_qs},
    };
    if (other) {
      cases.push_back(
          {"another user's, mode 0700",
           [&](const QString& path) {
             folder_with_mode(0700)(path);
             QCOMPARE(::chown(QFile::encodeName(path).constData(), other->uid, other->gid), 0);
           },
           false, u"別のユーザーのもの"_qs});
    }
    int n = 0;
    for (const Case& c : cases) {
      const QString path = base.filePath(QString::number(++n));
      if (c.make) c.make(path);
      const mode_t mode_before = ModeOf(path);
      PrivateFolder folder = PrivateFolder::Open(path, true);
      QVERIFY2(folder.usable() == c.usable, c.what);
      QVERIFY2(folder.problem().contains(c.problem), qPrintable(folder.problem()));
      if (c.usable) {
        QVERIFY2(folder.problem().isEmpty(), c.what);
        QCOMPARE(ModeOf(path), mode_t{0700});
        QCOMPARE(OwnerOf(path), ::geteuid());
      } else {
        QVERIFY2(folder.problem().contains(path), c.what);
        QVERIFY2(ModeOf(path) == mode_before, c.what);
      }
    }
    // Without make, a missing folder is not made.
    QVERIFY(!PrivateFolder::Open(base.filePath("not made"), false).usable());
    QVERIFY(!QFileInfo::exists(base.filePath("not made")));
    if (!other) QSKIP("another user's folder needs root (chown); the rest passed");
  }

  // $XDG_RUNTIME_DIR holds the socket only when it is private; otherwise a folder of the game's
  // own in the temporary folder does.
  void SocketFolderIsTheRuntimeFolderOnlyWhenItIsPrivate() {
    QTemporaryDir temporary, runtime, open_runtime;
    QCOMPARE(::chmod(QFile::encodeName(open_runtime.path()).constData(), 0755), 0);
    const ScopedVariable tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const QString own = temporary.filePath(QStringLiteral("torvo-%1").arg(::geteuid()));
    struct Case {
      std::optional<QByteArray> runtime;
      QString folder;
    };
    const Case cases[] = {
        {QFile::encodeName(runtime.path()), runtime.path()},
        {QFile::encodeName(open_runtime.path()), own},
        {QByteArray("relative/run"), own},
        {QByteArray(), own},
        {std::nullopt, own},
    };
    for (const Case& c : cases) {
      const ScopedVariable xdg("XDG_RUNTIME_DIR", c.runtime);
      const PrivateFolder folder = PrivateFolder::ForThisUser();
      QVERIFY2(folder.usable(), qPrintable(folder.problem()));
      QCOMPARE(folder.path(), c.folder);
    }
    QCOMPARE(ModeOf(own), mode_t{0700});
    QCOMPARE(ModeOf(open_runtime.path()), mode_t{0755});
  }

  void HandOverReachesTheRunningCopy() {
    qRegisterMetaType<std::vector<std::string>>();
    QTemporaryDir runtime;
    const QString name = QStringLiteral("torvo-socket");
    // A socket a crashed copy left behind does not stop the next one.
    QVERIFY(LeaveStaleSocket(runtime.filePath(name)));
    InstanceServer server;
    QVERIFY2(server.Listen(PrivateFolder::Open(runtime.path(), false), name),
             qPrintable(server.error()));
    QSignalSpy opened(&server, &InstanceServer::FilesOpened);
    // The later start opens the folder for itself, as a second copy of the game does.
    const PrivateFolder seen_by_later_start = PrivateFolder::Open(runtime.path(), false);
    const QString path = seen_by_later_start.PathOf(name);

    const std::vector<std::string> files = {"/mail/Friend.Pfd", "/mail/友 の\n団.Q7S", ""};
    for (const std::vector<std::string>& sent : {files, std::vector<std::string>{}}) {
      std::future<HandOver> handed =
          std::async(std::launch::async, [&] { return HandOverToRunningCopy(path, sent, 5000); });
      QTRY_COMPARE(opened.count(), 1);
      QCOMPARE(opened.takeFirst().at(0).value<std::vector<std::string>>(), sent);
      QCOMPARE(handed.get(), HandOver::kDelivered);
    }
    // No copy answering: the later start is told so.
    QCOMPARE(HandOverToRunningCopy(seen_by_later_start.PathOf("nobody"), files, 200),
             HandOver::kNoAnswer);
  }

  // Only a socket of this user's is taken for a crashed copy's and removed; anything else at the
  // socket's name stays, and the copy does not listen.
  void OnlyThisUsersStaleSocketIsRemoved() {
    const std::optional<OtherUser> other = Nobody();
    const QString name = QStringLiteral("torvo-socket");
    struct Case {
      const char* what;
      std::function<void(const QString& path)> make;
      bool listens;
    };
    std::vector<Case> cases = {
        {"a socket of this user's", [](const QString& path) { QVERIFY(LeaveStaleSocket(path)); },
         true},
        {"a file of this user's",
         [](const QString& path) {
           QFile file(path);
           QVERIFY(file.open(QIODevice::WriteOnly));
         },
         false},
        {"a folder", [](const QString& path) { QVERIFY(QDir().mkdir(path)); }, false},
    };
    if (other) {
      cases.push_back(
          {"another user's socket",
           [&](const QString& path) {
             QVERIFY(LeaveStaleSocket(path));
             QCOMPARE(::lchown(QFile::encodeName(path).constData(), other->uid, other->gid), 0);
           },
           false});
    }
    for (const Case& c : cases) {
      QTemporaryDir runtime;
      const QString path = runtime.filePath(name);
      c.make(path);
      QVERIFY2(!SomeoneListensAt(path), c.what);
      struct stat before {};
      QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);
      InstanceServer server;
      QVERIFY2(server.Listen(PrivateFolder::Open(runtime.path(), false), name) == c.listens,
               c.what);
      struct stat after {};
      QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
      if (c.listens) {
        QVERIFY2(SomeoneListensAt(path), c.what);
      } else {
        QVERIFY2(after.st_ino == before.st_ino && after.st_uid == before.st_uid, c.what);
        QVERIFY2(server.error().contains(name), qPrintable(server.error()));
      }
    }
    if (!other) QSKIP("another user's socket needs root (lchown); the rest passed");
  }

  // A later start that finds another user's program at the socket sends it nothing.
  void AnotherUsersListenerIsToldNothing() {
    const std::optional<OtherUser> other = Nobody();
    if (!other) QSKIP("a second local user needs root");
    QTemporaryDir theirs;
    QCOMPARE(::chown(QFile::encodeName(theirs.path()).constData(), other->uid, other->gid), 0);
    const QString path = theirs.filePath("torvo-socket");
    const sockaddr_un address = SocketAddress(QFile::encodeName(path));
    ForkedAs squatter(*other, [&address](int report) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(fd, 4) != 0) {
        Say(report, "cannot listen\n");
        return 1;
      }
      Say(report, "listening\n");
      const int connection = ::accept(fd, nullptr, nullptr);
      char buffer[256];
      ssize_t n, heard = 0;
      while ((n = ::read(connection, buffer, sizeof buffer)) > 0) heard += n;
      Say(report, heard == 0 ? "heard nothing\n" : "heard something\n");
      return 0;
    });
    QTRY_VERIFY_WITH_TIMEOUT(squatter.Report().contains('\n'), 10000);
    QCOMPARE(squatter.Report(), QByteArray("listening\n"));
    QCOMPARE(OwnerOf(path), other->uid);

    QCOMPARE(HandOverToRunningCopy(path, {"/mail/Friend.Pfd"}, 5000), HandOver::kAnotherUser);
    QTRY_VERIFY2_WITH_TIMEOUT(squatter.Report().contains("heard"),
                              "the squatter's connection to end", 10000);
    QCOMPARE(squatter.Report(), QByteArray("listening\nheard nothing\n"));
  }

  // A running copy closes another user's connection unread and unanswered, even where that user
  // could reach its socket; this user's own later start still gets through.
  void AnotherUsersHandOverIsRefused() {
    qRegisterMetaType<std::vector<std::string>>();
    const std::optional<OtherUser> other = Nobody();
    if (!other) QSKIP("a second local user needs root");
    QTemporaryDir runtime;
    const QString name = QStringLiteral("torvo-socket");
    InstanceServer server;
    QVERIFY2(server.Listen(PrivateFolder::Open(runtime.path(), false), name),
             qPrintable(server.error()));
    QSignalSpy opened(&server, &InstanceServer::FilesOpened);
    // Opened up here only, so that the server's own check is what stands in the other's way.
    const QString path = runtime.filePath(name);
    QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);

    const sockaddr_un address = SocketAddress(QFile::encodeName(path));
    const QByteArray hand_over("TORVO-OPEN 1\n/tmp/Evil.PFD\0", 27);
    ForkedAs intruder(*other, [&address, &hand_over](int report) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Say(report, "cannot connect\n");
        return 1;
      }
      Say(report, "connected\n");
      (void)!::write(fd, hand_over.constData(), static_cast<std::size_t>(hand_over.size()));
      char buffer[256];
      ssize_t n, answer = 0;
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0) answer += n;
      Say(report, answer == 0 ? "closed unanswered\n" : "answered\n");
      return 0;
    });
    QTRY_VERIFY2_WITH_TIMEOUT(
        intruder.Report().contains("answered") || intruder.Report().contains("cannot"),
        "the intruder's connection to end", 10000);
    QCOMPARE(intruder.Report(), QByteArray("connected\nclosed unanswered\n"));
    QCOMPARE(opened.count(), 0);

    std::future<HandOver> handed = std::async(std::launch::async, [&] {
      return HandOverToRunningCopy(path, {"/mail/Friend.Pfd"}, 5000);
    });
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.takeFirst().at(0).value<std::vector<std::string>>(),
             std::vector<std::string>{"/mail/Friend.Pfd"});
    QCOMPARE(handed.get(), HandOver::kDelivered);
  }

  // Without $XDG_RUNTIME_DIR another user can make the game's folder in the temporary folder
  // first, with a socket where the game's would be: the game neither uses it nor touches it.
  void SquattedTemporaryFolderIsRefused() {
    const std::optional<OtherUser> other = Nobody();
    if (!other) QSKIP("a second local user needs root");
    QTemporaryDir temporary;
    QCOMPARE(::chmod(QFile::encodeName(temporary.path()).constData(), 01777), 0);
    const ScopedVariable tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    const QString squatted = temporary.filePath(QStringLiteral("torvo-%1").arg(::geteuid()));
    GameFolder game;
    const QString name = InstanceSocketName(game.dir());
    const QByteArray folder_bytes = QFile::encodeName(squatted);
    const sockaddr_un address = SocketAddress(QFile::encodeName(squatted + '/' + name));
    ForkedAs squatter(*other, [&folder_bytes, &address](int report) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::mkdir(folder_bytes.constData(), 0700) != 0 ||
          ::chmod(folder_bytes.constData(), 0777) != 0 ||
          ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(fd, 4) != 0) {
        Say(report, "cannot squat\n");
        return 1;
      }
      Say(report, "squatting\n");
      for (;;) ::pause();
    });
    QTRY_VERIFY_WITH_TIMEOUT(squatter.Report().contains('\n'), 10000);
    QCOMPARE(squatter.Report(), QByteArray("squatting\n"));

    PrivateFolder folder = PrivateFolder::ForThisUser();
    QVERIFY(!folder.usable());
    QCOMPARE(folder.path(), squatted);
    QVERIFY2(folder.problem().contains(u"別のユーザーのもの"_qs), qPrintable(folder.problem()));
    InstanceServer server;
    QVERIFY(!server.Listen(std::move(folder), name));
    QCOMPARE(server.error(), PrivateFolder::ForThisUser().problem());
    QCOMPARE(OwnerOf(squatted), other->uid);
    QCOMPARE(ModeOf(squatted), mode_t{0777});
    QCOMPARE(OwnerOf(squatted + '/' + name), other->uid);
  }

  // A hand-over is the head line, the paths each ended by a NUL, and nothing after the last; at
  // most 1 MiB. Anything else is refused: no answer, no files.
  void HandOverIsExactlyItsPathsAndAtMostOneMebibyte() {
    qRegisterMetaType<std::vector<std::string>>();
    QTemporaryDir runtime;
    InstanceServer server;
    QVERIFY(server.Listen(PrivateFolder::Open(runtime.path(), false), "socket"));
    QSignalSpy opened(&server, &InstanceServer::FilesOpened);
    const QString path = runtime.filePath("socket");

    const QByteArray head = "TORVO-OPEN 1\n";
    const qsizetype mebibyte = 1 << 20;
    const std::string longest(static_cast<std::size_t>(mebibyte - head.size() - 1), 'p');
    const QByteArray longest_bytes = QByteArray::fromStdString(longest);
    struct Case {
      const char* what;
      QByteArray bytes;
      bool taken;
      std::string file;
    };
    const Case cases[] = {
        {"one path", head + QByteArray("/mail/B.PFD\0", 12), true, "/mail/B.PFD"},
        {"a byte after the last path", head + QByteArray("/mail/B.PFD\0\0", 13), false, ""},
        {"text after the last path", head + QByteArray("/mail/B.PFD\0/x", 14), false, ""},
        {"exactly 1 MiB", head + longest_bytes + QByteArray(1, '\0'), true, longest},
        {"1 MiB and a byte", head + longest_bytes + "p" + QByteArray(1, '\0'), false, ""},
    };
    QCOMPARE(cases[3].bytes.size(), mebibyte);
    for (const Case& c : cases) {
      opened.clear();
      std::future<QByteArray> reply = SendRawHandOver(path, c.bytes);
      QTRY_VERIFY2_WITH_TIMEOUT(
          reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
          (std::string("the copy hung up: ") + c.what).c_str(), 20000);
      QCOMPARE(reply.get(), c.taken ? QByteArray("OK\n") : QByteArray());
      QVERIFY2(opened.count() == (c.taken ? 1 : 0), c.what);
      if (c.taken) {
        QVERIFY2(opened.takeFirst().at(0).value<std::vector<std::string>>() ==
                     std::vector<std::string>{c.file},
                 c.what);
      }
    }
  }

  void RaiseGameShowsTheMinimizedHub() {
    GameFolder folder;
    WriteFastArenaFolder(folder);
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    // RaiseGame is tried on a minimized window, the state in which a merely visible hub would
    // still not be seen.
    game->hub->showMinimized();
    QTRY_VERIFY(game->hub->isMinimized());
    RaiseGame(*game);
    QTRY_VERIFY(!game->hub->isMinimized());
    QVERIFY(game->hub->isVisible());
  }

  void FilesOpenedDuringAMatchAreReceivedAfterIt() {
    GameFolder folder;
    WriteFastArenaFolder(folder);
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    TFormFigt& arena = *game->figt;
    arena.show();
    auto* combo = arena.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(combo->count(), 1);
    QTemporaryDir outside;
    const QString sent = outside.filePath("Friend.PFD");
    screen_test::WritePartyFileTo(sent, u"友の団"_qs);

    bool in_folder_during = true;
    auto* memo = arena.findChild<QPlainTextEdit*>("Memo1");
    int lines_when_opened = 0;
    // ">>" counts from the match's first line.
    screen_test::WhenReady(
        "the match under way",
        [&] {
          return arena.match_running() &&
                 !arena.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty();
        },
        [&] {
          game->hub->ReceiveOpenedFiles({sent.toStdString()});
          lines_when_opened = memo->document()->blockCount();
          // Once the match has gone on a line, whatever the opening left for later has had its
          // turn.
          screen_test::WhenReady(
              "the match's next line after the files were opened",
              [&] { return memo->document()->blockCount() > lines_when_opened; },
              [&] {
                in_folder_during = QFile::exists(folder.path("Friend.PFD"));
                arena.findChild<QPushButton*>("Button_ff")->click();
              });
        });
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->text();
        box->reject();
      }
    });
    answer.start(20);
    arena.findChild<QPushButton*>("BitBtn2")->click();
    QVERIFY(!in_folder_during);
    QTRY_VERIFY(QFile::exists(folder.path("Friend.PFD")));
    QTRY_VERIFY(boxes.contains(u"ファイルを受け取りました\nFriend.PFD"_qs));
    QTRY_COMPARE(combo->count(), 2);
    arena.hide();
  }

  void FilesOpenedWhileOthersAreAskedAboutWaitTheirTurn() {
    GameFolder folder;
    screen_test::WriteOpponentParty(folder);
    torvo::GameState roster;
    torvo::InitGameState(roster);
    folder.Write("FDATA.DAT", QByteArray::fromStdString(torvo::RosterBytes(roster)));
    std::unique_ptr<GameApp> game = BuildGame(folder.dir());
    QTemporaryDir outside;
    const QString first = outside.filePath("First.PFD"), second = outside.filePath("Second.PFD");
    screen_test::WritePartyFileTo(first, u"一の団"_qs);
    screen_test::WritePartyFileTo(second, u"二の団"_qs);

    QStringList boxes;
    bool second_in_folder_during = true;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes << box->text();
      if (boxes.size() == 1) {
        // A later start hands a file over while the first receipt's message is open.
        game->hub->ReceiveOpenedFiles({second.toStdString()});
        second_in_folder_during = QFile::exists(folder.path("Second.PFD"));
      }
      // Each received party is offered the hill: no.
      if (QAbstractButton* no = box->button(QMessageBox::No))
        no->click();
      else
        box->accept();
    });
    answer.start(20);
    game->hub->ReceiveOpenedFiles({first.toStdString()});
    QVERIFY(!second_in_folder_during);
    const QString hill = u"受け取ったパーティでヒルに挑戦しますか？"_qs;
    QCOMPARE(boxes, (QStringList{u"ファイルを受け取りました\nFirst.PFD"_qs, hill,
                                 u"ファイルを受け取りました\nSecond.PFD"_qs, hill}));
    QVERIFY(QFile::exists(folder.path("Second.PFD")));
  }
};

TORVO_SCREEN_TEST_MAIN(GameInstanceTest)
#include "game_instance_test.moc"
