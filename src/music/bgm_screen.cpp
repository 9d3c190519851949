/*
 * Shows the music chooser and passes its clicks to a music control that it borrows by reference.
 * The constructor runs the control's start-up and copies the outcome into the widgets once; after
 * that the slots only call the control, which does the switching and saving. A separate function
 * tells the reason for silence in a box.
 */
#include "music/bgm_screen.h"

#include <QEvent>
#include <QMessageBox>
#include <QPixmap>

#include "files/game_folders.h"
#include "ui/accessible_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/qt_box.h"
#include "ui/text_qt.h"
#include "ui_bgm_screen.h"

TFormBGM::TFormBGM(torvo::GameState& state, torvo::BackgroundMusic& music, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormBGM>()), music_(music) {
  ui_->setupUi(this);
  MarkDecorative({ui_->Image1, ui_->Label2, ui_->Label3,
                  ui_->Label4});  // the logo and its shadow, pictures that decorate
  SetHelpPage(this, kHelpHowToPage, "bgm");
  setFixedSize(size());
  ui_->Image1->setPixmap(QPixmap(
      QString::fromStdString(torvo::ShippedFilePath(torvo::FoldersOf(state), "torvo-32.png"))));
  // An item view receives its mouse events on its viewport, so a filter on the list itself would
  // miss the double-clicks.
  ui_->ListBox1->viewport()->installEventFilter(this);
  connect(ui_->BitBtn_BGM_sel, &QPushButton::clicked, this, &TFormBGM::BitBtn_BGM_selClick);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormBGM::BitBtn2Click);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormBGM::BitBtn1Click);

  // Must come before the lines below: the titles, selection, button state and silence reason they
  // read are set by this call.
  music_.StartUp();
  ui_->ListBox1->clear();
  for (const std::string& title : music_.titles()) ui_->ListBox1->addItem(FromSjis(title));
  // A selection of -1 leaves the list with no current row.
  ui_->ListBox1->setCurrentRow(music_.selected());
  ui_->BitBtn_BGM_sel->setEnabled(music_.can_choose());
  ui_->Label_status->setText(FromSjis(music_.silence_reason()));
}

TFormBGM::~TFormBGM() = default;

void TFormBGM::BitBtn_BGM_selClick() {
  QListWidgetItem* item = ui_->ListBox1->currentItem();
  // An item can stay current after it is deselected, so both are checked; otherwise -1 tells
  // Choose that no title is picked.
  music_.Choose(item && item->isSelected() ? ui_->ListBox1->row(item) : -1);
}

void TFormBGM::ListBox1DblClick() { BitBtn_BGM_selClick(); }

void TFormBGM::BitBtn2Click() { music_.NoMusic(); }

void TFormBGM::BitBtn1Click() { close(); }

// A double-click anywhere in the list counts, even below the last title or in an empty list.
bool TFormBGM::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    ListBox1DblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TellWhyThereIsNoMusic(const std::string& game_dir, const torvo::BackgroundMusic& music,
                           QWidget* parent) {
  // This call also remembers the reason as told, so it must run only when the box is really about
  // to appear. An empty reason gives false.
  if (!torvo::TellSilenceInThisFolder(game_dir, music.silence_reason())) return;
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral(u"ＢＧＭの演奏"),
                              FromSjis(music.silence_reason()), QMessageBox::Ok, parent);
  box->setObjectName("NoMusicNotice");
  // show() returns at once, so the box lives on the heap and deletes itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}
