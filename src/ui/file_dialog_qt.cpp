#include "ui/file_dialog_qt.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace {

// Keeps the detail columns of a dialog whole. The size, type and date columns are fitted to what
// they show; the name column gets the width left over, or the width of the longest name when that
// is more. A folder listed, or the dialog shown, also widens the dialog for a long name as far as
// its screen allows; a change of the view's width only spreads the columns again, so that a
// dialog the player made narrower stays so.
class WholeColumns : public QObject {
 public:
  WholeColumns(QFileDialog* dialog, QTreeView* tree) : QObject(tree), dialog_(dialog), tree_(tree) {
    tree->header()->setStretchLastSection(false);
    tree->viewport()->installEventFilter(this);
    dialog->installEventFilter(this);
  }

  void Fit(bool may_grow) {
    QHeaderView* header = tree_->header();
    if (header->count() == 0) return;
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      tree_->resizeColumnToContents(column);
      others += header->sectionSize(column);
    }
    const int name = std::max(static_cast<const QAbstractItemView*>(tree_)->sizeHintForColumn(0),
                              header->sectionSizeHint(0));
    const int room = tree_->viewport()->width() - others;
    if (may_grow && name > room && dialog_->isVisible()) Grow(name - room);
    header->resizeSection(0, std::max(name, room));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) Fit(true);
    if (watched == tree_->viewport() && event->type() == QEvent::Resize) Fit(false);
    return false;
  }

 private:
  void Grow(int by) {
    const QScreen* screen = dialog_->screen();
    if (!screen) return;
    const int frame = dialog_->frameGeometry().width() - dialog_->width();
    const int width = std::min(dialog_->width() + by, screen->availableGeometry().width() - frame);
    if (width > dialog_->width()) dialog_->resize(width, dialog_->height());
  }

  QFileDialog* dialog_;
  QTreeView* tree_;
};

void ShowWholeColumns(QFileDialog* dialog) {
  dialog->setViewMode(QFileDialog::Detail);
  dialog->resize(dialog->size().expandedTo(QSize(780, 460)));
  auto* tree = dialog->findChild<QTreeView*>("treeView");
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!tree || !model) return;
  auto* columns = new WholeColumns(dialog, tree);
  auto fit = [columns] { columns->Fit(true); };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, columns, fit);
  QObject::connect(dialog, &QFileDialog::directoryEntered, columns, fit);
}

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const QString& object_name, const QString& caption,
                            const std::string& folder, const QString& filters, FileDialogUse use,
                            const QString& default_suffix) {
  auto* dialog = new QFileDialog(parent, caption, QString::fromStdString(folder), filters);
  dialog->setObjectName(object_name);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  if (use == FileDialogUse::kOpen) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(default_suffix);
  }
  ShowWholeColumns(dialog);
  return dialog;
}
