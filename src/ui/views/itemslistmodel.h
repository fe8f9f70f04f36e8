#pragma once
// The rows of the element list, produced on demand: only the count is stored, and each
// cell asks the label and description callbacks for its element when it is shown.
// Columns: "№" (index + 1), "Тип" (the label, on its colour) and "Информация"
// (the description on one line).
#include <QAbstractTableModel>

#include "ui/views/itemcells.h"

class TItemsListModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  enum TColumn { lcNumber = 0, lcType = 1, lcInfo = 2 };

  void SetTexts(TItemText label, TItemText description);
  // A new count resets the rows; the same count only repaints them.
  void SetCount(int count);
  int Count() const { return Rows; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  std::string Text(const TItemText& source, int row) const;

  TItemText Label, Description;
  int Rows = 0;
};
