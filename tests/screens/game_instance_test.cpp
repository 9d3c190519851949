// One copy per game folder: the folder's lock, the hand-over of files from a later start, the
// command line's files and options, and files opened while a match runs.
#include "app/game_instance.h"

#include <signal.h>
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
#include <QTimer>
#include <QtTest>
#include <future>

#include "app/game_app.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"

using screen_test::GameFolder;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// An opponent's party file and a roster whose arena runs at its fastest speed.
void WriteFastArenaFolder(const GameFolder& folder) {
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

}  // namespace

class GameInstanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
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
      torvo::GameFolderLock second(folder.dir());
      QCOMPARE(second.state(), torvo::GameFolderLock::State::kTaken);
    }
    first.reset();
    torvo::GameFolderLock third(folder.dir());
    QCOMPARE(third.state(), torvo::GameFolderLock::State::kHeld);
    QCOMPARE(torvo::GameFolderLock(folder.dir() + "missing/").state(),
             torvo::GameFolderLock::State::kUnavailable);
  }

  void FolderLockIsReleasedWhenItsHolderIsKilled() {
    GameFolder folder;
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      torvo::GameFolderLock held(folder.dir());
      const char state = held.state() == torvo::GameFolderLock::State::kHeld ? 'h' : 'x';
      (void)!::write(ready[1], &state, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    QCOMPARE(::read(ready[0], &state, 1), ssize_t{1});
    ::close(ready[0]);
    QCOMPARE(state, 'h');
    QCOMPARE(torvo::GameFolderLock(folder.dir()).state(), torvo::GameFolderLock::State::kTaken);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(torvo::GameFolderLock(folder.dir()).state(), torvo::GameFolderLock::State::kHeld);
  }

  void SocketIsOnePerFolder() {
    GameFolder a, b;
    QCOMPARE(InstanceSocketPath(a.dir()), InstanceSocketPath(a.dir() + "./"));
    QVERIFY(InstanceSocketPath(a.dir()) != InstanceSocketPath(b.dir()));
  }

  void HandOverReachesTheRunningCopy() {
    qRegisterMetaType<std::vector<std::string>>();
    QTemporaryDir runtime;
    const QString path = runtime.filePath("socket");
    // A socket file a crashed copy left behind does not stop the next one.
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    InstanceServer server;
    QVERIFY(server.Listen(path));
    QSignalSpy opened(&server, &InstanceServer::FilesOpened);

    const std::vector<std::string> files = {"/mail/Friend.Pfd", "/mail/友 の\n団.Q7S", ""};
    for (const std::vector<std::string>& sent : {files, std::vector<std::string>{}}) {
      std::future<bool> handed =
          std::async(std::launch::async, [&] { return HandOverToRunningCopy(path, sent, 5000); });
      QTRY_COMPARE(opened.count(), 1);
      QCOMPARE(opened.takeFirst().at(0).value<std::vector<std::string>>(), sent);
      QVERIFY(handed.get());
    }
    // No copy answering: the later start is told so.
    QVERIFY(!HandOverToRunningCopy(runtime.filePath("nobody"), files, 200));
  }

  // A hand-over is the head line, the paths each ended by a NUL, and nothing after the last; at
  // most 1 MiB. Anything else is refused: no answer, no files.
  void HandOverIsExactlyItsPathsAndAtMostOneMebibyte() {
    qRegisterMetaType<std::vector<std::string>>();
    QTemporaryDir runtime;
    const QString path = runtime.filePath("socket");
    InstanceServer server;
    QVERIFY(server.Listen(path));
    QSignalSpy opened(&server, &InstanceServer::FilesOpened);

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
    // ">>" counts from the match's first line.
    screen_test::WhenReady(
        [&] {
          return arena.match_running() &&
                 !arena.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty();
        },
        [&] {
          game->hub->ReceiveOpenedFiles({sent.toStdString()});
          QTest::qWait(50);
          in_folder_during = QFile::exists(folder.path("Friend.PFD"));
          arena.findChild<QPushButton*>("Button_ff")->click();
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
