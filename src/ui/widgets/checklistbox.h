#pragma once
// A list of check boxes laid out in a fixed number of columns: items run top to
// bottom, then on into the next column, and every column takes an equal share of
// the width. Used by the selection dialogs for wires and module addresses.
#include <QListWidget>

class TCheckListBox : public QListWidget {
public:
  TCheckListBox(int columns, int itemHeight, QWidget* parent = nullptr);

  void AddItem(const QString& text, bool checked);
  bool Checked(int row) const;
  void SetChecked(int row, bool on);
  void SetAllChecked(bool on);
  // Disabled items show their ticks but cannot be ticked or highlighted.
  void SetItemsEnabled(bool on);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void UpdateGrid();

  const int Columns;
  const int ItemHeight;
};
