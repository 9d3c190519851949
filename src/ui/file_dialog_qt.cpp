/*
 * Adjusts a QFileDialog through the tree view and file model found among its child widgets.
 */
#include "ui/file_dialog_qt.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

void ShowWholeColumns(QFileDialog* dialog) {
  dialog->setViewMode(QFileDialog::Detail);
  dialog->resize(dialog->size().expandedTo(QSize(780, 460)));
  auto* tree = dialog->findChild<QTreeView*>("treeView");
  auto* model = dialog->findChild<QFileSystemModel*>();
  // A dialog without these children keeps just the detail view and the larger size.
  if (!tree || !model) return;
  auto fit = [tree] {
    // Column 0, the name, keeps its width.
    for (int column = 1; column < tree->header()->count(); ++column)
      tree->resizeColumnToContents(column);
  };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, fit);
  QObject::connect(dialog, &QFileDialog::directoryEntered, tree, fit);
}
