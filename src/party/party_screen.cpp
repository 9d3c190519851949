/*
 * Lets the player pick five warriors, order them and name the party. Clicks change only the draft,
 * and Refresh then redraws the member list, charts and buttons from it; the game state changes
 * only when BitBtn1Click passes the draft to DecideParty. Load goes the other way and refills
 * everything from the state.
 */
#include "party/party_screen.h"

#include <QShowEvent>

#include "files/party_file_standing.h"
#include "party/party_chart.h"
#include "party/party_mail.h"
#include "registry/registration.h"
#include "ui/ability_chart_qt.h"
#include "ui/accessible_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/mail_qt.h"
#include "ui/text_edit_qt.h"
#include "ui/text_qt.h"
#include "ui_party_screen.h"

TFormParty::TFormParty(torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormParty>()),
      state_(state),
      box_(box),
      chart_(torvo::kChartWidth, torvo::kChartHeight, QImage::Format_RGB32) {
  ui_->setupUi(this);
  MarkDecorative({ui_->Label6, ui_->Label7});  // the logo and its shadow, pictures that decorate
  SetHelpPage(this, kHelpHowToPage, "flow");
  setFixedSize(size());
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

  // Both edits are held to a limit in CP932 bytes, not characters, which is why CutEdit is used
  // for them.
  new GameTextEdit(ui_->Edit_pname, box_,
                   [this] { CutEdit(ui_->Edit_pname, torvo::kPartyNameLimit); });
  new GameTextEdit(ui_->Edit_pfname, box_,
                   [this] { CutEdit(ui_->Edit_pfname, torvo::kFileStemLimit); });
  connect(ui_->BitBtn_ent, &QPushButton::clicked, this, &TFormParty::BitBtn_entClick);
  connect(ui_->ListBox_all, &QListWidget::itemDoubleClicked, this, &TFormParty::BitBtn_entClick);
  connect(ui_->BitBtn_del, &QPushButton::clicked, this, &TFormParty::BitBtn_delClick);
  connect(ui_->ListBox_party, &QListWidget::itemDoubleClicked, this,
          &TFormParty::ListBox_partyDblClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormParty::BitBtn1Click);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormParty::BitBtn2Click);
  connect(ui_->BitBtn3, &QPushButton::clicked, this, &TFormParty::BitBtn3Click);
  mail_ = new MailSender(box_, QString::fromStdString(state_.program_dir), this);
  connect(ui_->Button_mail, &QPushButton::clicked, this, &TFormParty::Button_mailClick);

  Load();
}

TFormParty::~TFormParty() = default;

void TFormParty::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; reloading then would throw away the draft being edited.
  if (!event->spontaneous()) Load();
}

void TFormParty::Load() {
  ui_->Edit_pname->setText(FromField(state_.own_party_name));
  ui_->Edit_pfname->setText(FromSjis(torvo::FileStemOf(torvo::FieldText(state_.party_file_name))));
  // The draft must be taken from the state before Refresh, which draws from it.
  draft_ = torvo::DraftOf(state_);
  FillRosterList();
  Refresh();
  ShowPartyFileStanding();
}

void TFormParty::ShowPartyFileStanding() {
  QString text;
  // Only a stale file gets a warning; any other standing clears the label.
  if (torvo::StandingOfPartyFile(state_) == torvo::PartyFileStanding::kStale)
    text =
        FromSjis(torvo::FieldText(state_.party_file_name)) +
        QStringLiteral(u" は今の能力や編成より古いままです。送る前に「決定」で作り直してください");
  ui_->Label_stale->setText(text);
}

// Row i is roster index i, and BitBtn_entClick relies on this when it hands the current row
// straight to AddMember.
void TFormParty::FillRosterList() {
  ui_->ListBox_all->clear();
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    ui_->ListBox_all->addItem(FromSjis(torvo::WarriorLine(state_, i)));
  ui_->ListBox_all->setCurrentRow(0);
}

// Row p of the party list is place p of the draft, so the slots can use the row as the place. Call
// this after each change of the draft, or the rows and places drift apart.
void TFormParty::Refresh() {
  ui_->ListBox_party->clear();
  for (int p = 0; p < draft_.count; ++p)
    ui_->ListBox_party->addItem(FromSjis(torvo::WarriorLine(state_, draft_.members[p])));
  // Clearing the list lost its current row, so the first member is selected again.
  if (draft_.count > 0) ui_->ListBox_party->setCurrentRow(0);
  DrawCharts();
  ui_->BitBtn_del->setEnabled(draft_.count > 0);
  ui_->BitBtn_ent->setEnabled(draft_.count < torvo::kPartySize);
}

void TFormParty::DrawCharts() {
  chart_ = DrawAbilityCharts(torvo::PartyCharts(state_, draft_));
  ui_->Image1->setPixmap(QPixmap::fromImage(chart_));
}

void TFormParty::CutEdit(QLineEdit* edit, std::size_t limit) {
  auto text = ToSjis(edit->text());
  // Text that has no CP932 form cannot be measured in bytes and is left as typed.
  if (!text) return;
  std::string cut = torvo::CutToBytes(*text, limit);
  // Setting the text moves the cursor to the end, so it is done only when something was cut: ten
  // ASCII letters in the file name edit become the first eight.
  if (cut != *text) edit->setText(FromSjis(cut));
}

void TFormParty::BitBtn_entClick() {
  // With no current row the index is -1, which AddMember refuses, so nothing is redrawn. It also
  // refuses a double-click while the draft is full, when the button is disabled.
  if (torvo::AddMember(draft_, ui_->ListBox_all->currentRow(), box_)) Refresh();
}

void TFormParty::BitBtn_delClick() {
  if (torvo::RemoveMember(draft_, ui_->ListBox_party->currentRow())) Refresh();
}

void TFormParty::ListBox_partyDblClick() {
  // Double-clicking the first of members 3, 7, 9 gives 7, 9, 3, so the bout order can be set by
  // repeated double-clicks.
  if (torvo::MoveToEnd(draft_, ui_->ListBox_party->currentRow())) Refresh();
}

void TFormParty::BitBtn1Click() {
  auto name = ToSjis(ui_->Edit_pname->text());
  auto file = ToSjis(ui_->Edit_pfname->text());
  // A text that cannot be converted counts as empty, and with five members an empty file name
  // makes DecideParty refuse. Its result is not needed here because it tells each outcome in a box
  // itself.
  torvo::DecideParty(state_, draft_, name.value_or(""), file.value_or(""), box_);
  // Runs after failures too, since the state may have changed even when a file was not written.
  ShowPartyFileStanding();
}

// Drops the draft and the typed names and goes back to what the state holds.
void TFormParty::BitBtn2Click() { Load(); }

void TFormParty::BitBtn3Click() { close(); }

void TFormParty::Button_mailClick() {
  // Mails the party file as last written; draft changes not yet decided are not in it.
  const torvo::Mailing mailing = torvo::PreparePartyMail(state_);
  if (mailing.mail)
    mail_->Send(*mailing.mail);
  else
    box_.Show(mailing.refusal, torvo::kMailCaption, torvo::BoxIcon::kInformation);
}
