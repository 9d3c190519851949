/*
 * Shows a match and what surrounds it: the opponent choice, the versus panel, the pairing picture,
 * the gauges and the commentary. The match series drives it through calls such as AddLine,
 * DrawPairingLine and WaitSlice, and the view passes the start, the end and list changes on as
 * signals. The picture builds up in board_: DrawMatchBoard begins it afresh, lines and crosses are
 * painted on top, and ShowBoard puts the result on screen. board_words_ follows the same steps to
 * describe the picture in words.
 */
#include "arena/arena_view_qt.h"

#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include "arena/match_series.h"
#include "arena/pairing_board.h"
#include "ui/accessible_qt.h"
#include "ui/commentary_view_qt.h"
#include "ui/gauges_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_arena_view.h"

using torvo::PairingBoardGeometry;

// The pixels of board_ are undefined until DrawMatchBoard fills them, so that call must come
// before any line or cross.
ArenaView::ArenaView(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::ArenaView>()),
      board_(PairingBoardGeometry::kWidth, PairingBoardGeometry::kHeight, QImage::Format_RGB32) {
  ui_->setupUi(this);
  MarkDecorative(
      {ui_->Image1, ui_->Label3, ui_->Label19});  // the logo and its shadow, pictures that decorate
  AddRadioItems(speed_group_, ui_->RadioGroup_speed_control, 4, "RadioGroup_speed_control_");
  AddRadioItems(detail_group_, ui_->RadioGroup_ext_en, 3, "RadioGroup_ext_en_");
  AddRadioItems(step_group_, ui_->RadioGroup_step, 2, "RadioGroup_step_");
  connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this,
          &ArenaView::ShowChosenOpponentReason);
}

ArenaView::~ArenaView() = default;

// Works on window(), so the view must already sit in its final window when this is called.
void ArenaView::GrowWithTheWindow() {
  // The designed size is the smallest; the commentary takes whatever the player adds.
  GrowWithWindow(window(), this);
  GrowInsideWithWindow(window(), this, ui_->Memo1);
}

void ArenaView::ListOpponents(const torvo::OpponentEntry* entries, int count) {
  QComboBox* combo = ui_->ComboBox1;
  // Clearing sets the index to -1, and the first item added then becomes the current one by
  // itself.
  combo->clear();
  for (int i = 0; i < count; ++i) {
    combo->addItem(FromSjis(torvo::OpponentChoiceText(entries[i])));
    if (!entries[i].irregular.empty())
      combo->setItemData(combo->count() - 1, FromSjis(entries[i].irregular), Qt::ToolTipRole);
    ShowChosenOpponentReason();  // the first item added is chosen before its data is set
  }
  // Callers rely on -1 to recognise an empty list.
  combo->setCurrentIndex(count > 0 ? 0 : -1);
}

// The choice itself says why the opponent chosen is irregular: its label has room for the tag only.
void ArenaView::ShowChosenOpponentReason() {
  QComboBox* combo = ui_->ComboBox1;
  // With index -1, or for an entry without a reason, the data is empty, and the former tool tip is
  // cleared.
  combo->setToolTip(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString());
}

void ArenaView::ShowFirstPairing(const torvo::GameState& state) {
  ShowVersus(torvo::PairingPanel(state, 0, 0, false));
  ui_->Label_en_pname->setText(FromField(state.opponent_party_name));
  ui_->Label_my_pname->setText(FromField(state.own_party_name));
}

void ArenaView::DrawMatchBoard(const torvo::GameState& state) {
  // Wipes the lines and crosses of the match before.
  board_.fill(Qt::white);
  QPainter p(&board_);
  p.setPen(palette().color(QPalette::Midlight));  // the 3-D light edge
  p.drawLine(0, 0, PairingBoardGeometry::kWidth - 1, 0);
  p.setPen(palette().color(QPalette::Shadow));
  p.drawLine(0, 1, PairingBoardGeometry::kWidth - 1, 1);
  QFont font(QStringLiteral(u"ＭＳ ゴシック"));
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(Qt::black);
  ui_->Label_en_name->setText(FromField(state.opponent_party_name));
  ui_->Label_my_name->setText(FromField(state.own_party_name));
  torvo::PairingBoardTexts texts = torvo::PairingTexts(state);
  // Names fill up to 16 bytes and touch the class letter beside them: the letters are drawn in
  // their own colour, each part in its own cell of the fixed-width rows.
  const QColor class_colour(0x00, 0x80, 0x80);
  // At 12 pixels a half-width character of this font is 6 wide, so 16 bytes of name take 96, and
  // one full-width class letter takes 12. The opponent's letter stands before the name, the own
  // one after it.
  constexpr int kLetter = 12, kName = 96;
  for (int r = 0; r < torvo::kPartySize; ++r) {
    int y = PairingBoardGeometry::TextY(r);
    const int ox = PairingBoardGeometry::kOpponentTextX, mx = PairingBoardGeometry::kOwnTextX;
    p.setPen(class_colour);
    p.drawText(QRect(ox, y, kLetter, 14), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               FromSjis(texts.opponent_class[r]));
    p.drawText(QRect(mx + kName, y, kLetter + 1, 14),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, FromSjis(texts.own_class[r]));
    p.setPen(Qt::black);
    p.drawText(QRect(ox + kLetter, y, kName, 14), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               FromSjis(texts.opponent_name[r]));
    p.drawText(QRect(mx, y, kName, 14), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               FromSjis(texts.own_name[r]));
  }
  // The painter must let go of board_ before ShowBoard copies it.
  p.end();
  board_words_.Start(state);
  ShowBoard();
}

// Takes the description from board_words_, so the drawing methods update the words before they
// call this.
void ArenaView::ShowBoard() {
  DescribePicture(ui_->Image2, FromSjis(board_words_.Text()));
  ui_->Image2->setPixmap(QPixmap::fromImage(board_));
  ui_->Image2->update();
}

void ArenaView::ShowMemoHeading(const QString& heading) { ui_->Label_memo->setText(heading); }

// Splitting the bytes before decoding is sound, since a newline byte never occurs inside a
// two-byte Shift-JIS character. "a\nb\n" gives the lines a and b: the last newline adds no empty
// line, while an empty line in the middle is kept.
void ArenaView::ShowMemoText(std::string_view text) {
  QStringList lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    lines << FromSjis(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  ui_->Memo1->setPlainText(lines.join('\n'));
}

void ArenaView::Clear() { ui_->Memo1->clear(); }

void ArenaView::AddLine(std::string_view line) { AppendCommentaryLine(ui_->Memo1, FromSjis(line)); }

// Only the item with id 0 gives 0. With nothing checked checkedId is -1, which counts as 1.
int ArenaView::StepChoice() { return step_group_.checkedId() != 0 ? 1 : 0; }

// The player's clicks are handled in here, so the dialog's slots can run, and change the shared
// state, in the middle of a match.
void ArenaView::ProcessEvents() { ProcessPendingEvents(); }

void ArenaView::WaitSlice() { WaitPacingSlice(); }

void ArenaView::SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) {
  ShowPointsGauge(ui_->Gauge_en_vit, en_vit);
  ShowPointsGauge(ui_->Gauge_en_mag, en_mag);
  ShowPointsGauge(ui_->Gauge_my_vit, my_vit);
  ShowPointsGauge(ui_->Gauge_my_mag, my_mag);
}

// The dialog's slot is called directly, so its controls are already switched when this returns.
void ArenaView::SetMatchRunning(bool running) { Q_EMIT matchRunningChanged(running); }

void ArenaView::ShowVersus(const torvo::VersusPanel& panel) {
  ui_->Label_en_order->setText(FromSjis(panel.en_order));
  ui_->Label_my_order->setText(FromSjis(panel.my_order));
  ui_->Label_en_class->setText(FromSjis(panel.en_class));
  ui_->Label_my_class->setText(FromSjis(panel.my_class));
  ui_->Label_en_fname->setText(FromSjis(panel.en_name));
  ui_->Label_my_fname->setText(FromSjis(panel.my_name));
  SetGauges(panel.en_vit, panel.en_mag, panel.my_vit, panel.my_mag);
  ui_->Panel2->update();
}

void ArenaView::DrawPairingLine(int opponent_row, int own_row, bool active) {
  board_words_.Pairing(opponent_row, own_row);
  QPainter p(&board_);
  // Nothing is erased: drawing the same pair again with active false covers the red line with a
  // black one.
  p.setPen(QPen(active ? Qt::red : Qt::black, 1, Qt::SolidLine));
  p.drawLine(PairingBoardGeometry::kLineFromX, PairingBoardGeometry::LineY(opponent_row),
             PairingBoardGeometry::kLineToX, PairingBoardGeometry::LineY(own_row));
  p.end();
  ShowBoard();
}

void ArenaView::DrawLoserCross(int row, int column) {
  board_words_.Beaten(row, column);
  int x0 = column * PairingBoardGeometry::kCrossColumnX;
  int y0 = PairingBoardGeometry::CrossY(row);
  QPainter p(&board_);
  // The black cross goes first, one pixel right of and below the red one, so that it shows as its
  // shadow: the red stroke from (3, 0) to (7, 12) has its black one from (4, 1) to (8, 13).
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine));
  p.drawLine(x0 + 4, y0 + 1, x0 + 8, y0 + 13);
  p.drawLine(x0 + 1, y0 + 13, x0 + 12, y0 + 1);
  p.setPen(QPen(Qt::red, 2, Qt::SolidLine));
  p.drawLine(x0 + 3, y0, x0 + 7, y0 + 12);
  p.drawLine(x0, y0 + 12, x0 + 11, y0);
  p.end();
  ShowBoard();
}

// The view keeps no reference to the game state, so it asks the dialog to hand it the new list and
// draw again.
void ArenaView::RefreshOpponents() { Q_EMIT opponentsReloaded(); }
