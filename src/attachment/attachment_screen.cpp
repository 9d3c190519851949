/*
 * Lets the player choose one file of the game folder and a restore condition, then passes both to
 * CreateAttachment. The edit field is the meeting point: browsing only fills it in, and nothing is
 * written until BitBtn1Click reads it back. Names are held as Qt text on screen and converted to
 * Shift-JIS wherever bytes are counted or handed on. The game state and the message box are
 * references, so both must outlive the dialog.
 */
#include "attachment/attachment_screen.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>

#include "attachment/attachment.h"
#include "ui/file_dialog_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/text_edit_qt.h"
#include "ui/text_qt.h"
#include "ui_attachment_screen.h"

namespace {

// The labels as the player knows them; the dialog matches their patterns in either letter case.
QStringList AttachFilters() {
  return {QStringLiteral(u"パーティファイル(*.PFD)"), QStringLiteral(u"テキストファイル(*.TXT)"),
          QStringLiteral(u"ＪＰＥＧ画像(*.JPG)"),     QStringLiteral(u"BMP画像(*.BMP)"),
          QStringLiteral(u"圧縮ファイル(*.LZH)"),     QStringLiteral(u"全てのファイル(*.*)")};
}

}  // namespace

TFormAddf::TFormAddf(torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormAddf>()), state_(state), box_(box) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpHowToPage, "attach");
  setFixedSize(size());
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // The button ids 0 to 2 matter: BitBtn1Click adds 1 to the checked id to get condition 1 to 3.
  for (int i = 0; i < 3; ++i)
    condition_group_.addButton(
        ui_->RadioGroup1->findChild<QAbstractButton*>(QStringLiteral("RadioGroup1_%1").arg(i)), i);
  condition_group_.button(0)->setChecked(true);

  new GameTextEdit(ui_->Edit_fname, box_, [this] { Edit_fnameExit(); });
  connect(ui_->Button1, &QPushButton::clicked, this, &TFormAddf::Button1Click);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormAddf::BitBtn1Click);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormAddf::BitBtn2Click);
}

// Defaulted here because unique_ptr needs the complete Ui::TFormAddf to delete it, and the header
// only declares that class.
TFormAddf::~TFormAddf() = default;

QFileDialog* TFormAddf::OpenDialog1() {
  if (!open_dialog_) {
    open_dialog_ =
        MakeFileDialog(this, QStringLiteral("OpenDialog1"), QString(), state_.program_dir,
                       AttachFilters().join(QStringLiteral(";;")), FileDialogUse::kOpen);
  }
  return open_dialog_;
}

void TFormAddf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring a minimized window, and
  // need no new label.
  if (!event->spontaneous()) FormShow();
}

void TFormAddf::FormShow() {
  ui_->Label_msg->setText(QStringLiteral(u"添付ファイル付きの [") +
                          FromField(state_.party_file_name) + QStringLiteral(u"] を作成します"));
}

void TFormAddf::Edit_fnameExit() {
  std::optional<std::string> text = ToSjis(ui_->Edit_fname->text());
  if (!text || text->empty()) return;
  // The limit is 14 - 2 = 12 bytes, not characters: eleven single-byte characters and one
  // double-byte character make 13, so the last character goes whole.
  std::string cut = torvo::CutToBytes(*text, torvo::kAttachNameSize - 2);
  if (cut != *text) ui_->Edit_fname->setText(FromSjis(cut));
}

void TFormAddf::Button1Click() {
  QFileDialog* dialog = OpenDialog1();
  dialog->setDirectory(QString::fromStdString(state_.program_dir));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  QFileInfo chosen(dialog->selectedFiles().first());
  // Only a file of the game folder can be attached: one elsewhere is not found there.
  QString game_folder = QDir(QString::fromStdString(state_.program_dir)).canonicalPath();
  std::optional<std::string> name = ToSjis(chosen.fileName());
  // Both sides are canonical, so a game folder reached through a symbolic link still matches.
  if (QDir(chosen.absolutePath()).canonicalPath() != game_folder || !name) {
    box_.Show(torvo::kAttachNotFoundMessage, torvo::kAttachCaption, torvo::BoxIcon::kStop);
    return;
  }
  // The name field holds 12 bytes: a longer name could only be cut into another file's name.
  if (name->size() > torvo::kAttachNameSize - 2) {
    box_.Show(torvo::kAttachUnfitNameMessage, torvo::kAttachCaption, torvo::BoxIcon::kStop);
    return;
  }
  ui_->Edit_fname->setText(chosen.fileName());
}

void TFormAddf::BitBtn1Click() {
  // Text that Shift-JIS cannot express becomes an empty name, which CreateAttachment refuses with
  // its own message.
  std::string name = ToSjis(ui_->Edit_fname->text()).value_or(std::string());
  torvo::CreateAttachment(state_, box_, name, condition_group_.checkedId() + 1);
}

void TFormAddf::BitBtn2Click() { accept(); }
