/*
 * Shows the differences between two configurations as a two-level tree, with a row for each kind
 * of element and the differing fields below it, left and right values side by side.
 * ShowDifferences replaces the whole contents from ready-made diffs and stores each line's plain
 * text in its item. LineTexts later collects those texts from the tree, so it returns what was
 * shown last and nothing before the first call.
 */
#include "ui/dialogs/compareform.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Role under which column 0 of a difference row keeps its full text, apart from the displayed
// cells; ShowDifferences writes it and LineTexts reads it.
constexpr int LineRole = Qt::UserRole + 1;
constexpr int LeftColumn = 2, RightColumn = 3;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TCompareForm::TCompareForm(QWidget* parent) : QDialog(parent) {
  setObjectName("FormCompare");
  setWindowTitle("Сравнение конфигураций");
  resize(760, 480);
  auto* layout = new QVBoxLayout(this);
  lblSummary = new QLabel(this);
  lblSummary->setObjectName("lblSummary");
  lblSummary->setAccessibleName("Итог сравнения");
  layout->addWidget(lblSummary);
  tvDifferences = new QTreeWidget(this);
  tvDifferences->setObjectName("tvDifferences");
  tvDifferences->setAccessibleName("Отличия");
  tvDifferences->setColumnCount(4);
  tvDifferences->setAlternatingRowColors(true);
  // The element and field columns take what their texts need; the two sides share the
  // rest, so that both are always in sight: a value longer than its column is cut and
  // shown whole in its hint.
  QHeaderView* header = tvDifferences->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int side : {LeftColumn, RightColumn}) header->setSectionResizeMode(side, QHeaderView::Stretch);
  layout->addWidget(tvDifferences, 1);
  btnClose = new QPushButton("Закрыть", this);
  btnClose->setObjectName("btnClose");
  btnClose->setAccessibleName(btnClose->text());
  btnClose->setDefault(true);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// May be called repeatedly, since the old rows and column titles are replaced. The total adds up
// the Elements of each kind, not the rows: kinds with 3 and 2 elements give 5, however many field
// lines they hold.
void TCompareForm::ShowDifferences(const QString& leftTitle, const QString& rightTitle,
                                   const std::vector<TKindDiff>& diffs) {
  tvDifferences->clear();
  tvDifferences->setHeaderLabels({"Элемент", "Поле", leftTitle, rightTitle});
  int elements = 0;
  for (const TKindDiff& diff : diffs) {
    elements += diff.Elements;
    auto* kind = new QTreeWidgetItem(tvDifferences, {Text(diff.Kind) + ": " + QString::number(diff.Elements)});
    // Spanning works only for an item already in a tree, which the constructor above has seen to;
    // it keeps the kind's caption from being cut to the first column.
    kind->setFirstColumnSpanned(true);
    for (const TDiffLine& line : diff.Lines) {
      auto* item = new QTreeWidgetItem(kind, {Text(line.Element), Text(line.Field), Text(line.Left), Text(line.Right)});
      item->setData(0, LineRole, Text(line.Text()));
      for (int side : {LeftColumn, RightColumn}) item->setToolTip(side, item->text(side));
    }
  }
  tvDifferences->expandAll();
  // An empty list of kinds, not a total of 0, is what counts as equal.
  lblSummary->setText(diffs.empty() ? "Отличий нет: " + leftTitle + " и " + rightTitle + " совпадают."
                                    : "Отличаются элементов: " + QString::number(elements) + " (" + leftTitle +
                                          " → " + rightTitle + ")");
}

// The texts come in tree order, kind by kind; the kind rows themselves are left out.
QStringList TCompareForm::LineTexts() const {
  QStringList lines;
  for (int k = 0; k < tvDifferences->topLevelItemCount(); ++k) {
    const QTreeWidgetItem* kind = tvDifferences->topLevelItem(k);
    for (int i = 0; i < kind->childCount(); ++i) lines << kind->child(i)->data(0, LineRole).toString();
  }
  return lines;
}
