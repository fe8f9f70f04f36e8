#pragma once
// The lists of the diagnostics window, rows supplied on demand: the report lines of
// the system or of a module (caption and lamp), and the panel's troubles. Their row
// counts follow the data only when the window's timer brings them up to date.
#include <QAbstractTableModel>
#include <QPixmap>
#include <string>
#include <vector>

class TTarvik;

// The five lamp pictures: 0 grey (off), 1 green, 2 blue, 3 yellow, 4 red.
QPixmap LampPixmap(int picture);

// A list whose row count is brought up to date by Sync only, not with every change.
class TTimedListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TTimedListModel(int columns, QObject* parent) : QAbstractTableModel(parent), Columns(columns) {}
  // Sets the row count to that of the data when they differ, then repaints.
  void Sync();

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Rows; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

protected:
  virtual int DataRows() const = 0;
  void Forget();

private:
  int Columns;
  int Rows = 0;
};

class TReportModel : public TTimedListModel {
  Q_OBJECT
public:
  TReportModel(const std::vector<std::string>& lines, QObject* parent);
  QVariant data(const QModelIndex& cell, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  int DataRows() const override { return int(Lines.size()); }
  const std::vector<std::string>& Lines;
};

// The troubles of the panel's trouble list (none without a panel).
class TTroublesModel : public TTimedListModel {
  Q_OBJECT
public:
  explicit TTroublesModel(QObject* parent);
  void SetPanel(TTarvik* panel);
  QVariant data(const QModelIndex& cell, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  int DataRows() const override;
  TTarvik* Panel = nullptr;
};
