/*
 * Shows the match history in two lists and judges the record chosen in them. Refresh reads the
 * history and rebuilds the opponent filter, then FillLists makes the rows, each holding its index
 * into entries(), so rows have to be refilled after every new reading. A change of row or page
 * ends in ListView_recordsChange, which reads the chosen file whole into chosen_ and calls
 * ShowChosen to verify its sheet and set the buttons. Replay, export and mail then work from
 * chosen_ and chosen_check_ and do nothing while these are empty.
 */
#include "records/records_screen.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>

#include "arena/match_replay.h"
#include "certificate/news_sheet.h"
#include "certificate/sheet_reading.h"
#include "files/whole_write.h"
#include "inbox/received_files.h"
#include "records/record_mail.h"
#include "ui/file_dialog_qt.h"
#include "ui/folder_watch_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/mail_qt.h"
#include "ui/text_qt.h"
#include "ui_records_screen.h"

namespace {

constexpr const char* kRecordsGreen = "#008000";
constexpr const char* kRecordsRed = "#ff0000";

QString RecordsCount(int n) { return FromSjis(torvo::FullWidthNumber(n)); }

QString RecordsWhen(const torvo::CalendarTime& t) {
  // Chained arg calls are fine here because the values are numbers and can't bring in a new %
  // marker.
  return QStringLiteral("%1/%2/%3 %4:%5:%6")
      .arg(t.year, 4, 10, QLatin1Char('0'))
      .arg(t.month, 2, 10, QLatin1Char('0'))
      .arg(t.day, 2, 10, QLatin1Char('0'))
      .arg(t.hour, 2, 10, QLatin1Char('0'))
      .arg(t.minute, 2, 10, QLatin1Char('0'))
      .arg(t.second, 2, 10, QLatin1Char('0'));
}

QString RecordsTallyLine(const QString& who, int matches, int wins, int losses) {
  return who + QStringLiteral(u"　") + RecordsCount(matches) + QStringLiteral(u"戦") +
         RecordsCount(wins) + QStringLiteral(u"勝") + RecordsCount(losses) + QStringLiteral(u"敗");
}

// A null colour adds no color rule, so the label keeps the colour it would have by itself.
QString RecordsStyle(const char* base, const char* colour) {
  return QLatin1String(base) +
         (colour ? QStringLiteral(" color: %1;").arg(QLatin1String(colour)) : QString());
}

// The check column of a row and its longer form for the row's tip.
QString RecordsMark(const torvo::RecordEntry& e) {
  const torvo::RecordStanding& s = e.standing;
  // The marks add up: a record that counts but is irregular and fair shows "規定外公正", and one that
  // counts with nothing special shows an empty cell.
  QString mark = s.Counts() ? QString() : QStringLiteral(u"×");
  if (s.Irregular()) mark += QStringLiteral(u"規定外");
  if (e.fair.fair()) mark += QStringLiteral(u"公正");
  return mark;
}

QString RecordsTip(const torvo::RecordEntry& e) {
  const torvo::RecordStanding& s = e.standing;
  QStringList lines;
  // Only the first reason that applies is given, since the later checks say little once an earlier
  // one has failed. The lines after these are added independently of it.
  if (s.fault != torvo::RecordFault::kNone)
    lines << FromSjis(torvo::RecordFaultText(s.fault)).replace('\n', QString());
  else if (!s.replays)
    lines << QStringLiteral(u"再生しても記録の試合になりません");
  else if (!s.sheet_genuine)
    lines << QStringLiteral(u"認定書が正式認定書ではありません");
  if (!s.Counts()) lines << QStringLiteral(u"この記録は勝敗に数えません");
  if (s.Irregular()) lines << FromSjis(torvo::IrregularLine(s, e.summary));
  if (e.fair.fault != torvo::FairFault::kNoProof) lines << FromSjis(torvo::FairVerdictText(e.fair));
  return lines.join('\n');
}

void SetUpRecordsList(QTreeWidget* list, std::initializer_list<int> widths) {
  QHeaderView* header = list->header();
  // Fixed sections keep the columns in the order of the widths given, which run from column 0.
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(24);
  header->setDefaultAlignment(Qt::AlignCenter);
  int c = 0;
  for (int w : widths) list->setColumnWidth(c++, w);
}

}  // namespace

// state and box are kept as references, so both must outlive the dialog. The lists stay empty
// until the first showing, when showEvent has the folders read.
TFormRecords::TFormRecords(const torvo::GameState& state, torvo::Box& box, ReplayRequest replay,
                           QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormRecords>()),
      state_(state),
      box_(box),
      replay_(std::move(replay)),
      history_(state.program_dir) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpScreensPage, "records");
  GrowWithWindow(this, ui_->Memo_sheet);
  SetUpRecordsList(ui_->ListView_records, {136, 78, 78, 40, 36, 48});
  SetUpRecordsList(ui_->ListView_received, {136, 98, 98, 36, 48});

  connect(ui_->ComboBox_opponent, &QComboBox::activated, this,
          &TFormRecords::ComboBox_opponentChange);
  // Both lists share one slot. It asks ShownList which of them counts, so the row of the hidden
  // page is not looked at.
  for (QTreeWidget* list : {ui_->ListView_records, ui_->ListView_received})
    connect(list, &QTreeWidget::currentItemChanged, this, &TFormRecords::ListView_recordsChange);
  // The filter chooses among the own matches; the received records have no own side to filter.
  connect(ui_->Tab_lists, &QTabWidget::currentChanged, this, [this](int page) {
    ui_->ComboBox_opponent->setEnabled(page == 0);
    // Each list keeps its own current row, so turning the page changes the chosen record although
    // no row was clicked.
    ListView_recordsChange();
  });
  connect(ui_->Button_replay, &QPushButton::clicked, this, &TFormRecords::Button_replayClick);
  connect(ui_->Button_export, &QPushButton::clicked, this, &TFormRecords::Button_exportClick);
  connect(ui_->Button_open, &QPushButton::clicked, this, &TFormRecords::Button_openClick);
  connect(ui_->Button_close, &QPushButton::clicked, this, &TFormRecords::Button_closeClick);
  mail_ = new MailSender(box_, QString::fromStdString(state.program_dir), this);
  connect(ui_->Button_mail, &QPushButton::clicked, this, &TFormRecords::Button_mailClick);

  const QString records =
      QFile::decodeName(QByteArray::fromStdString(torvo::RecordsFolder(state.program_dir)));
  // Without a records folder there is nothing to watch, and both watch pointers stay null.
  if (!records.isEmpty()) {
    const QStringList kinds{QStringLiteral("*.TVR")};
    own_watch_ = new FolderWatch(records, kinds, this);
    received_watch_ =
        new FolderWatch(records + QString::fromLatin1(torvo::kReceivedRecordsFolder), kinds, this);
    connect(own_watch_, &FolderWatch::Changed, this, &TFormRecords::RecordFilesChanged);
    connect(received_watch_, &FolderWatch::Changed, this, &TFormRecords::RecordFilesChanged);
  }
  // Nothing is chosen yet, so this puts up the prompt and disables the buttons that need a record.
  ShowChosen();
}

// Defined here because the unique_ptr needs the complete Ui::TFormRecords, which the header only
// declares.
TFormRecords::~TFormRecords() = default;

void TFormRecords::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimized window is restored;
  // only a showing by the program reads the folders again.
  if (!event->spontaneous()) FormShow();
}

void TFormRecords::FormShow() { Refresh(ChosenFileName()); }

void TFormRecords::RecordFilesChanged() {
  if (isVisible()) Refresh(ChosenFileName());  // each showing lists afresh
}

void TFormRecords::Refresh(const std::string& select_file_name) {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  // The filter is remembered by name, copied before opponents_ is cleared, because its index may
  // shift when the tallies change. Entry 0 of the box is "すべて", so index 3 stands for
  // opponents_[2].
  const std::string kept =
      filter > 0 ? opponents_[static_cast<std::size_t>(filter - 1)] : std::string();
  history_.Refresh();

  // The slot hangs on activated, which only the user's own choice emits, so emptying and refilling
  // the box here doesn't start FillLists halfway.
  ui_->ComboBox_opponent->clear();
  opponents_.clear();
  ui_->ComboBox_opponent->addItem(QStringLiteral(u"すべて"));
  int keep_index = 0;
  for (const torvo::OpponentTally& t : torvo::TallyByOpponent(history_.entries())) {
    opponents_.push_back(t.opponent_party_name);
    ui_->ComboBox_opponent->addItem(FromSjis(t.opponent_party_name));
    // After the push the size equals the index in the box: the third opponent makes it 3, as "すべて"
    // holds index 0. An opponent no longer found leaves 0, which shows all.
    if (!kept.empty() && t.opponent_party_name == kept)
      keep_index = static_cast<int>(opponents_.size());
  }
  ui_->ComboBox_opponent->setCurrentIndex(keep_index);
  FillLists(select_file_name);
}

// Makes the rows of both lists from the entries already read, without touching the folders, and
// selects the row of select_file_name if it is listed. An empty name selects nothing.
void TFormRecords::FillLists(const std::string& select_file_name) {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  const std::string* only =
      filter > 0 ? &opponents_[static_cast<std::size_t>(filter - 1)] : nullptr;
  const std::vector<torvo::RecordEntry>& entries = history_.entries();
  QTreeWidgetItem* select = nullptr;
  int own_count = 0, received_count = 0;
  for (QTreeWidget* list : {ui_->ListView_records, ui_->ListView_received}) {
    const bool own = list == ui_->ListView_records;
    list->setUpdatesEnabled(false);
    // Clearing the list and setting its current row would each emit currentItemChanged and could
    // read a record file every time. The slot is called once at the end instead.
    const QSignalBlocker quiet(list);
    list->clear();
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* select_here = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const torvo::RecordEntry& e = entries[i];
      const torvo::MatchSummary& s = e.summary;
      if ((e.origin == torvo::RecordOrigin::kOwn) != own) continue;
      (own ? own_count : received_count) += 1;
      // Own matches are counted before the filter is applied, so the number on the tab stays the
      // total while the list shows fewer rows.
      if (own && only && torvo::FieldText(s.opponent_party_name) != *only) continue;
      QStringList cells{RecordsWhen(s.when)};
      if (own) {
        cells << FromField(s.own_party_name) << FromField(s.opponent_party_name)
              << (s.winner == 0 ? QStringLiteral(u"勝ち") : QStringLiteral(u"負け"));
      } else {
        // A received record has no own side to show, so its two name columns give the winner first
        // and the loser second.
        const bool own_won = s.winner == 0;
        cells << FromField(own_won ? s.own_party_name : s.opponent_party_name)
              << FromField(own_won ? s.opponent_party_name : s.own_party_name);
      }
      cells << QString::number(s.bouts) << RecordsMark(e);
      auto* row = new QTreeWidgetItem(cells);
      const int last = static_cast<int>(cells.size()) - 1;
      // The index into entries() is stored because the row number differs from it once rows of the
      // other origin or other opponents are left out: row 0 may well hold 7.
      row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
      // Columns 0 to 2 are the date and two names in both lists. From 3 on the own list has
      // result, bouts and mark, the received list bouts and mark.
      for (int c = 3; c <= last; ++c) row->setTextAlignment(c, Qt::AlignCenter);
      // Only the own list has the result in column 3; in the received list that column holds the
      // bouts.
      if (own && s.winner != 0) row->setForeground(3, QColor(kRecordsRed));
      row->setForeground(
          last,
          QColor(e.standing.Counts() && !e.standing.Irregular() ? kRecordsGreen : kRecordsRed));
      const QString tip = RecordsTip(e);
      if (!tip.isEmpty())
        for (int c = 0; c <= last; ++c) row->setToolTip(c, tip);
      if (!select_file_name.empty() && e.file_name == select_file_name) select_here = row;
      rows.append(row);
    }
    list->addTopLevelItems(rows);
    // The row must be in the list before it can become current. A null one leaves the list with no
    // current row.
    list->setCurrentItem(select_here);
    if (select_here) select = select_here;
    list->setUpdatesEnabled(true);
  }
  ui_->Tab_lists->setTabText(0, QStringLiteral(u"自分の試合（%1）").arg(RecordsCount(own_count)));
  ui_->Tab_lists->setTabText(
      1, QStringLiteral(u"受け取った記録（%1）").arg(RecordsCount(received_count)));
  if (select) {
    const QSignalBlocker quiet(ui_->Tab_lists);
    ui_->Tab_lists->setCurrentIndex(select->treeWidget() == ui_->ListView_records ? 0 : 1);
    select->treeWidget()->scrollToItem(select);
  }
  ShowTally();
  // Stands in for the signals held back above, and must come after the rows are complete because
  // it reads the current one.
  ListView_recordsChange();
}

// Adds up the tallies that pass the filter. With "すべて" and two opponents at 5 matches, 3 wins, 2
// losses and 4, 1, 3, the line shows 9, 4 and 5.
void TFormRecords::ShowTally() {
  const int filter = ui_->ComboBox_opponent->currentIndex();
  int matches = 0, wins = 0, losses = 0;
  for (const torvo::OpponentTally& t : torvo::TallyByOpponent(history_.entries())) {
    if (filter > 0 && t.opponent_party_name != opponents_[static_cast<std::size_t>(filter - 1)])
      continue;
    matches += t.matches;
    wins += t.wins;
    losses += t.losses;
  }
  const QString who = filter > 0 ? QStringLiteral(u"対") +
                                       FromSjis(opponents_[static_cast<std::size_t>(filter - 1)])
                                 : QStringLiteral(u"全体");
  QString line = RecordsTallyLine(who, matches, wins, losses);
  // This and the notes that follow concern the whole history, so they appear whatever opponent is
  // chosen.
  if (!history_.unreadable().empty())
    line += QStringLiteral(u"　壊れた記録 %1件")
                .arg(RecordsCount(static_cast<int>(history_.unreadable().size())));
  // Challenges whose result never came: a lost match may be one its player kept to himself.
  for (const torvo::UnansweredChallenges& u : history_.unanswered())
    line += QStringLiteral(u"　返事のない挑戦状：%1に%2通")
                .arg(FromSjis(u.opponent), RecordsCount(u.count));
  if (history_.book_damaged()) line += QStringLiteral(u"　FAIR.DAT が壊れています");
  ui_->Label_tally->setText(line);
}

QTreeWidget* TFormRecords::ShownList() const {
  return ui_->Tab_lists->currentIndex() == 1 ? ui_->ListView_received : ui_->ListView_records;
}

std::string TFormRecords::ChosenFileName() const {
  QTreeWidgetItem* row = ShownList()->currentItem();
  if (!row) return {};
  const auto i = static_cast<std::size_t>(row->data(0, Qt::UserRole).toULongLong());
  // An index beyond the entries counts as no choice.
  return i < entries().size() ? entries()[i].file_name : std::string();
}

void TFormRecords::ComboBox_opponentChange() { FillLists(ChosenFileName()); }

void TFormRecords::ListView_recordsChange() {
  // Everything about the former choice goes first, so a file that fails to read can't leave its
  // predecessor's sheet or verdict behind.
  chosen_.reset();
  chosen_standing_.reset();
  chosen_fair_ = {};
  chosen_check_.reset();
  const std::string name = ChosenFileName();
  std::optional<torvo::RecordFault> fault;
  if (!name.empty()) {
    // The file is read again at each choice, so chosen_ holds what is on disk now, while standing
    // and fairness come from the last refresh. File names are relative to the records folder.
    torvo::DecodedRecord read =
        torvo::ReadRecordFile(torvo::RecordsFolder(state_.program_dir) + name);
    if (read.record) {
      chosen_ = std::move(read.record);
      for (const torvo::RecordEntry& e : entries())
        if (e.file_name == name) {
          chosen_standing_ = e.standing;
          chosen_fair_ = e.fair;
        }
    } else {
      fault = read.fault;
    }
  }
  ShowChosen();
  // Must follow ShowChosen, which with no record puts the prompt into the same label and would
  // overwrite the fault.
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

void TFormRecords::ShowChosen() {
  const bool has_sheet = chosen_ && !chosen_->sheet.empty();
  // Relies on ListView_recordsChange having reset chosen_check_: without a sheet it stays empty,
  // and that is what stops export and mail.
  if (has_sheet) chosen_check_ = torvo::VerifySheet(chosen_->sheet, *chosen_);
  ui_->Button_replay->setEnabled(chosen_.has_value() && bool(replay_));
  ui_->Button_export->setEnabled(has_sheet);
  ui_->Button_mail->setEnabled(has_sheet);
  ui_->Memo_sheet->setPlainText(has_sheet ? FromSjis(chosen_check_->reading.text) : QString());
  // Removes the marked line of the sheet shown before.
  ui_->Memo_sheet->setExtraSelections({});
  ShowReplay(QString(), nullptr);
  if (!chosen_) {
    ShowVerdict(QStringLiteral(u"　見たい試合を一覧から選んでください"), nullptr);
    return;
  }
  const QString irregular =
      chosen_standing_ ? FromSjis(torvo::IrregularLine(*chosen_standing_, chosen_->summary))
                       : QString();
  if (!has_sheet) {
    ShowVerdict(QStringLiteral(u"この試合の認定書は記録されていません"), nullptr);
    ShowReplay(irregular, kRecordsRed);
    return;
  }
  const torvo::SheetVerification& v = *chosen_check_;
  ShowVerdict(FromSjis(torvo::SheetVerdictLine(v.reading)),
              v.reading.genuine ? kRecordsGreen : kRecordsRed);
  QStringList lines;
  const QString reason = FromSjis(torvo::SheetReasonLine(v.reading));
  if (!reason.isEmpty()) lines << reason;
  // Decides only the colour of the lines below the verdict: green while nothing speaks against the
  // record, red otherwise. The verdict above has its own colour, from whether the sheet is
  // genuine.
  bool sound = v.verified();
  if (v.verified()) {
    lines << QStringLiteral(u"◎再生で確認しました");
  } else if (!v.replays) {
    lines << QStringLiteral(u"×この記録を再生しても同じ試合になりません");
  } else {
    const torvo::SheetDifference& d = v.difference;
    // All four texts go into one arg call, which fills the markers in a single pass, so a % inside
    // the quoted sheet text isn't taken for a marker.
    lines << QStringLiteral(u"×再生の結果と%1行目%2文字目が違います\n　記録：%3\n　再生：%4")
                 .arg(RecordsCount(d.line), RecordsCount(d.column), FromSjis(d.found),
                      FromSjis(d.expected));
    MarkSheetLine(d.line);
  }
  if (!irregular.isEmpty()) {
    lines << irregular;
    // An irregular party turns the lines red even when the replay confirmed the sheet.
    sound = false;
  }
  // Whether the seeds are proven fair, for a record that holds a fair match's proof.
  if (chosen_fair_.fault != torvo::FairFault::kNoProof) {
    lines << (chosen_fair_.fair() ? QStringLiteral(u"◎") : QStringLiteral(u"×")) +
                 FromSjis(torvo::FairVerdictText(chosen_fair_));
    // kNotOurs still gets its × line but leaves the colour as the replay and the rules have set
    // it.
    if (chosen_fair_.fault != torvo::FairFault::kNotOurs) sound = sound && chosen_fair_.fair();
  }
  ShowReplay(lines.join('\n'), sound ? kRecordsGreen : kRecordsRed);
}

void TFormRecords::MarkSheetLine(int line) {
  QPlainTextEdit* memo = ui_->Memo_sheet;
  const QTextBlock block = memo->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  QTextEdit::ExtraSelection mark;
  mark.format.setBackground(QColor(255, 255, 128));
  // The cursor selects no text, so the full width property is what makes the background cover the
  // line.
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  mark.cursor = QTextCursor(block);
  memo->setExtraSelections({mark});
  memo->setTextCursor(mark.cursor);
  memo->centerCursor();
}

void TFormRecords::Button_replayClick() {
  if (chosen_ && replay_) replay_(*chosen_);
}

QFileDialog* TFormRecords::SaveDialog() {
  // Made once and then reused, so calling this several times in a row, as the export does, reaches
  // the same dialog and its selection.
  if (!save_dialog_) {
    save_dialog_ = MakeFileDialog(this, QStringLiteral("SaveDialog_sheet"),
                                  QStringLiteral(u"認定書を書き出す"), state_.program_dir,
                                  QStringLiteral(u"ＰＴ－ニュース(*.TXT)"), FileDialogUse::kSave,
                                  QStringLiteral("TXT"));
  }
  return save_dialog_;
}

QFileDialog* TFormRecords::OpenDialog() {
  if (!open_dialog_) {
    open_dialog_ =
        MakeFileDialog(this, QStringLiteral("OpenDialog_record"), QStringLiteral(u"記録を開く"),
                       state_.program_dir, QStringLiteral(u"対戦記録(*.TVR);;全てのファイル(*.*)"),
                       FileDialogUse::kOpen);
  }
  return open_dialog_;
}

void TFormRecords::Button_exportClick() {
  if (!chosen_ || !chosen_check_) return;
  // The sheet as the game writes one, whatever became of the bytes the record keeps.
  const std::string sheet = chosen_check_->reading.sheet;
  SaveDialog()->selectFile(QString::fromStdString(torvo::SentSheetName(chosen_->summary.when)));
  if (SaveDialog()->exec() != QDialog::Accepted || SaveDialog()->selectedFiles().isEmpty()) return;
  QString path = SaveDialog()->selectedFiles().first();
  // Only a name with no suffix gets one: "news" becomes "news.TXT", while "news.old" stays as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".TXT");
  // A successful write ends here without a message; the box below is for failure only.
  if (torvo::WriteFileWhole(QFile::encodeName(path).toStdString(), sheet)) return;
  box_.Show(ScreenSjis(QStringLiteral(u"認定書 [%1] が書けません\n書き込み禁止していませんか？")
                           .arg(QFileInfo(path).fileName())),
            ScreenSjis(QStringLiteral(u"認定書の書き出し")), torvo::BoxIcon::kStop);
}

void TFormRecords::Button_openClick() {
  if (OpenDialog()->exec() != QDialog::Accepted || OpenDialog()->selectedFiles().isEmpty()) return;
  const QString path = OpenDialog()->selectedFiles().first();
  // A record opened here comes in as every received record does.
  std::string name;
  const torvo::Received received = torvo::ReceiveRecordFile(
      state_.program_dir, box_, QFile::encodeName(path).toStdString(), &name);
  // A match that is already there is shown just like a newly copied one. With any other result the
  // lists stay as they are.
  if (received != torvo::Received::kCopied && received != torvo::Received::kSameMatch) return;
  // The record is shown whatever the filter was.
  ui_->ComboBox_opponent->setCurrentIndex(0);
  Refresh(name);
}

void TFormRecords::Button_mailClick() {
  if (!chosen_ || !chosen_check_) return;
  // The sheet as the game writes one, as the export writes it.
  const torvo::Mailing mailing = torvo::PrepareRecordMail(
      state_.program_dir, torvo::RecordsFolder(state_.program_dir) + ChosenFileName(),
      chosen_->summary, chosen_check_->reading.sheet, chosen_->proof ? &*chosen_->proof : nullptr);
  // Without a mail, the refusal holds the reason to show.
  if (mailing.mail)
    mail_->Send(*mailing.mail);
  else
    box_.Show(mailing.refusal, torvo::kMailCaption, torvo::BoxIcon::kStop);
}

void TFormRecords::Button_closeClick() { accept(); }
