// Every file dialog of the game, opened by its screen's own button over a game folder that holds
// files of a long name: the columns of its detail view show whole.
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "app/hub_screen.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "attachment/attachment_screen.h"
#include "files/roster_file.h"
#include "league/league_screen.h"
#include "league/league_tab_qt.h"
#include "records/match_record.h"
#include "records/records_screen.h"
#include "screens/screen_test_support.h"

using screen_test::FixedClock;
using screen_test::GameFolder;
using screen_test::RecordingBox;

namespace {

// Far longer than the name column of a dialog as Qt first lays it out.
const QString kDialogsLongStem =
    QStringLiteral("party_file_received_from_a_friend_for_the_winter_league_2026-12-16");

// A game folder with the own roster, an opponent's party file and a match against it, and a file
// of the long name for the first filter of each dialog.
struct DialogsRoom {
  GameFolder folder;
  torvo::GameState state;
  RecordingBox box;
  FixedClock clock;
  std::unique_ptr<TFormMain> hub;
  std::unique_ptr<TFormAddf> addf;
  std::unique_ptr<TFormLeague> league;
  std::unique_ptr<TFormRecords> records;

  DialogsRoom() {
    state.program_dir = folder.dir();
    state.seeds = torvo::SeedSource(7);
    torvo::InitGameState(state);
    torvo::SaveRoster(state, box);
    // The record keeps its opponent's file name in a field of the game: a short one.
    screen_test::WriteOpponentParty(folder);
    torvo::GameState match = state;
    torvo::SearchOpponents(match);
    torvo::LoadOpponent(match, torvo::FindOpponent(match, "RIVAL.PFD"));
    screen_test::WritePartyFileTo(folder.path(kDialogsLongStem + ".PFD"),
                                  QStringLiteral(u"ライバル隊"));
    const torvo::MatchOutcome out = torvo::RunMatch(match, torvo::MatchPorts{}, clock);
    if (out.record_name.empty()) qFatal("the match wrote no record");
    QFile::copy(QString::fromStdString(torvo::RecordsFolder(folder.dir()) + out.record_name),
                folder.path(kDialogsLongStem + ".TVR"));
    for (const char* suffix : {".CSV", ".HTML", ".TXT"})
      folder.Write(kDialogsLongStem + suffix, "x");
    torvo::LoadRoster(state);
    box.shown.clear();
    hub = std::make_unique<TFormMain>(state, box, clock);
    addf = std::make_unique<TFormAddf>(state, box);
    league = std::make_unique<TFormLeague>(state, box);
    records = std::make_unique<TFormRecords>(state, box, TFormRecords::ReplayRequest());
  }

  // The export writes the sheet of the record chosen in the list, as the player clicks it.
  void ChooseRecord() {
    records->show();
    auto* list = records->findChild<QTreeWidget*>("ListView_records");
    QTRY_VERIFY(list->topLevelItemCount() > 0);
    QTreeWidgetItem* item = list->topLevelItem(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }

  // The league's exports wait for a table: one match a pair makes one.
  void PlayLeague() {
    const LeagueTab* tab = league->findChild<LeagueTab*>("Tab_league");
    if (!tab->table().teams.empty()) return;
    league->findChild<QSpinBox*>("SpinBox_matches")->setValue(1);
    league->findChild<QPushButton*>("Button_start")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!league->running() && !tab->table().teams.empty(), 60000);
  }
};

void DialogsClick(QWidget* screen, const char* button) {
  screen->show();
  auto* b = screen->findChild<QPushButton*>(button);
  if (!b || !b->isEnabled()) qFatal("%s cannot be pressed", button);
  b->click();
}

struct DialogCase {
  const char* dialog;   // its objectName
  const char* caption;  // nullptr: Qt's own ("開く", "名前を付けて保存")
  const char* filters;
  const char* suffix;  // given to a name typed without one
  const char* file;    // the long-named file it lists, by its suffix
  std::function<void(DialogsRoom&)> open;
};

const DialogCase kDialogCases[] = {
    {"OpenDialog1", nullptr, "パーティデータベース(*.CSV);;全てのファイル(*.*)", "", ".CSV",
     [](DialogsRoom& r) { r.hub->findChild<QAction*>("KCSVL1")->trigger(); }},
    {"SaveDialog1", nullptr, "パーティデータベース(*.CSV);;全てのファイル(*.*)", "CSV", ".CSV",
     [](DialogsRoom& r) { r.hub->findChild<QAction*>("KCSVS1")->trigger(); }},
    {"OpenDialog1", nullptr,
     "パーティファイル(*.PFD);;テキストファイル(*.TXT);;ＪＰＥＧ画像(*.JPG);;BMP画像(*.BMP);;"
     "圧縮ファイル(*.LZH);;全てのファイル(*.*)",
     "", ".PFD", [](DialogsRoom& r) { DialogsClick(r.addf.get(), "Button1"); }},
    {"SaveDialog_csv", "リーグ表をCSVで保存", "CSVファイル(*.CSV)", "CSV", ".CSV",
     [](DialogsRoom& r) {
       r.PlayLeague();
       DialogsClick(r.league.get(), "Button_csv");
     }},
    {"SaveDialog_html", "リーグ表をHTMLで保存", "HTMLファイル(*.HTML *.HTM)", "HTML", ".HTML",
     [](DialogsRoom& r) {
       r.PlayLeague();
       DialogsClick(r.league.get(), "Button_html");
     }},
    {"SaveDialog_sheet", "認定書を書き出す", "ＰＴ－ニュース(*.TXT)", "TXT", ".TXT",
     [](DialogsRoom& r) {
       r.ChooseRecord();
       DialogsClick(r.records.get(), "Button_export");
     }},
    {"OpenDialog_record", "記録を開く", "対戦記録(*.TVR);;全てのファイル(*.*)", "", ".TVR",
     [](DialogsRoom& r) { DialogsClick(r.records.get(), "Button_open"); }},
};

// How the dialog differs from what the case says it is: Qt's own dialog in the game folder, its
// filters matching either letter case, with the case's caption, filters and default suffix.
QStringList DialogsUnlike(QFileDialog* dialog, const DialogCase& c, const QString& game_folder) {
  QStringList faults;
  if (!dialog->testOption(QFileDialog::DontUseNativeDialog)) faults << "a native dialog";
  if (dialog->filter() & QDir::CaseSensitive) faults << "filters match the letter case";
  if (dialog->directory().absolutePath() != game_folder)
    faults << "starts in " + dialog->directory().absolutePath();
  if (c.caption && dialog->windowTitle() != QString::fromUtf8(c.caption))
    faults << "caption " + dialog->windowTitle();
  if (dialog->nameFilters().join(";;") != QString::fromUtf8(c.filters))
    faults << "filters " + dialog->nameFilters().join(";;");
  if (dialog->defaultSuffix() != QLatin1String(c.suffix))
    faults << "default suffix " + dialog->defaultSuffix();
  return faults;
}

// The columns of the dialog's detail view narrower than what they show ("サイズ 40 < 72"), once
// the row of the named file and its details have come in; a missing row is said so.
QStringList DialogsCutColumns(QFileDialog* dialog, const QString& file) {
  auto* tree = dialog->findChild<QTreeView*>("treeView");
  if (!tree) return {"no detail view"};
  QAbstractItemModel* model = tree->model();
  QHeaderView* header = tree->header();
  auto listed = [&] {
    for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
      const QModelIndex name = model->index(row, 0, tree->rootIndex());
      if (name.data().toString() == file)
        return !name.siblingAtColumn(header->count() - 1).data().toString().isEmpty();
    }
    return false;
  };
  if (!QTest::qWaitFor(listed, 10000)) return {"no row " + file};
  auto cut = [&] {
    QStringList faults;
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const int shows = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c),
                                 header->sectionSizeHint(c));
      if (header->sectionSize(c) < shows)
        faults << QStringLiteral("%1 %2 < %3")
                      .arg(model->headerData(c, Qt::Horizontal).toString())
                      .arg(header->sectionSize(c))
                      .arg(shows);
    }
    return faults;
  };
  if (QTest::qWaitFor([&] { return cut().isEmpty(); }, 2000)) return {};
  return cut();
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Only the hub's and the attachment's dialogs fitted their columns, and those their size, type
  // and date alone: a long name was cut short in every dialog. Each is still the dialog it was.
  void EveryDialogShowsItsColumnsWhole() {
    DialogsRoom room;
    QStringList faults;
    for (const DialogCase& c : kDialogCases) {
      const char* dialog_name = c.dialog;
      const QString file = kDialogsLongStem + c.file;
      const QString picture = QStringLiteral("whole-columns-%1%2").arg(c.dialog, c.file);
      // Shared with the answer, which outlives this turn of the loop when the dialog never shows.
      auto found = std::make_shared<std::optional<QStringList>>();
      screen_test::WhenReady(
          QStringLiteral("the dialog %1 in front").arg(dialog_name),
          [dialog_name] {
            auto* modal = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return modal && modal->objectName() == QLatin1String(dialog_name);
          },
          [found, file, picture, kase = &c,
           game_folder = QDir(room.folder.path(".")).absolutePath()] {
            auto* dialog = static_cast<QFileDialog*>(QApplication::activeModalWidget());
            *found = DialogsUnlike(dialog, *kase, game_folder) + DialogsCutColumns(dialog, file);
            screen_test::SavePicture(dialog, picture);
            dialog->reject();
          });
      c.open(room);
      const QString which = QStringLiteral("%1 (%2)").arg(dialog_name, c.file);
      if (!found->has_value())
        faults << which + QStringLiteral(": not shown");
      else if (!(*found)->isEmpty())
        faults << which + QStringLiteral(": ") + (*found)->join(QStringLiteral(", "));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    QVERIFY(room.box.shown.empty());
  }
};

TORVO_SCREEN_TEST_MAIN(FileDialogTest)
#include "file_dialogs_test.moc"
