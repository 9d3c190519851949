// The application object: an exception thrown in an event handler is told and the game goes on.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "app/game_app.h"

namespace {

class Thrower : public QObject {
 public:
  int events = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (++events == 1) throw std::runtime_error("bad things in a handler");
    return true;
  }
};

}  // namespace

class GameApplicationTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void ExceptionInAHandlerIsShownAndTheLoopGoesOn() {
    int argc = 1;
    char name[] = "game_application_test";
    char* argv[] = {name, nullptr};
    GameApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(
        false);  // the game's hub stays open; here the box is the only window
    Thrower thrower;
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
        // The loop still runs: a second event arrives and the program then ends normally.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTimer::singleShot(50, &app, [] { QCoreApplication::exit(7); });
      }
    });
    poll.start();
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(99); });
    int code = app.exec();
    QCOMPARE(shown, QStringLiteral("bad things in a handler"));
    QCOMPARE(thrower.events, 2);
    QCOMPARE(code, 7);
  }
};

QTEST_APPLESS_MAIN(GameApplicationTest)
#include "game_application_test.moc"
