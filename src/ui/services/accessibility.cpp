#include "ui/services/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {

const char* const HookedProperty = "TarvikAccessibleHook";

QString Caption(const QString& text) {
  QString caption = text;
  caption.remove('&');
  caption = caption.trimmed();
  if (caption.endsWith(':')) caption.chop(1);
  return caption.trimmed();
}

// The layout that holds widget directly, searched from its parent's layout down.
QLayout* HoldingLayout(QLayout* layout, const QWidget* widget) {
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return layout;
    if (QLayout* inner = HoldingLayout(item->layout(), widget)) return inner;
  }
  return nullptr;
}

// The widget before this one in its layout row: the cell to its left in a grid, the
// label of a form row, the item before it in a box.
QWidget* BeforeInRow(const QWidget& widget) {
  QWidget* parent = widget.parentWidget();
  QLayout* layout = parent ? HoldingLayout(parent->layout(), &widget) : nullptr;
  if (!layout) return nullptr;
  const int index = layout->indexOf(&widget);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
    return left ? left->widget() : nullptr;
  }
  if (auto* form = qobject_cast<QFormLayout*>(layout)) return form->labelForField(const_cast<QWidget*>(&widget));
  if (qobject_cast<QBoxLayout*>(layout) && index > 0) return layout->itemAt(index - 1)->widget();
  return nullptr;
}

QString LabelText(const QWidget& field) {
  for (QLabel* label : field.window()->findChildren<QLabel*>())
    if (label->buddy() == &field && !label->text().isEmpty()) return Caption(label->text());
  if (auto* before = qobject_cast<QLabel*>(BeforeInRow(field)); before && !before->text().isEmpty())
    return Caption(before->text());
  return {};
}

bool IsField(const QWidget& widget) {
  return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
         qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget) ||
         qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

QString ButtonName(const QAbstractButton& button) {
  if (const QString text = Caption(button.text()); !text.isEmpty()) return text;
  if (auto* tool = qobject_cast<const QToolButton*>(&button); tool && tool->defaultAction())
    if (const QString caption = Caption(tool->defaultAction()->text()); !caption.isEmpty()) return caption;
  return button.toolTip();
}

// A label's own text names it, except a value shown after a caption in its row.
QString LabelName(const QLabel& label) {
  if (auto* caption = qobject_cast<QLabel*>(BeforeInRow(label)); caption && caption->text().endsWith(':'))
    return Caption(caption->text());
  return label.text().isEmpty() ? label.toolTip() : QString();
}

QString NameFor(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return ButtonName(*button);
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return LabelName(*label);
  if (IsField(widget)) {
    const QString label = LabelText(widget);
    return label.isEmpty() ? widget.toolTip() : label;
  }
  return {};
}

// Choosing through the accessibility interface selects an item without making it the
// current one, which a click does; the views are made to follow such a selection once.
bool Hook(QObject& object) {
  if (object.property(HookedProperty).toBool()) return false;
  object.setProperty(HookedProperty, true);
  return true;
}

// A view whose selection gains one item that is not its current one was chosen from
// through the accessibility interface: that item becomes the current one, and a list
// reports the click. The grid, whose selection is a rectangle, tells such a choice
// apart itself.
void FollowChoice(QAbstractItemView& view, const QItemSelection& selected) {
  QModelIndexList gained;
  for (const QModelIndex& index : selected.indexes())
    if (index.column() == 0) gained << index;
  if (gained.size() != 1 || gained.first().row() == view.currentIndex().row()) return;
  view.selectionModel()->setCurrentIndex(gained.first(), QItemSelectionModel::NoUpdate);
  if (auto* list = qobject_cast<QListWidget*>(&view)) emit list->itemClicked(list->item(gained.first().row()));
}

void FollowSelection(QAbstractItemView& view) {
  if (!view.selectionModel() || view.selectionMode() == QAbstractItemView::ContiguousSelection || !Hook(view))
    return;
  QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, &view,
                   [&view](const QItemSelection& selected) { FollowChoice(view, selected); });
}

void FollowSelectionInCombo(QComboBox& combo) {
  QAbstractItemView* list = combo.view();
  if (!list || !list->selectionModel() || !Hook(combo)) return;
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &combo, [&combo, list] {
    // While the list is open it follows the pointer; only a choice with it closed counts.
    if (list->isVisible()) return;
    const QModelIndexList chosen = list->selectionModel()->selectedIndexes();
    if (chosen.size() != 1 || chosen.first().row() == combo.currentIndex()) return;
    const int row = chosen.first().row();
    combo.setCurrentIndex(row);
    emit combo.activated(row);
  });
}

}  // namespace

void MakeAccessible(QWidget& root) {
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    if (widget->accessibleName().isEmpty())
      if (const QString name = NameFor(*widget); !name.isEmpty()) widget->setAccessibleName(name);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) FollowSelection(*view);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) FollowSelectionInCombo(*combo);
  }
}
