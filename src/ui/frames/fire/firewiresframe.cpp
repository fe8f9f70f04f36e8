/*
 * Supplies the wire button and the time rows to the frames that derive from it. The button takes
 * its count from the virtual Wires(), so a frame must point to its new element before the caption
 * is refreshed.
 */
#include "ui/frames/fire/firewiresframe.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"

TFireWiresFrame::TFireWiresFrame(const char* name, QWidget* parent) : TEditorFrame(name, parent) {}

QPushButton* TFireWiresFrame::CreateWiresButton(const char* name) {
  btnWires = NewButton(name, WireButtonCaption(nullptr), this);
  // The caption changes with the count; the name stays.
  btnWires->setAccessibleName("Шлейфы");
  connect(btnWires, &QPushButton::clicked, this, &TFireWiresFrame::SelectWires);
  return btnWires;
}

// CreateWiresButton must have run first, as btnWires is null until then.
void TFireWiresFrame::RefreshWireCaption() { btnWires->setText(WireButtonCaption(Wires())); }

TFireWiresFrame::TTimeRow TFireWiresFrame::AddTimeRow(QGridLayout* grid, int row, const char* baseName,
                                                      const QString& label) {
  auto* edit = new TTimeByteEdit(baseName, label, this);
  // The buddy is the minutes box, so the label leads the focus there.
  QLabel* caption = NewLabel(label, edit->Minutes, this);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  connect(edit, &TTimeByteEdit::Changed, this, &TFireWiresFrame::MarkChanged);
  return {caption, edit};
}
