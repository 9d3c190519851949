#include "arena/arena_screen.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include "arena/match_series.h"
#include "arena/member_trade.h"
#include "arena/opponent_choice.h"
#include "arena/opponent_list.h"
#include "arena/pairing_board.h"
#include "inbox/received_files.h"
#include "certificate/news_sheet.h"
#include "files/game_path.h"
#include "files/roster_file.h"
#include "ui/commentary_view_qt.h"
#include "ui/file_drop_qt.h"
#include "ui/gauges_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_arena_screen.h"

using torvo::PairingBoardGeometry;

TFormFigt::TFormFigt(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock,
                     torvo::MusicSwitch& music, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormFigt>()),
      state_(state),
      box_(box),
      clock_(clock),
      music_(music),
      board_(PairingBoardGeometry::kWidth, PairingBoardGeometry::kHeight, QImage::Format_RGB32) {
  SetUpForm();
  SetHelpPage(this, kHelpHowToPage, "match");
  setAcceptDrops(true);
  ui_->Image1->setPixmap(QPixmap(
      QString::fromStdString(torvo::ShippedFilePath(torvo::FoldersOf(state_), "torvo-32.png"))));

  FillOpponentChoice();
  if (ui_->ComboBox1->currentIndex() < 0) ReportNoPartyFile();
  Clear();
  CheckRadioItem(speed_group_, state_.arena_speed);
  CheckRadioItem(detail_group_, state_.arena_detail);
  torvo::LoadOpponent(state_, ui_->ComboBox1->currentIndex());
  ShowFirstPairing();
  DrawMatchBoard();
  gesture_step_ = 0;
}

// What both the arena and the replay view are made of: the form, its radio groups and handlers.
void TFormFigt::SetUpForm() {
  ui_->setupUi(this);
  // The designed size is the smallest; the commentary takes whatever the player adds.
  GrowWithWindow(this, ui_->Memo1);
  ui_->Panel_replay->setVisible(replay_ != nullptr);
  ui_->RadioGroup_step->setVisible(replay_ == nullptr);
  AddRadioItems(speed_group_, ui_->RadioGroup_speed_control, 4, "RadioGroup_speed_control_");
  AddRadioItems(detail_group_, ui_->RadioGroup_ext_en, 3, "RadioGroup_ext_en_");
  AddRadioItems(step_group_, ui_->RadioGroup_step, 2, "RadioGroup_step_");

  connect(ui_->ComboBox1, &QComboBox::activated, this, &TFormFigt::ComboBox1Change);
  connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, &TFormFigt::ShowOpponentReason);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormFigt::BitBtn2Click);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormFigt::BitBtn1Click);
  connect(ui_->Button1, &QPushButton::clicked, this, &TFormFigt::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TFormFigt::Button2Click);
  connect(ui_->Button_ff, &QPushButton::clicked, this, &TFormFigt::Button_ffClick);
  connect(&speed_group_, &QButtonGroup::idClicked, this, &TFormFigt::RadioGroup_speed_controlClick);
  connect(&detail_group_, &QButtonGroup::idClicked, this, &TFormFigt::RadioGroup_ext_enClick);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui_->Label_memo, ui_->Label1, ui_->Image1, ui_->Label8,
                                       ui_->Label9, ui_->Label3, ui_->Label19})
    w->installEventFilter(this);
  connect(ui_->Button_pause, &QPushButton::clicked, this, &TFormFigt::Button_pauseClick);
  connect(ui_->Button_step, &QPushButton::clicked, this, &TFormFigt::Button_stepClick);
  connect(ui_->ComboBox_jump, &QComboBox::activated, this, &TFormFigt::ComboBox_jumpSelect);
}

TFormFigt::~TFormFigt() = default;

void TFormFigt::ReportNoPartyFile() {
  box_.Show(ScreenSjis(QStringLiteral(u"パーティファイル[*.PFD]が見つかりません")),
            ScreenSjis(QStringLiteral(u"パーティファイルの検索")), torvo::BoxIcon::kStop);
  torvo::ResetOpponentSlots(state_);
}

void TFormFigt::FillOpponentChoice() {
  torvo::SearchOpponents(state_);
  state_.party_theme_found = 0;
  RebuildChoice();
}

void TFormFigt::RebuildChoice() {
  ui_->ComboBox1->clear();
  for (int i = 0; i < state_.opponents.count; ++i) AddOpponentItem(state_.opponents.entries[i]);
  ui_->ComboBox1->setCurrentIndex(state_.opponents.count > 0 ? 0 : -1);
}

void TFormFigt::AddOpponentItem(const torvo::OpponentEntry& entry) {
  QComboBox* combo = ui_->ComboBox1;
  combo->addItem(FromSjis(torvo::OpponentChoiceText(entry)));
  if (!entry.irregular.empty())
    combo->setItemData(combo->count() - 1, FromSjis(entry.irregular), Qt::ToolTipRole);
  ShowOpponentReason();  // the first item added is chosen before its data is set
}

// The choice itself says why the opponent chosen is irregular: its label has room for the tag only.
void TFormFigt::ShowOpponentReason() {
  QComboBox* combo = ui_->ComboBox1;
  combo->setToolTip(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString());
}

void TFormFigt::ShowFirstPairing() {
  ShowVersus(torvo::PairingPanel(state_, 0, 0, false));
  ui_->Label_en_pname->setText(FromField(state_.opponent_party_name));
  ui_->Label_my_pname->setText(FromField(state_.own_party_name));
}

void TFormFigt::DrawMatchBoard() {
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
  ui_->Label_en_name->setText(FromField(state_.opponent_party_name));
  ui_->Label_my_name->setText(FromField(state_.own_party_name));
  torvo::PairingBoardTexts texts = torvo::PairingTexts(state_);
  // Names fill up to 16 bytes and touch the class letter beside them: the letters are drawn in
  // their own colour, each part in its own cell of the fixed-width rows.
  const QColor class_colour(0x00, 0x80, 0x80);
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
  p.end();
  ShowBoard();
}

void TFormFigt::ShowBoard() {
  ui_->Image2->setPixmap(QPixmap::fromImage(board_));
  ui_->Image2->update();
}

void TFormFigt::DrawPairingLine(int opponent_row, int own_row, bool active) {
  if (replay_) {
    if (Dropping()) return;
    if (active) CountReplayBout();
  }
  QPainter p(&board_);
  p.setPen(QPen(active ? Qt::red : Qt::black, 1, Qt::SolidLine));
  p.drawLine(PairingBoardGeometry::kLineFromX, PairingBoardGeometry::LineY(opponent_row),
             PairingBoardGeometry::kLineToX, PairingBoardGeometry::LineY(own_row));
  p.end();
  ShowBoard();
}

void TFormFigt::DrawLoserCross(int row, int column) {
  if (Dropping()) return;
  int x0 = column * PairingBoardGeometry::kCrossColumnX;
  int y0 = PairingBoardGeometry::CrossY(row);
  QPainter p(&board_);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine));
  p.drawLine(x0 + 4, y0 + 1, x0 + 8, y0 + 13);
  p.drawLine(x0 + 1, y0 + 13, x0 + 12, y0 + 1);
  p.setPen(QPen(Qt::red, 2, Qt::SolidLine));
  p.drawLine(x0 + 3, y0, x0 + 7, y0 + 12);
  p.drawLine(x0, y0 + 12, x0 + 11, y0);
  p.end();
  ShowBoard();
}

void TFormFigt::ShowVersus(const torvo::VersusPanel& panel) {
  if (Dropping()) return;
  ui_->Label_en_order->setText(FromSjis(panel.en_order));
  ui_->Label_my_order->setText(FromSjis(panel.my_order));
  ui_->Label_en_class->setText(FromSjis(panel.en_class));
  ui_->Label_my_class->setText(FromSjis(panel.my_class));
  ui_->Label_en_fname->setText(FromSjis(panel.en_name));
  ui_->Label_my_fname->setText(FromSjis(panel.my_name));
  SetGauges(panel.en_vit, panel.en_mag, panel.my_vit, panel.my_mag);
  ui_->Panel2->update();
}

void TFormFigt::AddLine(std::string_view line) {
  if (replay_) {
    if (Dropping()) return;
    HoldWhilePaused();
  }
  AppendCommentaryLine(ui_->Memo1, FromSjis(line));
  if (replay_) ReplayLineShown(line);
}

// A replay runs on by itself: it has no "試合前に" choice.
int TFormFigt::StepChoice() { return replay_ || step_group_.checkedId() != 0 ? 1 : 0; }

void TFormFigt::SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) {
  if (Dropping()) return;
  SetGaugePercent(ui_->Gauge_en_vit, en_vit);
  SetGaugePercent(ui_->Gauge_en_mag, en_mag);
  SetGaugePercent(ui_->Gauge_my_vit, my_vit);
  SetGaugePercent(ui_->Gauge_my_mag, my_mag);
}

void TFormFigt::ProcessEvents() {
  if (Dropping()) return;
  ProcessPendingEvents();
}

void TFormFigt::WaitSlice() {
  if (replay_ && !ReplayWaits()) return;
  WaitPacingSlice();
}

void TFormFigt::SetMatchRunning(bool running) {
  if (replay_) {
    if (Dropping()) return;
    running_ = running;
    ShowReplayButtons();
    return;
  }
  running_ = running;
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->BitBtn2, ui_->BitBtn1, ui_->Button1,
                                                    ui_->Button2, ui_->ComboBox1})
    w->setEnabled(!running);
  ui_->Button_ff->setEnabled(running);
  ui_->Label_ff->setEnabled(running);
  repaint();
  if (running) return;
  // After the match's own last steps, once its handler has returned.
  if (reload_waiting_) QTimer::singleShot(0, this, &TFormFigt::OpponentFilesChanged);
  reload_waiting_ = false;
  Q_EMIT matchEnded();
}

void TFormFigt::Clear() {
  if (Dropping()) return;
  ui_->Memo1->clear();
}

void TFormFigt::RefreshOpponents() {
  RebuildChoice();
  ShowFirstPairing();
  DrawMatchBoard();
}

void TFormFigt::ReloadOpponentChoice() {
  const int chosen = ui_->ComboBox1->currentIndex();
  const std::string chosen_file = chosen >= 0 && chosen < state_.opponents.count
                                      ? state_.opponents.entries[chosen].file_name
                                      : std::string();
  FillOpponentChoice();
  const int index = torvo::KeptOpponent(state_.opponents, chosen_file);
  ui_->ComboBox1->setCurrentIndex(index);
  if (index < 0)
    torvo::ResetOpponentSlots(state_);
  else
    torvo::LoadOpponent(state_, index);
  ShowFirstPairing();
  DrawMatchBoard();
}

void TFormFigt::OpponentFilesChanged() {
  if (replay_ || !isVisible()) return;  // each showing lists afresh
  if (running_) {
    reload_waiting_ = true;
    return;
  }
  ReloadOpponentChoice();
}

void TFormFigt::dragEnterEvent(QDragEnterEvent* event) {
  if (!replay_ && !running_ && CarriesReceivableFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFormFigt::dropEvent(QDropEvent* event) {
  if (replay_ || running_) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The questions and messages come after the drop has ended, not inside the drag's own loop.
  QTimer::singleShot(0, this, [this, paths = DroppedFilePaths(event->mimeData())] {
    if (torvo::ReceiveFiles(state_, box_, paths) > 0 && !running_) ReloadOpponentChoice();
  });
}

void TFormFigt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && !replay_) FormShow();
}

void TFormFigt::FormShow() {
  FillOpponentChoice();
  if (ui_->ComboBox1->currentIndex() < 0) {
    ReportNoPartyFile();
    return;
  }
  torvo::LoadOpponent(state_, ui_->ComboBox1->currentIndex());
  ShowFirstPairing();
  DrawMatchBoard();
  ProcessEvents();
  torvo::MusicForScreenShown(state_.bgm_index, music_, torvo::kArenaPiece);
}

void TFormFigt::closeEvent(QCloseEvent* event) {
  // A replay in progress stops, and the window closes once it has.
  if (replay_ && running_) {
    event->ignore();
    CloseAfterReplay();
    return;
  }
  // A match in progress keeps the window: its opponent must not change under it.
  if (running_) {
    event->ignore();
    return;
  }
  // QDialog::closeEvent closes through reject(), which switches the music back once.
  QDialog::closeEvent(event);
}

void TFormFigt::reject() {
  if (replay_) {
    if (running_)
      CloseAfterReplay();
    else
      QDialog::reject();  // the music stays as it is
    return;
  }
  if (running_) return;
  torvo::MusicForScreenClosed(state_.bgm_index, music_);
  QDialog::reject();
}

void TFormFigt::ComboBox1Change() {
  torvo::LoadOpponent(state_, ui_->ComboBox1->currentIndex());
  DrawMatchBoard();
  ShowFirstPairing();
}

void TFormFigt::BitBtn2Click() {
  if (replay_) {
    ReplayButtonClick();
    return;
  }
  ui_->Label_memo->setText(QStringLiteral(u"試合の実況中継"));
  DrawMatchBoard();
  torvo::MatchPorts ports;
  ports.commentary = this;
  ports.pacing = this;
  ports.board = this;
  ports.music = &music_;
  ports.box = &box_;
  torvo::RunMatch(state_, ports, clock_);
}

void TFormFigt::BitBtn1Click() { reject(); }

void TFormFigt::ShowTextFile(const char* file_name, const QString& heading) {
  ui_->Label_memo->setText(heading);
  std::optional<std::string> text = torvo::ReadGameTextFile(torvo::FoldersOf(state_), file_name);
  if (!text) {
    box_.Show(
        ScreenSjis(QStringLiteral(u"ファイル %1 を開けません").arg(QString::fromLatin1(file_name))),
        "", torvo::BoxIcon::kStop);
    return;
  }
  ShowMemoText(*text);
}

// Puts a text file's lines (CR LF or LF) into the memo in place of what it held.
void TFormFigt::ShowMemoText(std::string_view text) {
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

void TFormFigt::Button1Click() {
  if (replay_) {
    ShowReplayText(false);
    return;
  }
  ShowTextFile(torvo::kMatchLogFileName, QStringLiteral(u"試合の実況中継"));
}

void TFormFigt::Button2Click() {
  if (replay_) {
    ShowReplayText(true);
    return;
  }
  ShowTextFile(torvo::kNewsFileName, QStringLiteral(u"ＰＴ－ニュース"));
}

void TFormFigt::Button_ffClick() { state_.fast_forward = 1; }

void TFormFigt::RadioGroup_speed_controlClick() {
  if (replay_) {
    // A replay keeps no settings and takes a new speed at once.
    state_.arena_speed = speed_group_.checkedId();
    if (running_) state_.bout_speed = state_.arena_speed;
    return;
  }
  state_.arena_speed = speed_group_.checkedId();
  torvo::SaveRoster(state_, box_);
}

void TFormFigt::RadioGroup_ext_enClick() {
  if (replay_) {
    ChooseReplayDetail(detail_group_.checkedId());
    return;
  }
  state_.arena_detail = detail_group_.checkedId();
  torvo::SaveRoster(state_, box_);
}

bool TFormFigt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && !replay_) GestureDoubleClick(watched);
  return QDialog::eventFilter(watched, event);
}

void TFormFigt::GestureDoubleClick(QObject* control) {
  // Label_memo, Label1, Image1, Label8, Label9 in this order open the member trade.
  if (control == ui_->Label_memo) {
    gesture_step_ = 1;
  } else if (control == ui_->Label1) {
    gesture_step_ = gesture_step_ == 1 ? 2 : 0;
  } else if (control == ui_->Image1) {
    gesture_step_ = gesture_step_ == 2 ? 3 : 0;
  } else if (control == ui_->Label8) {
    gesture_step_ = gesture_step_ == 3 ? 4 : 0;
  } else if (control == ui_->Label9) {
    bool complete = gesture_step_ == 4;
    gesture_step_ = 0;
    if (complete) torvo::OfferTrade(state_, box_);
  } else {
    gesture_step_ = 0;
  }
}
