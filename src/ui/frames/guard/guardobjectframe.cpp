#include "ui/frames/guard/guardobjectframe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/tarvikguard.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/modulefields.h"
#include "ui/services/translation.h"

namespace {

// QLineEdit counts UTF-16 units, while StoreControls hands over UTF-8, so 80 Cyrillic letters
// reach the model as 160 bytes.
constexpr int TextLimit = 80;

// The first number of a row is not its position: QG-1 is the sixth row but carries 3. When rows
// are moved, the numbers must stay with their name.
const std::vector<TModuleFieldSpec> GuardModules = {
    {"QL-1", 0, 4}, {"QL-2", 4, 32}, {"QR-2", 5, 32},  {"QT-1", 1, 8},  {"QT-2", 2, 16},
    {"QG-1", 3, 4}, {"QF-1", 9, 32}, {"QX-1", 12, 32}, {"QE-1", 10, 32},
};

QLineEdit* NewEdit(const char* name, const QString& label, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(label);
  edit->setMaxLength(TextLimit);
  return edit;
}

// Only the calendar part is taken; a time of day in the model's value is not shown, and FromDate
// passes none back.
QDate ToDate(TDateTime value) {
  const TDateTimeParts parts = DecodeDateTime(value);
  return QDate(parts.Year, parts.Month, parts.Day);
}

TDateTime FromDate(const QDate& date) {
  TDateTime value = 0;
  TryEncodeDateTime({date.year(), date.month(), date.day()}, value);
  return value;
}

}  // namespace

// Both groups are built before any signal is connected, because cbTypePCNChange touches the Alesya
// boxes, which are created after the combo box. OrderTabs comes last, when all the controls exist.
TFrameGuardObject::TFrameGuardObject(QWidget* parent) : TEditorFrame("TFrameGuardObject", parent) {
  SetFrameFont(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateObjectGroup());
  layout->addWidget(CreateGeneralGroup());
  Modules = new TModuleFields(GuardModules, this);
  layout->addWidget(Modules);
  layout->addWidget(btnApply, 0, Qt::AlignLeft);
  layout->addStretch(1);
  // The mask skips StoreControls and goes to the panel inside RunEdit. The type given by the
  // module fields is used directly as the index into ModuleMasks, and without a panel the choice
  // is ignored.
  Modules->OnMaskChosen = [this](int type, uint32_t mask) {
    if (!Panel) return;
    RunEdit([this, type, mask] { Panel->ModuleMasks[size_t(type)] = mask; });
    MarkChanged();
  };
  // These controls only need to mark the frame. cbTypePCN is left out because its own handler also
  // updates the Alesya fields before marking.
  for (QWidget* control : std::initializer_list<QWidget*>{dtpObjectDate, leObjectName, leObjectAddress,
                                                          seTimeCorrection, seAliceLineNo, seAliceCardNo})
    WatchChanges(control);
  connect(cbTypePCN, &QComboBox::currentIndexChanged, this, &TFrameGuardObject::cbTypePCNChange);
  OrderTabs();
}

QWidget* TFrameGuardObject::CreateObjectGroup() {
  auto* group = new QGroupBox(" Информация об объекте ", this);
  auto* form = new QFormLayout(group);
  dtpObjectDate = new QDateEdit(group);
  dtpObjectDate->setObjectName("dtpObjectDate");
  UseProgramDates(*dtpObjectDate);
  dtpObjectDate->setAccessibleName("Дата создания конфигурации:");
  AddRow(form, "Дата создания\n конфигурации:", dtpObjectDate);
  leObjectName = NewEdit("leObjectName", "Название объекта:", group);
  AddRow(form, "Название объекта:", leObjectName);
  leObjectAddress = NewEdit("leObjectAddress", "Адрес объекта:", group);
  AddRow(form, "Адрес объекта:", leObjectAddress);
  return group;
}

QWidget* TFrameGuardObject::CreateGeneralGroup() {
  auto* group = new QGroupBox(" Общие свойства ", this);
  auto* form = new QFormLayout(group);
  seTimeCorrection = new QDoubleSpinBox(group);
  seTimeCorrection->setObjectName("seTimeCorrection");
  seTimeCorrection->setAccessibleName("Коррекция хода часов, сек:");
  // Steps of 0.1 give 127 positions on each side of zero.
  seTimeCorrection->setRange(-12.7, 12.7);
  seTimeCorrection->setSingleStep(0.1);
  seTimeCorrection->setDecimals(1);
  AddRow(form, "Коррекция хода часов, сек:", seTimeCorrection);
  // The item position is the stored TypePCN value, so the order is fixed; the last item must stay
  // at TypePCNAlice, which is 3.
  cbTypePCN = NewComboBox("cbTypePCN", "Централизованная охрана:",
                          {"Автономно", "Вестар-Мон (QN-Ethernet)", "Вестар-Мон (QN-GSM2)", "АСОС \"Алеся\""}, group);
  AddRow(form, "Централизованная охрана:", cbTypePCN);
  // The range keeps the value within the byte StoreControls casts it to. A stored 0 is raised to 1
  // by the spin box when shown.
  seAliceLineNo = NewSpinBox("seAliceLineNo", "Номер линии для АСОС \"Алеся\":", 1, 200, group);
  lblAliceLineNo = AddRow(form, seAliceLineNo->accessibleName(), seAliceLineNo);
  seAliceCardNo = NewSpinBox("seAliceCardNo", "Стартовый номер карточки для АСОС \"Алеся\":", 1, 8, group);
  lblAliceCardNo = AddRow(form, seAliceCardNo->accessibleName(), seAliceCardNo);
  // The start card number is kept, but not offered.
  seAliceCardNo->hide();
  lblAliceCardNo->hide();
  return group;
}

void TFrameGuardObject::SetModuleDialog(TFormModuleSelection* dialog) { Modules->Dialog = dialog; }

// A panel of another kind becomes null in the cast, which detaches the frame just as a null panel
// does.
void TFrameGuardObject::SetPanelObject(TTarvik* panel) { SetPanel(dynamic_cast<TTarvikGuard*>(panel)); }

// Filling stays set until return, so the change handlers do not take loading for an edit. With a
// null panel the controls keep their former contents, but StoreControls then writes nothing.
void TFrameGuardObject::SetPanel(TTarvikGuard* panel) {
  FillGuard fill(*this);
  Panel = panel;
  Modules->SetPanel(panel);
  if (!panel) return;
  dtpObjectDate->setDate(ToDate(panel->CreationDate));
  leObjectName->setText(QString::fromStdString(panel->ObjectName));
  leObjectAddress->setText(QString::fromStdString(panel->ObjectAddress));
  seTimeCorrection->setValue(DecodeTimeCorrection(panel->TimeCorrection));
  // A type beyond the list is shown as the first item: 7 gives index 0, and the next store writes
  // 0.
  cbTypePCN->setCurrentIndex(panel->TypePCN <= TypePCNAlice ? panel->TypePCN : 0);
  seAliceLineNo->setValue(panel->AliceLine);
  seAliceCardNo->setValue(panel->AliceCard);
  // Called directly because the combo box sends no signal when the new panel has the same index as
  // the one before.
  EnableAliceFields();
}

void TFrameGuardObject::EnableAliceFields() {
  const bool alice = cbTypePCN->currentIndex() == TypePCNAlice;
  for (QWidget* widget : std::initializer_list<QWidget*>{seAliceLineNo, lblAliceLineNo, seAliceCardNo, lblAliceCardNo})
    widget->setEnabled(alice);
}

// While filling, only the enabled state is refreshed; resetting and marking belong to a change by
// the user.
void TFrameGuardObject::cbTypePCNChange() {
  EnableAliceFields();
  if (Filling) return;
  // Leaving Alesya puts both numbers back to 1, so a line number such as 57 is not stored along
  // with another monitoring type.
  if (cbTypePCN->currentIndex() != TypePCNAlice) {
    seAliceLineNo->setValue(1);
    seAliceCardNo->setValue(1);
  }
  MarkChanged();
}

// Needs a panel and does nothing without one. The byte casts lose nothing, because the controls
// limit the values to 0-3, 1-200 and 1-8. The hidden start card box is read like the others, which
// is how its value survives a store.
void TFrameGuardObject::StoreControls() {
  if (!Panel) return;
  Panel->ObjectName = leObjectName->text().toStdString();
  Panel->ObjectAddress = leObjectAddress->text().toStdString();
  Panel->CreationDate = FromDate(dtpObjectDate->date());
  Panel->TimeCorrection = EncodeTimeCorrection(seTimeCorrection->value());
  Panel->TypePCN = uint8_t(cbTypePCN->currentIndex());
  Panel->AliceLine = uint8_t(seAliceLineNo->value());
  Panel->AliceCard = uint8_t(seAliceCardNo->value());
}
