/*
 * Shows the kept match records in a list with an opponent filter and a tally, and the chosen
 * record's sheet with the results of two checks. Refresh reads the folder into entries_ and
 * rebuilds the filter, FillList makes the rows from both, and ListView_recordsChange loads the
 * chosen file into chosen_, from which ShowChosen sets the texts and buttons. Rows hold positions
 * in entries_, so a choice that must outlive a reload is carried as a file name taken beforehand.
 * Exporting and replaying work from chosen_, while opening an outside file first copies it into
 * the records folder and then selects it there.
 */
#include "records/records_screen.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextBlock>
#include <QTreeWidget>

#include "arena/match_replay.h"
#include "certificate/news_sheet.h"
#include "files/whole_write.h"
#include "ui/growing_window_qt.h"
#include "ui/text_qt.h"
#include "ui_records_screen.h"

namespace {

// The two colours of the verdict and replay labels; a null colour leaves a label in its usual one.
constexpr const char* kRecordsGreen = "#008000";
constexpr const char* kRecordsRed = "#ff0000";

// Texts of this screen as the game keeps them; every one is CP932-safe by construction.
std::string RecordsSjis(const QString& text) { return ToSjis(text).value_or(std::string()); }

// Counts appear in full-width digits to match the Japanese text around them.
QString RecordsCount(int n) { return FromSjis(torvo::FullWidthNumber(n)); }

// Gives fixed-width text such as "2026/12/16 15:30:05". Chaining arg is fine here because the
// inserted parts are numbers and cannot bring in a new % marker.
QString RecordsWhen(const torvo::CalendarTime& t) {
  return QStringLiteral("%1/%2/%3 %4:%5:%6")
      .arg(t.year, 4, 10, QLatin1Char('0'))
      .arg(t.month, 2, 10, QLatin1Char('0'))
      .arg(t.day, 2, 10, QLatin1Char('0'))
      .arg(t.hour, 2, 10, QLatin1Char('0'))
      .arg(t.minute, 2, 10, QLatin1Char('0'))
      .arg(t.second, 2, 10, QLatin1Char('0'));
}

// A sheet as the memo shows it: CR LF read as one line end, as text mode reads the file.
QString RecordsSheetText(const std::string& sheet) {
  // Only a CR directly before an LF is dropped: "A", CR, LF, "B" becomes two lines, and a CR on
  // its own stays. Working on bytes is possible because neither value occurs as the second byte of
  // a CP932 character.
  std::string text;
  text.reserve(sheet.size());
  for (std::size_t i = 0; i < sheet.size(); ++i)
    if (!(sheet[i] == '\r' && i + 1 < sheet.size() && sheet[i + 1] == '\n')) text += sheet[i];
  return FromSjis(text);
}

QString RecordsTallyLine(const QString& who, int matches, int wins, int losses) {
  return who + QStringLiteral(u"　") + RecordsCount(matches) + QStringLiteral(u"戦") +
         RecordsCount(wins) + QStringLiteral(u"勝") + RecordsCount(losses) + QStringLiteral(u"敗");
}

QString RecordsStyle(const char* base, const char* colour) {
  return QLatin1String(base) +
         (colour ? QStringLiteral(" color: %1;").arg(QLatin1String(colour)) : QString());
}

}  // namespace

// check_state_ is a GameState of the screen's own, handed to the certificate check so that the
// game's state_ is not involved. replay may be empty; the replay button then stays disabled.
TFormRecords::TFormRecords(const torvo::GameState& state, torvo::Box& box, ReplayRequest replay,
                           QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormRecords>()),
      state_(state),
      box_(box),
      replay_(std::move(replay)),
      check_state_(std::make_unique<torvo::GameState>()) {
  ui_->setupUi(this);
  GrowWithWindow(this, ui_->Memo_sheet);
  QHeaderView* header = ui_->ListView_records->header();
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(24);
  header->setDefaultAlignment(Qt::AlignCenter);
  const int widths[] = {136, 100, 100, 40, 40};
  for (int c = 0; c < 5; ++c) ui_->ListView_records->setColumnWidth(c, widths[c]);

  // activated fires only when the user picks an entry, not on setCurrentIndex, so Refresh can
  // rebuild the box without setting off FillList in between.
  connect(ui_->ComboBox_opponent, &QComboBox::activated, this,
          &TFormRecords::ComboBox_opponentChange);
  // This signal also fires when code changes the current row, which is why FillList blocks it
  // while it rebuilds the list.
  connect(ui_->ListView_records, &QTreeWidget::currentItemChanged, this,
          &TFormRecords::ListView_recordsChange);
  connect(ui_->Button_replay, &QPushButton::clicked, this, &TFormRecords::Button_replayClick);
  connect(ui_->Button_export, &QPushButton::clicked, this, &TFormRecords::Button_exportClick);
  connect(ui_->Button_open, &QPushButton::clicked, this, &TFormRecords::Button_openClick);
  connect(ui_->Button_close, &QPushButton::clicked, this, &TFormRecords::Button_closeClick);
  // Puts the labels and buttons into their state for no choice before the first show.
  ShowChosen();
}

TFormRecords::~TFormRecords() = default;

void TFormRecords::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window
  // returns; only a show by the program reads the folder again.
  if (!event->spontaneous()) FormShow();
}

// The chosen name is worked out before Refresh starts, while the rows still match entries_.
void TFormRecords::FormShow() { Refresh(ChosenFileName()); }

// Reloads everything from disk and tries to keep the filter. A select_file_name that is empty or
// no longer listed leaves no row chosen.
void TFormRecords::Refresh(const std::string& select_file_name) {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  // The name is copied because opponents_ is cleared below. Entry 0 of the box stands for all
  // opponents, so box entry 3 belongs to opponents_[2].
  const std::string kept =
      filter > 0 ? opponents_[static_cast<std::size_t>(filter - 1)] : std::string();
  entries_ = torvo::ListRecords(state_.program_dir);

  ui_->ComboBox_opponent->clear();
  opponents_.clear();
  ui_->ComboBox_opponent->addItem(QStringLiteral(u"すべて"));
  int keep_index = 0;
  for (const torvo::OpponentTally& t : torvo::TallyByOpponent(entries_)) {
    opponents_.push_back(t.opponent_party_name);
    ui_->ComboBox_opponent->addItem(FromSjis(t.opponent_party_name));
    // The size after the push is already the box index: the first opponent makes it 1, next to the
    // entry for all at 0. A filter whose opponent has no records left falls back to 0.
    if (!kept.empty() && t.opponent_party_name == kept)
      keep_index = static_cast<int>(opponents_.size());
  }
  ui_->ComboBox_opponent->setCurrentIndex(keep_index);
  FillList(select_file_name);
}

void TFormRecords::FillList(const std::string& select_file_name) {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  // Points into opponents_, which must not change while the rows are being made.
  const std::string* only =
      filter > 0 ? &opponents_[static_cast<std::size_t>(filter - 1)] : nullptr;
  QTreeWidget* list = ui_->ListView_records;
  list->setUpdatesEnabled(false);
  {
    // Without the blocker, clearing the list and setting the current row could each load a record.
    // The single call at the end of the method does it once instead.
    const QSignalBlocker quiet(list);
    list->clear();
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* select = nullptr;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const torvo::MatchSummary& s = entries_[i].summary;
      if (only && torvo::FieldText(s.opponent_party_name) != *only) continue;
      auto* row = new QTreeWidgetItem(QStringList{
          RecordsWhen(s.when), FromField(s.own_party_name), FromField(s.opponent_party_name),
          s.winner == 0 ? QStringLiteral(u"勝ち") : QStringLiteral(u"負け"),
          QString::number(s.bouts)});
      // The row keeps its place in entries_, because under a filter the row number differs: if
      // only entries 0 and 2 match, the second row stores 2.
      row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
      row->setTextAlignment(3, Qt::AlignCenter);
      row->setTextAlignment(4, Qt::AlignCenter);
      if (s.winner != 0) row->setForeground(3, QColor(kRecordsRed));
      if (!select_file_name.empty() && entries_[i].file_name == select_file_name) select = row;
      rows.append(row);
    }
    list->addTopLevelItems(rows);
    // A null select is meant: the wanted record is not under this filter, and no row becomes
    // current.
    list->setCurrentItem(select);
  }
  list->setUpdatesEnabled(true);
  if (QTreeWidgetItem* current = list->currentItem()) list->scrollToItem(current);
  ShowTally();
  ListView_recordsChange();
}

// Counts from entries_, not from the rows. Without a filter it adds up the tallies of all
// opponents; with one, only that opponent's tally passes the test.
void TFormRecords::ShowTally() {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  int matches = 0, wins = 0, losses = 0;
  for (const torvo::OpponentTally& t : torvo::TallyByOpponent(entries_)) {
    if (filter > 0 && t.opponent_party_name != opponents_[static_cast<std::size_t>(filter - 1)])
      continue;
    matches += t.matches;
    wins += t.wins;
    losses += t.losses;
  }
  const QString who = filter > 0 ? QStringLiteral(u"対") +
                                       FromSjis(opponents_[static_cast<std::size_t>(filter - 1)])
                                 : QStringLiteral(u"全体");
  ui_->Label_tally->setText(RecordsTallyLine(who, matches, wins, losses));
}

// Valid only while the rows and entries_ belong together. After entries_ is replaced and before
// FillList runs, the stored positions could name another record, so callers ask first.
std::string TFormRecords::ChosenFileName() const {
  QTreeWidgetItem* row = ui_->ListView_records->currentItem();
  if (!row) return {};
  const auto i = static_cast<std::size_t>(row->data(0, Qt::UserRole).toULongLong());
  return i < entries_.size() ? entries_[i].file_name : std::string();
}

void TFormRecords::ComboBox_opponentChange() { FillList(ChosenFileName()); }

void TFormRecords::ListView_recordsChange() {
  // Dropped before the new file is read, so a record that fails to load cannot leave the previous
  // one open to replay or export.
  chosen_.reset();
  const std::string name = ChosenFileName();
  std::optional<torvo::RecordFault> fault;
  if (!name.empty()) {
    torvo::DecodedRecord read =
        torvo::ReadRecordFile(torvo::RecordsFolder(state_.program_dir) + name);
    if (read.record)
      chosen_ = std::move(read.record);
    else
      fault = read.fault;
  }
  ShowChosen();
  // Must follow ShowChosen, which with nothing chosen writes the prompt to pick a match into the
  // same label.
  if (fault) ShowVerdict(FromSjis(torvo::RecordFaultText(*fault)), kRecordsRed);
}

void TFormRecords::ShowVerdict(const QString& text, const char* colour) {
  ui_->Label_verdict->setStyleSheet(RecordsStyle("font-weight: bold; font-size: 16px;", colour));
  ui_->Label_verdict->setText(text);
}

void TFormRecords::ShowReplay(const QString& text, const char* colour) {
  ui_->Label_replay->setStyleSheet(RecordsStyle("font-size: 14px;", colour));
  ui_->Label_replay->setText(text);
}

// Brings the lower part of the screen in line with chosen_. The replay label and the line mark are
// cleared up front because the early returns below would otherwise leave those of the last record.
void TFormRecords::ShowChosen() {
  const bool has_sheet = chosen_ && !chosen_->sheet.empty();
  ui_->Button_replay->setEnabled(chosen_.has_value() && bool(replay_));
  ui_->Button_export->setEnabled(has_sheet);
  ui_->Memo_sheet->setPlainText(has_sheet ? RecordsSheetText(chosen_->sheet) : QString());
  ui_->Memo_sheet->setExtraSelections({});
  ShowReplay(QString(), nullptr);
  if (!chosen_) {
    ShowVerdict(QStringLiteral(u"　見たい試合を一覧から選んでください"), nullptr);
    return;
  }
  if (!has_sheet) {
    ShowVerdict(QStringLiteral(u"この試合の認定書は記録されていません"), nullptr);
    return;
  }
  // Two separate questions: whether the sheet's bytes pass as a certificate, and below, whether
  // the sheet agrees with the match in the record. One can hold without the other, so each has its
  // own label.
  if (torvo::CheckCertificateBytes(*check_state_, chosen_->sheet))
    ShowVerdict(QStringLiteral(u"◎このファイルは通信対戦の正式認定書です"), kRecordsGreen);
  else
    ShowVerdict(QStringLiteral(u"×このファイルは正式認定書ではありません"), kRecordsRed);

  const torvo::SheetDifference d = torvo::VerifySheet(chosen_->sheet, *chosen_);
  if (d.same) {
    ShowReplay(QStringLiteral(u"◎再生で確認しました"), kRecordsGreen);
  } else if (d.line == 0) {
    ShowReplay(QStringLiteral(u"×この記録を再生しても同じ試合になりません"), kRecordsRed);
  } else {
    // The three texts go in with one arg call, so a sheet line that happens to contain "%2" is
    // shown as it is and not taken for a marker.
    ShowReplay(QStringLiteral(u"×再生の結果と%1行目が違います\n　記録：%2\n　再生：%3")
                   .arg(RecordsCount(d.line), FromSjis(d.found), FromSjis(d.expected)),
               kRecordsRed);
    MarkSheetLine(d.line);
  }
}

void TFormRecords::MarkSheetLine(int line) {
  QPlainTextEdit* memo = ui_->Memo_sheet;
  const QTextBlock block = memo->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  QTextEdit::ExtraSelection mark;
  mark.format.setBackground(QColor(255, 255, 128));
  // The cursor selects no text; this property makes the background cover the whole line anyway.
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  mark.cursor = QTextCursor(block);
  memo->setExtraSelections({mark});
  memo->setTextCursor(mark.cursor);
  memo->centerCursor();
}

void TFormRecords::Button_replayClick() {
  // Tests both again although the button is disabled without them, since calling an empty function
  // object would throw.
  if (chosen_ && replay_) replay_(*chosen_);
}

// Made on first use and then kept, so later exports get the same dialog back. It is a child of
// this window, which deletes it.
QFileDialog* TFormRecords::SaveDialog() {
  if (!save_dialog_) {
    save_dialog_ = new QFileDialog(this, QStringLiteral(u"認定書を書き出す"),
                                   QString::fromStdString(state_.program_dir),
                                   QStringLiteral(u"ＰＴ－ニュース(*.TXT)"));
    save_dialog_->setObjectName("SaveDialog_sheet");
    save_dialog_->setOption(QFileDialog::DontUseNativeDialog);
    // With the flag cleared, the pattern *.TXT also finds names in small letters.
    save_dialog_->setFilter(save_dialog_->filter() & ~QDir::CaseSensitive);
    save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
    save_dialog_->setDefaultSuffix(QStringLiteral("TXT"));
  }
  return save_dialog_;
}

QFileDialog* TFormRecords::OpenDialog() {
  if (!open_dialog_) {
    open_dialog_ = new QFileDialog(this, QStringLiteral(u"記録を開く"),
                                   QString::fromStdString(state_.program_dir),
                                   QStringLiteral(u"対戦記録(*.TVR);;全てのファイル(*.*)"));
    open_dialog_->setObjectName("OpenDialog_record");
    open_dialog_->setOption(QFileDialog::DontUseNativeDialog);
    open_dialog_->setFilter(open_dialog_->filter() & ~QDir::CaseSensitive);
    open_dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    open_dialog_->setFileMode(QFileDialog::ExistingFile);
  }
  return open_dialog_;
}

void TFormRecords::Button_exportClick() {
  if (!chosen_ || chosen_->sheet.empty()) return;
  // exec runs its own event loop, in which chosen_ could change. The copy makes sure that the
  // sheet written is the one the file name was made for, and t refers to that copy.
  const std::optional<torvo::MatchRecord> record = chosen_;
  const torvo::CalendarTime& t = record->summary.when;
  SaveDialog()->selectFile(QStringLiteral("PT_NEWS_%1%2%3-%4%5.TXT")
                               .arg(t.year, 4, 10, QLatin1Char('0'))
                               .arg(t.month, 2, 10, QLatin1Char('0'))
                               .arg(t.day, 2, 10, QLatin1Char('0'))
                               .arg(t.hour, 2, 10, QLatin1Char('0'))
                               .arg(t.minute, 2, 10, QLatin1Char('0')));
  if (SaveDialog()->exec() != QDialog::Accepted || SaveDialog()->selectedFiles().isEmpty()) return;
  QString path = SaveDialog()->selectedFiles().first();
  // Covers a name that comes back without an extension: "sheet" is written as "sheet.TXT".
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".TXT");
  // The sheet goes out with its bytes as stored, CR LF included, not in the form the memo shows.
  // Success is silent; only a failure brings up a box.
  if (torvo::WriteFileWhole(QFile::encodeName(path).toStdString(), record->sheet)) return;
  box_.Show(RecordsSjis(QStringLiteral(u"認定書 [%1] が書けません\n書き込み禁止していませんか？")
                            .arg(QFileInfo(path).fileName())),
            RecordsSjis(QStringLiteral(u"認定書の書き出し")), torvo::BoxIcon::kStop);
}

void TFormRecords::Button_openClick() {
  if (OpenDialog()->exec() != QDialog::Accepted || OpenDialog()->selectedFiles().isEmpty()) return;
  const QString path = OpenDialog()->selectedFiles().first();
  const QString caption = QStringLiteral(u"記録を開く");
  torvo::DecodedRecord read = torvo::ReadRecordFile(QFile::encodeName(path).toStdString());
  if (!read.record) {
    box_.Show(torvo::RecordFaultText(read.fault), RecordsSjis(caption), torvo::BoxIcon::kStop);
    return;
  }
  // KeepRecord gives back the name already in use when the same record is in the folder, so
  // opening one file twice adds no second copy and merely selects it.
  const std::string name = torvo::KeepRecord(state_.program_dir, *read.record);
  if (name.empty()) {
    box_.Show(
        RecordsSjis(QStringLiteral(
            u"対戦記録をゲームフォルダの records に書けません\n書き込み禁止していませんか？")),
        RecordsSjis(caption), torvo::BoxIcon::kStop);
    return;
  }
  // The record is shown whatever the filter was.
  ui_->ComboBox_opponent->setCurrentIndex(0);
  // Refresh takes the filter from the box, so the reset above has to come first; otherwise the new
  // row could be filtered out and nothing would be selected.
  Refresh(name);
}

void TFormRecords::Button_closeClick() { accept(); }
