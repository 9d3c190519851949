// TFormRecords, the match history: the own matches (played here) newest first, filtered by
// opponent with their tally, and apart from them the records other players sent; the chosen
// match's sealed sheet, its verdict and whether the record replays to exactly that sheet. The
// lists follow records as they arrive. It writes only what the player asks for (an exported
// sheet, an opened record kept in records/received/); the game state and the roster stay as they
// are.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/record_history.h"
#include "records/match_record.h"
#include "state/box.h"
#include "state/game_state.h"

namespace Ui {
class TFormRecords;
}
class FolderWatch;
class MailSender;
class QFileDialog;
class QTreeWidget;
class QTreeWidgetItem;

class TFormRecords : public QDialog {
  Q_OBJECT

 public:
  // Asked to play a record again in the arena's view; a null one leaves "再生" disabled.
  using ReplayRequest = std::function<void(const torvo::MatchRecord&)>;

  TFormRecords(const torvo::GameState& state, torvo::Box& box, ReplayRequest replay,
               QWidget* parent = nullptr);
  ~TFormRecords() override;

  // The records listed at the last refresh, newest first (own and received, whatever the filter).
  const std::vector<torvo::RecordEntry>& entries() const { return history_.entries(); }
  // The chosen record as read whole, or nothing (none chosen, or it does not read).
  const std::optional<torvo::MatchRecord>& chosen() const { return chosen_; }

  // The file dialogs, made at their first use.
  QFileDialog* SaveDialog();
  QFileDialog* OpenDialog();

 public Q_SLOTS:
  void ComboBox_opponentChange();
  void ListView_recordsChange();
  void Button_replayClick();
  void Button_exportClick();
  void Button_openClick();
  // Sends the chosen record and its sheet by mail with the player's own mail program.
  void Button_mailClick();
  void Button_closeClick();
  // Records came into the folders, left them or changed there.
  void RecordFilesChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Reads the folders afresh; keeps the filter and the chosen record when still there.
  void FormShow();
  void Refresh(const std::string& select_file_name);
  void FillLists(const std::string& select_file_name);
  void ShowTally();
  void ShowChosen();
  void ShowVerdict(const QString& text, const char* colour);
  void ShowReplay(const QString& text, const char* colour);
  // Marks a line of the memo (counted from 1) and scrolls it into view.
  void MarkSheetLine(int line);
  // The list of the page shown, and the file name of its chosen row ("" when none).
  QTreeWidget* ShownList() const;
  std::string ChosenFileName() const;

  std::unique_ptr<Ui::TFormRecords> ui_;
  const torvo::GameState& state_;
  torvo::Box& box_;
  ReplayRequest replay_;
  torvo::RecordHistory history_;
  std::vector<std::string> opponents_;  // CP932 party names of the filter, after "すべて"
  std::optional<torvo::MatchRecord> chosen_;
  std::optional<torvo::RecordStanding> chosen_standing_;
  torvo::FairVerdict chosen_fair_;
  std::optional<torvo::SheetVerification> chosen_check_;
  QFileDialog* save_dialog_ = nullptr;
  QFileDialog* open_dialog_ = nullptr;
  FolderWatch* own_watch_ = nullptr;
  FolderWatch* received_watch_ = nullptr;
  MailSender* mail_ = nullptr;
};
