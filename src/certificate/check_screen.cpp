/*
 * Lets the player pick a text file of the game folder and shows its text, a verdict and the reason
 * for it. A show event refills the list; a choice then reads the file once, and that one reading
 * feeds the memo and both labels. The combo box and files_ are filled together in the same order,
 * so a row number is also an index into files_.
 */
#include "certificate/check_screen.h"

#include <QCoreApplication>
#include <QShowEvent>

#include "certificate/news_sheet.h"
#include "certificate/sheet_reading.h"
#include "files/game_path.h"
#include "ui/help_browser_qt.h"
#include "ui/text_qt.h"
#include "ui_check_screen.h"

TFormChk::TFormChk(torvo::GameState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormChk>()), state_(state) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpHowToPage, "check");
  setFixedSize(size());
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // Qt emits activated for a choice by the user, not for setCurrentIndex, so refilling the list
  // starts no check by itself.
  connect(ui_->ComboBox1, &QComboBox::activated, this, &TFormChk::ComboBox1Change);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormChk::BitBtn1Click);
}

TFormChk::~TFormChk() = default;

void TFormChk::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore from minimised; listing
  // again there would drop the player's choice.
  if (!event->spontaneous()) FormShow();
}

namespace {

QString ChooseSheetPrompt() {
  return QStringLiteral(u"　チェックする認定書（ＰＴニュース）を選択してください");
}

}  // namespace

void TFormChk::FormShow() {
  ui_->ComboBox1->clear();
  files_ = torvo::ListSheetFiles(state_.program_dir);
  for (const torvo::SheetFile& f : files_) ui_->ComboBox1->addItem(FromSjis(f.shown));
  // Nothing is chosen until the player chooses: the prompt and an empty memo say so.
  ui_->ComboBox1->setCurrentIndex(-1);
  ui_->Memo1->clear();
  ShowResult(ChooseSheetPrompt(), nullptr);
  ui_->Label_cause->clear();
  QCoreApplication::processEvents();
}

void TFormChk::SheetFilesChanged() {
  if (!isVisible()) return;  // each showing lists afresh
  const int chosen = ui_->ComboBox1->currentIndex();
  // Remembered by whole name, and as a copy: files_ is replaced below, rows shift, and two
  // shortened names can look alike.
  const std::string chosen_file = chosen >= 0 && chosen < static_cast<int>(files_.size())
                                      ? files_[static_cast<std::size_t>(chosen)].file_name
                                      : std::string();
  ui_->ComboBox1->clear();
  files_ = torvo::ListSheetFiles(state_.program_dir);
  int kept = -1;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    ui_->ComboBox1->addItem(FromSjis(files_[i].shown));
    if (!chosen_file.empty() && files_[i].file_name == chosen_file) kept = static_cast<int>(i);
  }
  ui_->ComboBox1->setCurrentIndex(kept);
  if (kept >= 0) {
    // Called directly because setCurrentIndex does not emit activated.
    ComboBox1Change();
  } else if (!chosen_file.empty()) {
    // The chosen file has left the list, so its text and verdict go with it.
    ui_->Memo1->clear();
    ShowResult(ChooseSheetPrompt(), nullptr);
    ui_->Label_cause->clear();
  }
}

// A null colour leaves the colour rule out; "#008000" adds " color: #008000;" to the style.
void TFormChk::ShowResult(const QString& text, const char* colour) {
  ui_->Label_result->setStyleSheet(
      QStringLiteral("font-weight: bold; font-size: 16px;%1")
          .arg(colour ? QStringLiteral(" color: %1;").arg(QLatin1String(colour)) : QString()));
  ui_->Label_result->setText(text);
}

void TFormChk::ComboBox1Change() {
  int index = ui_->ComboBox1->currentIndex();
  if (index < 0 || index >= static_cast<int>(files_.size())) return;
  const std::string& name = files_[static_cast<std::size_t>(index)].file_name;
  // One bounded read serves the memo and the check: a huge .TXT never fills the memory. The memo
  // shows the sheet with what the mail changed undone.
  const torvo::SheetReading reading = torvo::ReadSheetFile(state_, name);
  ui_->Memo1->setPlainText(FromSjis(reading.text));
  ShowResult(FromSjis(torvo::SheetVerdictLine(reading)), reading.genuine ? "#008000" : "#ff0000");
  ui_->Label_cause->setStyleSheet(
      QStringLiteral("font-size: 13px; color: %1;").arg(reading.genuine ? "#006000" : "#c00000"));
  ui_->Label_cause->setText(FromSjis(torvo::SheetReasonLine(reading)));
  QCoreApplication::processEvents();
}

void TFormChk::BitBtn1Click() { accept(); }
