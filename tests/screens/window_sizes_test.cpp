// Which screens may grow, what grows with them, and which offer no maximise button.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/game_app.h"
#include "app/hub_screen.h"
#include "screens/screen_test_support.h"

class WindowSizesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<screen_test::GameFolder> folder_;
  std::unique_ptr<GameApp> game_;

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<screen_test::GameFolder>();
    screen_test::WriteOpponentParty(*folder_);
    screen_test::AnswerNextMessageBox(QMessageBox::Ok);  // a fresh roster
    game_ = BuildGame(folder_->dir());
  }
  void cleanup() {
    game_.reset();
    folder_.reset();
  }

  // The arena and the training ground were fixed: a long commentary could not be seen more of.
  void ArenaAndTrainingGrowWithTheirCommentary() {
    struct Case {
      QWidget* screen;
      QSize designed;
      const char* follows_right;  // moves right as the memo widens
      const char* follows_down;   // moves down as the memo grows taller
      const char* stays;
    } cases[] = {
        {game_->figt, QSize(629, 415), "BitBtn1", "", "Panel2"},
        {game_->skillup, QSize(631, 393), "", "BitBtn1", "Panel2"},
    };
    for (const Case& c : cases) {
      const char* name = c.screen->metaObject()->className();
      c.screen->show();
      QVERIFY(QTest::qWaitForWindowExposed(c.screen));
      QCOMPARE(c.screen->size(), c.designed);
      QCOMPARE(c.screen->minimumSize(), c.designed);
      QVERIFY2(c.screen->maximumWidth() > 2000 && c.screen->maximumHeight() > 2000, name);
      QVERIFY2(c.screen->windowFlags() & Qt::WindowMaximizeButtonHint, name);
      auto* memo = c.screen->findChild<QPlainTextEdit*>("Memo1");
      const QRect memo_at = memo->geometry();
      auto geometry = [&](const char* child) {
        return *child ? c.screen->findChild<QWidget*>(child)->geometry() : QRect();
      };
      const QRect right_at = geometry(c.follows_right), down_at = geometry(c.follows_down),
                  stays_at = geometry(c.stays);
      c.screen->resize(c.designed + QSize(200, 150));
      QTRY_COMPARE(memo->geometry(), memo_at.adjusted(0, 0, 200, 150));
      if (*c.follows_right) QCOMPARE(geometry(c.follows_right), right_at.translated(200, 0));
      if (*c.follows_down) QCOMPARE(geometry(c.follows_down), down_at.translated(0, 150));
      QCOMPARE(geometry(c.stays), stays_at);
      QVERIFY(screen_test::SavePicture(c.screen, QString("%1_grown").arg(name)));
      c.screen->resize(c.designed - QSize(100, 100));  // never below the designed size
      QTRY_COMPARE(c.screen->size(), c.designed);
      QCOMPARE(memo->geometry(), memo_at);
      c.screen->hide();
    }
  }

  // The hub showed a maximise button that could not make it any larger.
  void WindowsThatCannotGrowOfferNoMaximiseButton() {
    QWidget* fixed[] = {game_->hub.get(), game_->ent,  game_->party,  game_->bgm,
                        game_->chk,       game_->addf, game_->version};
    for (QWidget* w : fixed) {
      const char* name = w->metaObject()->className();
      QVERIFY2(!(w->windowFlags() & Qt::WindowMaximizeButtonHint), name);
    }
    QVERIFY(game_->hub->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(game_->hub->minimumSize(), game_->hub->maximumSize());
  }
};

TORVO_SCREEN_TEST_MAIN(WindowSizesTest)
#include "window_sizes_test.moc"
