#pragma once
// The differences between two configurations: per element kind the number of its
// elements that differ, and under it each differing field with both values, in the
// texts the grids and frames use. Shown modally; it changes neither side.
#include <QDialog>
#include <vector>

#include "files/configdiff.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TCompareForm : public QDialog {
  Q_OBJECT
public:
  explicit TCompareForm(QWidget* parent = nullptr);

  // leftTitle and rightTitle name the two sides ("Конфигурация", "Прибор").
  void ShowDifferences(const QString& leftTitle, const QString& rightTitle, const std::vector<TKindDiff>& diffs);
  // Every line as the command line prints it ("Шлейф 4: Тип шлейфа: Охранный → Тревожный").
  QStringList LineTexts() const;

  QLabel* lblSummary;
  QTreeWidget* tvDifferences;
  QPushButton* btnClose;
};
