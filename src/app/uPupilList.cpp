#include "uPupilList.h"

#include "print/uClassDocument.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

/// Rows as wide as the list, not as their text: a long name is shortened in
/// the middle (its hint holds it whole) rather than cut at the list's edge.
class TListWideRows : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
  }
};

} // namespace

TPupilList::TPupilList(TClassDocument &document, QWidget *parent) : QListWidget(parent), FDocument(document)
{
  setObjectName(QStringLiteral("lbPupils"));
  setItemDelegate(new TListWideRows(this));
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setIconSize(QSize(32, 16));
  connect(this, &QListWidget::currentRowChanged, &FDocument, &TClassDocument::SetCurrentPupil);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { FDocument.SetSelection(SelectedRows()); });
  connect(&FDocument, &TClassDocument::classChanged, this, &TPupilList::Fill);
  connect(&FDocument, &TClassDocument::pupilChanged, this, [this](int row) {
    if (currentRow() != row)
      setCurrentRow(row);
  });
}

void TPupilList::Fill()
{
  const QSignalBlocker block(this);
  clear();
  for (const TPupil &pupil : FDocument.Pupils()) {
    addItem(pupil.FIO);
    // A name too long for the list is read whole in its hint.
    item(count() - 1)->setToolTip(pupil.FIO);
  }
  setCurrentRow(FDocument.CurrentPupil());
}

void TPupilList::SelectRows(const QList<int> &rows)
{
  clearSelection();
  if (rows.isEmpty()) {
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(rows.constFirst(), QItemSelectionModel::ClearAndSelect);
  for (const int row : rows)
    if (QListWidgetItem *each = item(row))
      each->setSelected(true);
}

QList<int> TPupilList::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}
