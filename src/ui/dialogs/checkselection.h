#pragma once
// The common shape of the wire and module address dialogs: a check list above a row
// of buttons that apply, tick the highlighted items, tick all or untick all, and close
// without applying.
#include <QDialog>

#include "ui/widgets/checklistbox.h"

class QPushButton;
class QVBoxLayout;

class TCheckSelectionForm : public QDialog {
  Q_OBJECT
public:
  TCheckSelectionForm(int columns, int itemHeight, QAbstractItemView::SelectionMode mode, QWidget* parent);

  TCheckListBox* clbItems;
  QPushButton* btnApply;
  QPushButton* btnSelect;
  QPushButton* btnSelectAll;
  QPushButton* btnClearAll;
  QPushButton* btnClose;

public slots:
  void btnSelectClick();
  void btnSelectAllClick();
  void btnClearAllClick();

protected:
  void showEvent(QShowEvent* event) override;
  // What "Выбрать все" leaves highlighted once every item is ticked: nothing here.
  virtual void AfterSelectAll();
  // Between the list and the buttons, for what a dialog shows besides the list.
  QVBoxLayout* Body;

private:
  QPushButton* AddButton(const QString& text, const QString& hint);
};
