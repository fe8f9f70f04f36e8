#pragma once
// The rows of the CAN traffic log view over a bounded frame list. The view knows only
// the rows of the last Sync: frames that arrive meanwhile are told to it in one batch of
// inserted rows, and frames the list has dropped in one batch of removed rows, so that
// the selection and the scroll position survive while frames flow. Cells are made when
// they are shown.
#include <QAbstractTableModel>

#include "model/canlogitems.h"

class TCanLogModel : public QAbstractTableModel {
public:
  TCanLogModel(const TCanLogItemList& items, QObject* parent);

  // Brings the rows up to the list: dropped rows removed, new rows appended.
  void Sync();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  const TCanLogItemList& Items;
  uint64_t FirstShown = 0;  // sequence number of row 0
  int Rows = 0;
};
