#pragma once
// A state grid of the diagnostics window: 16 elements a row, each cell the state code
// of one element, filled by its code's colour, with a hint naming the element and the
// code's meaning. Rows are headed by the number before their first element (the row
// of the latest change marked " >" in the wire and guard zone grids), columns "+1"
// to "+16". A change repaints only its own cell (and the row headers it marks).
#include <QAbstractTableModel>
#include <QFont>
#include <QTableView>
#include <vector>

enum TStateGridKind {
  sgkWires,       // wires and guard zones: "Шлейф №"
  sgkOutputs,     // relays: "Реле №"
  sgkSounders,    // remote sounders: "Выносное СЗО №"
  sgkZones,       // fire notification zones: "Зона оповещения №"
};

class TStateGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TStateGridModel(TStateGridKind kind, bool marksRows, QObject* parent);

  // Empties every cell; n elements in rows of 16 (n <= 16: one row of n).
  void Prepare(int count);
  // The element's code; elements outside the grid are dropped.
  void SetState(int index, const QString& code);
  QString State(int index) const;
  // "title number", two line breaks and the meaning of the code.
  QString Hint(int index) const;
  int ElementCount() const { return Count; }
  // The font the codes are drawn in (the view's own when never set).
  void SetCellFont(const QFont& font);
  int IndexAt(const QModelIndex& cell) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& cell, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  TStateGridKind Kind;
  bool MarksRows;
  int Count = 0;
  int Columns = 0;
  int MarkedRow = -1;
  std::vector<QString> Cells;
  QVariant CellFont;
};

class TStateGrid : public QTableView {
  Q_OBJECT
public:
  static constexpr int CellWidth = 45;
  static constexpr int CellHeight = 20;
  // Codes are drawn no smaller than this; a wider code widens the columns instead.
  static constexpr int MinCodePixels = 9;

  TStateGrid(const char* name, TStateGridKind kind, bool marksRows, QWidget* parent);
  void PrepareStateGrid(int count) { Cells->Prepare(count); }
  void SetStateCell(int index, const QString& code) { Cells->SetState(index, code); }
  TStateGridModel& Model() { return *Cells; }

protected:
  // The hint of the cell under the pointer is shown as soon as the pointer reaches
  // it, not after the usual tool tip delay.
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // Every code of the grid's kind is shown whole: in the view's font when it fits the
  // cell, else in a smaller one, else in wider columns.
  void FitCodes();

  TStateGridModel* Cells;
  TStateGridKind Kind;
  int HintedIndex = -1;
};

// The fill of a state code in a grid of the kind; invalid for the window colour.
QColor StateFill(TStateGridKind kind, const QString& code);
