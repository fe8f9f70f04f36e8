/*
 * Carries an element editor from a user's edit to the stored element. Watched controls call
 * MarkChanged, which enables the Apply button unless a FillGuard is alive; a click on it hands
 * EditRunner one change that runs StoreControls, disables the button and raises OnApply. The other
 * virtual methods have empty defaults, so a derived frame overrides just the ones it needs. A
 * derived constructor makes its controls first and then calls OrderTabs, which sees only children
 * that already exist.
 */
#include "ui/frames/editorframe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <vector>

TEditorFrame::TEditorFrame(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  btnApply = new QPushButton("Применить", this);
  btnApply->setObjectName("btnApply");
  btnApply->setAccessibleName("Применить");
  // Enter in a field must not apply by surprise.
  btnApply->setAutoDefault(false);
  btnApply->setEnabled(false);
  btnApply->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(btnApply, &QPushButton::clicked, this, [this] { Apply(); });
}

void TEditorFrame::SetPanelObject(TTarvik*) {}

void TEditorFrame::ShowElement(TTarvik*, int, int) {}

// Works through the two virtual calls, so an override has to accept a null panel; the element is
// dropped first, then the panel object.
void TEditorFrame::Forget() {
  ShowElement(nullptr, -1, 0);
  SetPanelObject(nullptr);
}

bool TEditorFrame::ShowReportedKey(const std::string&) { return false; }

void TEditorFrame::RefreshReaderState() {}

// A control of an unlisted type is passed over silently. A button counts when its checked state
// flips, so a plain push button never marks a change.
void TEditorFrame::WatchChanges(QWidget* control) {
  auto changed = [this] { MarkChanged(); };
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    connect(combo, &QComboBox::currentIndexChanged, this, changed);
    if (combo->isEditable()) connect(combo, &QComboBox::editTextChanged, this, changed);
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    connect(spin, &QSpinBox::valueChanged, this, changed);
  } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control)) {
    connect(decimal, &QDoubleSpinBox::valueChanged, this, changed);
  } else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(control)) {
    connect(dateTime, &QDateTimeEdit::dateTimeChanged, this, changed);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    connect(edit, &QLineEdit::textChanged, this, changed);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    connect(button, &QAbstractButton::toggled, this, changed);
  }
}

void TEditorFrame::MarkChanged() {
  if (!Filling) btnApply->setEnabled(true);
}

void TEditorFrame::RunEdit(const std::function<void()>& change) {
  if (EditRunner)
    EditRunner(change);
  else
    change();
}

void TEditorFrame::SelectWires() {
  if (OnSelectWires) OnSelectWires();
  RefreshWireCaption();
}

void TEditorFrame::RefreshWireCaption() {}

namespace {

// The parts of a compound control (the edit of a spin box, the views of a list) are
// no stops of their own.
bool InsideControl(const QWidget* widget, const QWidget* frame) {
  // The edit inside a spin box has the spin box as an ancestor and is skipped; the spin box
  // itself, judged from its own parent up, stays a stop.
  for (const QWidget* up = widget->parentWidget(); up && up != frame; up = up->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up))
      return true;
  return false;
}

}  // namespace

void TEditorFrame::OrderTabs(QWidget* afterApply) {
  std::vector<QWidget*> stops;
  for (QWidget* widget : findChildren<QWidget*>())
    if (widget != btnApply && widget != afterApply && (widget->focusPolicy() & Qt::TabFocus) &&
        !InsideControl(widget, this))
      stops.push_back(widget);
  stops.push_back(btnApply);
  if (afterApply) stops.push_back(afterApply);
  // Apply, made first, heads the chain. Qt takes a move onto the place the chain wraps
  // round to as done already, so Apply goes behind the first control before the rest
  // line up.
  setTabOrder(stops.front(), btnApply);
  // With controls A and B the list is A, B, Apply: Apply first goes behind A, then B behind A and
  // Apply behind B.
  for (size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);
}

void TEditorFrame::Apply() {
  RunEdit([this] {
    StoreControls();
    btnApply->setEnabled(false);
    if (OnApply) OnApply();
  });
}

TEditorFrame::FillGuard::FillGuard(TEditorFrame& frame) : Frame(frame) { Frame.Filling = true; }

// After a fill there is no user edit to apply. Filling is a flag and not a counter, so a nested
// guard would end the outer fill early.
TEditorFrame::FillGuard::~FillGuard() {
  Frame.Filling = false;
  Frame.btnApply->setEnabled(false);
}
