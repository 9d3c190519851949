// The hub's CSV commands through their menu items and file dialogs.
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <memory>

#include "app/hub_screen.h"
#include "files/roster_file.h"
#include "screens/screen_test_support.h"
#include "ui/text_qt.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;

namespace {

// When the dialog is shown modally, chooses the file (or cancels with an empty name) and closes it.
void AnswerDialog(QFileDialog* dialog, const QString& file, QString* start_dir = nullptr) {
  // Has to be called before the action that opens the dialog, because trigger() returns only after
  // the dialog has closed. The answer runs after this function has returned, so it captures by
  // value, and start_dir must point to something that lives until then.
  screen_test::WhenReady(
      "the file dialog in front", [dialog] { return QApplication::activeModalWidget() == dialog; },
      [=] {
        if (start_dir) *start_dir = dialog->directory().absolutePath();
        if (file.isEmpty()) {
          dialog->reject();
          return;
        }
        dialog->selectFile(file);
        // Closed as accepted directly: the dialog's own accept() left it open
        // when it ran a few milliseconds after the dialog appeared.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
      });
}

}  // namespace

// Every test gets a new game folder, state and hub from init, arranges the answer to a file
// dialog, triggers a menu action and then looks at the files, the state and the messages in box_.
// The roster saved by init has "saved" as its first name, which is how the tests tell the old
// roster from an imported one.
class CsvHubTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GameFolder> folder_;
  std::unique_ptr<torvo::GameState> state_;
  RecordingBox box_;
  FixedClock clock_;
  std::unique_ptr<TFormMain> hub_;

  QAction* Action(const char* name) { return screen_test::Find<QAction>(hub_.get(), name); }

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<GameFolder>();
    state_ = std::make_unique<torvo::GameState>();
    state_->program_dir = folder_->dir();
    torvo::InitGameState(*state_);
    torvo::SetField(state_->slots[0].name, "saved");
    // Takes whatever saving has to say, so that box_ holds only what the hub shows.
    RecordingBox quiet;
    torvo::SaveRoster(*state_, quiet);
    // box_ is not rebuilt between tests, so the messages of the test before are dropped here.
    box_.shown.clear();
    hub_ = std::make_unique<TFormMain>(*state_, box_, clock_);
  }
  // The hub must go before the next init replaces the folder and state it was built on.
  void cleanup() { hub_.reset(); }

  void DialogsStartInTheGameFolderWithTheCsvFilter() {
    QVERIFY(Action("KCSVS1")->isEnabled());
    QVERIFY(Action("KCSVL1")->isEnabled());
    QCOMPARE(hub_->OpenDialog1()->nameFilters(),
             (QStringList{QStringLiteral(u"パーティデータベース(*.CSV)"),
                          QStringLiteral(u"全てのファイル(*.*)")}));
    QString start;
    // The empty name cancels the dialog, so nothing is imported and no message may follow.
    AnswerDialog(hub_->OpenDialog1(), QString(), &start);
    Action("KCSVL1")->trigger();
    QCOMPARE(start, QDir(folder_->path(".")).absolutePath());
    QVERIFY(box_.shown.empty());
  }

  void ExportAppendsToTheChosenFile() {
    AnswerDialog(hub_->SaveDialog1(), folder_->path("team.csv"));
    Action("KCSVS1")->trigger();
    AnswerDialog(hub_->SaveDialog1(), folder_->path("team.csv"));
    Action("KCSVS1")->trigger();
    QByteArray csv = folder_->Read("team.csv");
    // Each export writes ten lines, so 20 shows that the second was added to the first;
    // overwriting would leave 10.
    QCOMPARE(csv.count("\r\n"), 20);
    QVERIFY(csv.startsWith("\"saved\",\"40\","));
    QVERIFY(box_.shown.empty());
  }

  // A name typed without extension was saved as it stood, and "*.CSV" never showed it again.
  void ExportTypedWithoutExtensionGetsTheCsvSuffix() {
    struct Case {
      QString typed, written;
    } cases[] = {{"team", "team.CSV"}, {"team.csv", "team.csv"}, {"team.txt", "team.txt"}};
    // Only a name without an extension gets the suffix; one that has an extension, even .txt, is
    // kept as typed.
    for (const Case& c : cases) {
      QFileDialog* dialog = hub_->SaveDialog1();
      screen_test::WhenReady(
          "the save dialog in front",
          [dialog] { return QApplication::activeModalWidget() == dialog; },
          [dialog, c] {
            // Typed into the dialog's own name field and confirmed with Return, so the dialog
            // accepts in its usual way, which AnswerDialog goes round with done().
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(c.typed);
            QTest::keyClick(name, Qt::Key_Return);
          });
      Action("KCSVS1")->trigger();
      QVERIFY2(QFile::exists(folder_->path(c.written)), qPrintable(c.typed));
      // The bare name must not be written beside the one with the suffix.
      if (c.typed != c.written) QVERIFY(!QFile::exists(folder_->path(c.typed)));
    }
    QVERIFY(box_.shown.empty());
  }

  // The dialogs' date column was cut off at their first size.
  void FileDialogsShowWholeDates() {
    folder_->Write("team.csv", "x");
    for (QFileDialog* dialog : {hub_->OpenDialog1(), hub_->SaveDialog1()}) {
      dialog->show();
      auto* tree = dialog->findChild<QTreeView*>("treeView");
      QVERIFY(tree);
      QTRY_VERIFY(tree->isVisible());
      QAbstractItemModel* model = tree->model();
      QModelIndex date;
      // The file model fills in the background, so the search is repeated until the row is there
      // and its date, in column 3, has text.
      QTRY_VERIFY([&] {
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
          QModelIndex name = model->index(row, 0, tree->rootIndex());
          if (name.data().toString() == "team.csv") date = name.siblingAtColumn(3);
        }
        return date.isValid() && !date.data().toString().isEmpty();
      }());
      const int needed = tree->fontMetrics().horizontalAdvance(date.data().toString());
      QTRY_VERIFY2(tree->columnWidth(3) >= needed,
                   qPrintable(QString("%1 < %2").arg(tree->columnWidth(3)).arg(needed)));
      // A column can be wide enough and still run past the right edge, so its left position plus
      // the needed width must fit the visible part.
      QVERIFY(tree->header()->sectionViewportPosition(3) + needed <= tree->viewport()->width());
      QVERIFY(screen_test::SavePicture(dialog, dialog->objectName()));
      dialog->hide();
    }
  }

  void FailedImportRestoresTheRosterFile() {
    // The name and the 50s differ from the saved "saved" and 40, so a line taken over in part
    // would show in the checks below.
    folder_->Write("bad.csv", "\"imported\",\"50\",\"50\",\"50\",\"50\",\"0\",\"0\",\"p\"\r\n");
    AnswerDialog(hub_->OpenDialog1(), folder_->path("bad.csv"));
    Action("KCSVL1")->trigger();
    QCOMPARE(box_.shown.size(), std::size_t{1});
    QCOMPARE(
        box_.shown[0].text,
        QStringLiteral(u"ＣＳＶ人物ファイルの内容が不適切です\nファイルの内容を確認して下さい"));
    // The roster in memory must be the old one again too, not just the file.
    QCOMPARE(FromField(state_->slots[0].name), QStringLiteral("saved"));
    QCOMPARE(state_->slots[0].ability.at, 40);
  }

  void ImportOfASpreadsheetFile() {
    AnswerDialog(hub_->OpenDialog1(), QStringLiteral(TORVO_TEST_DATA "/csv_spreadsheet.csv"));
    Action("KCSVL1")->trigger();
    // A successful import also shows one box; its icon tells it from the failure message.
    QCOMPARE(box_.shown.size(), std::size_t{1});
    QCOMPARE(box_.shown[0].icon, torvo::BoxIcon::kInformation);
    QCOMPARE(FromField(state_->slots[1].name), QStringLiteral(u"魔女 ベラ"));
    // Not registered yet: the roster file still holds the old roster.
    torvo::GameState stored;
    // A second state reads the file afresh, since *state_ already holds the imported names.
    stored.program_dir = folder_->dir();
    torvo::LoadRoster(stored);
    QCOMPARE(FromField(stored.slots[0].name), QStringLiteral("saved"));
  }
};

TORVO_SCREEN_TEST_MAIN(CsvHubTest)
#include "csv_hub_test.moc"
