#pragma once
// The rows of the journal's list, newest first, over the window's row list: the view
// knows only the row count of the last SyncRowCount, and cells are made when shown.
#include <QAbstractTableModel>

#include "model/eventitems.h"

class TJournalModel : public QAbstractTableModel {
public:
  enum TColumn { jcDate = 0, jcTime, jcModule, jcType, jcEvent, jcCount };

  TJournalModel(const TEventItemList& rows, QObject* parent);

  // A changed count resets the rows; the same count repaints them.
  void SyncRowCount();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  const TEventItemList& Items;
  int Rows = 0;
};
