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

class TReportModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TReportModel(const std::vector<std::string>& lines, QObject* parent);
  // Sets the row count to the number of lines when they differ, then repaints.
  void Sync();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& cell, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  const std::vector<std::string>& Lines;
  int Rows = 0;
};

class TTroublesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TTroublesModel(QObject* parent);
  void SetPanel(TTarvik* panel);
  // Sets the row count to the number of troubles (0 without a panel) when they differ,
  // then repaints.
  void Sync();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& cell, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  TTarvik* Panel = nullptr;
  int Rows = 0;
};
