#include "party/party_screen.h"

#include <QFontMetrics>
#include <QPainter>
#include <QShowEvent>

#include "files/party_file_standing.h"
#include "party/party_chart.h"
#include "party/party_mail.h"
#include "registry/registration.h"
#include "ui/accessible_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/mail_qt.h"
#include "ui/text_edit_qt.h"
#include "ui/text_qt.h"
#include "ui_party_screen.h"

namespace {

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QFont ChartFont(int pixels, bool italic) {
  QFont font(QStringLiteral(u"ＭＳ ゴシック"));
  font.setPixelSize(pixels);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Text with its top-left corner at p. An opaque text is drawn over a white box the size of its
// cell, as the picture's white brush always did; a transparent one leaves what lies under it.
void DrawText(QPainter& painter, torvo::ChartPoint p, const QString& text, bool opaque) {
  QFontMetrics metrics(painter.font());
  if (opaque)
    painter.fillRect(QRect(p.x, p.y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
  painter.drawText(QPoint(p.x, p.y + metrics.ascent()), text);
}

QPoint ToQt(torvo::ChartPoint p) { return QPoint(p.x, p.y); }

}  // namespace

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
  if (!event->spontaneous()) Load();
}

void TFormParty::Load() {
  ui_->Edit_pname->setText(FromField(state_.own_party_name));
  ui_->Edit_pfname->setText(FromSjis(torvo::FileStemOf(torvo::FieldText(state_.party_file_name))));
  draft_ = torvo::DraftOf(state_);
  FillRosterList();
  Refresh();
  ShowPartyFileStanding();
}

void TFormParty::ShowPartyFileStanding() {
  QString text;
  if (torvo::StandingOfPartyFile(state_) == torvo::PartyFileStanding::kStale)
    text =
        FromSjis(torvo::FieldText(state_.party_file_name)) +
        QStringLiteral(u" は今の能力や編成より古いままです。送る前に「決定」で作り直してください");
  ui_->Label_stale->setText(text);
}

void TFormParty::FillRosterList() {
  ui_->ListBox_all->clear();
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    ui_->ListBox_all->addItem(FromSjis(torvo::WarriorLine(state_, i)));
  ui_->ListBox_all->setCurrentRow(0);
}

void TFormParty::Refresh() {
  ui_->ListBox_party->clear();
  for (int p = 0; p < draft_.count; ++p)
    ui_->ListBox_party->addItem(FromSjis(torvo::WarriorLine(state_, draft_.members[p])));
  if (draft_.count > 0) ui_->ListBox_party->setCurrentRow(0);
  DrawCharts();
  ui_->BitBtn_del->setEnabled(draft_.count > 0);
  ui_->BitBtn_ent->setEnabled(draft_.count < torvo::kPartySize);
}

void TFormParty::DrawCharts() {
  chart_.fill(Qt::white);
  QPainter painter(&chart_);
  const auto& spokes = torvo::SpokeStyles();
  std::vector<torvo::ChartColumn> charts = torvo::PartyCharts(state_, draft_);

  painter.setFont(ChartFont(12, true));
  for (const torvo::ChartColumn& c : charts) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(ToQt(c.centre), torvo::kChartCircleRadius, torvo::kChartCircleRadius);
    for (int k = 0; k < 6; ++k) {
      painter.setPen(QPen(Rgb(spokes[k].rgb), spokes[k].pen_width, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(ToQt(c.centre), ToQt(c.spoke_ends[k]));
      DrawText(painter, c.letters[k], FromSjis(spokes[k].letter), true);
    }
  }
  for (const torvo::ChartColumn& c : charts) {
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPoint points[7];
    for (int k = 0; k < 7; ++k) points[k] = ToQt(c.polygon[k]);
    painter.drawPolyline(points, 7);
    painter.setFont(ChartFont(12, false));
    DrawText(painter, c.name_at, FromSjis(c.name), true);
  }
  painter.setFont(ChartFont(32, true));
  for (const torvo::PositionLabel& label : torvo::PositionLabels()) {
    painter.setPen(Rgb(torvo::kSilver));
    DrawText(painter, label.shadow_at, FromSjis(label.text), false);
  }
  for (const torvo::PositionLabel& label : torvo::PositionLabels()) {
    painter.setPen(Rgb(label.rgb));
    DrawText(painter, label.text_at, FromSjis(label.text), false);
  }
  painter.end();
  ui_->Image1->setPixmap(QPixmap::fromImage(chart_));
}

void TFormParty::CutEdit(QLineEdit* edit, std::size_t limit) {
  auto text = ToSjis(edit->text());
  if (!text) return;
  std::string cut = torvo::CutToBytes(*text, limit);
  if (cut != *text) edit->setText(FromSjis(cut));
}

void TFormParty::BitBtn_entClick() {
  if (torvo::AddMember(draft_, ui_->ListBox_all->currentRow(), box_)) Refresh();
}

void TFormParty::BitBtn_delClick() {
  if (torvo::RemoveMember(draft_, ui_->ListBox_party->currentRow())) Refresh();
}

void TFormParty::ListBox_partyDblClick() {
  if (torvo::MoveToEnd(draft_, ui_->ListBox_party->currentRow())) Refresh();
}

void TFormParty::BitBtn1Click() {
  auto name = ToSjis(ui_->Edit_pname->text());
  auto file = ToSjis(ui_->Edit_pfname->text());
  torvo::DecideParty(state_, draft_, name.value_or(""), file.value_or(""), box_);
  ShowPartyFileStanding();
}

void TFormParty::BitBtn2Click() { Load(); }

void TFormParty::BitBtn3Click() { close(); }

void TFormParty::Button_mailClick() {
  const torvo::Mailing mailing = torvo::PreparePartyMail(state_);
  if (mailing.mail)
    mail_->Send(*mailing.mail);
  else
    box_.Show(mailing.refusal, torvo::kMailCaption, torvo::BoxIcon::kInformation);
}
