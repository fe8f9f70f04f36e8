#include "ui/frames/fire/fireobjectframe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "model/tarvikfire.h"
#include "model/tarvikfireedit.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/modulefields.h"
#include "ui/services/translation.h"

namespace {

// Counts UTF-16 units, while the stored strings are UTF-8: 80 Cyrillic letters become 160 bytes.
constexpr int TextLimit = 80;

// The fire panel's module types with the addresses offered, left column then right.
const std::vector<TModuleFieldSpec> ModuleSpecs = {{"QL-1", 0, 4},   {"QL-2", 4, 32}, {"QR-2", 5, 32}, {"QB-1", 11, 32},
                                                   {"QD-1", 8, 32},  {"QT-3", 1, 8},  {"QT-4", 2, 16}, {"QG-1", 3, 8},
                                                   {"QX-1", 12, 32}, {"QF-1", 9, 32}};

// Configuration dates count whole days from 30 December 1899.
const QDate DayZero(1899, 12, 30);

// The fraction is the time of day and is dropped: 45000.75 gives day 45000, which is 15 March
// 2023.
QDate ToQDate(TDateTime value) { return DayZero.addDays(qint64(std::floor(value))); }
// Gives a whole number, so after Apply a date that had a time of day starts at midnight.
TDateTime DayCount(const QDate& date) { return TDateTime(DayZero.daysTo(date)); }

QLineEdit* NewTextField(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(TextLimit);
  return edit;
}

}  // namespace

TFrameFireObject::TFrameFireObject(QWidget* parent) : TEditorFrame("TFrameFireObject", parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(CreateObjectGroup(), 0, 0);
  layout->addWidget(CreateSystemGroup(), 1, 0);
  gbModules = new TModuleFields(ModuleSpecs, this);
  layout->addWidget(gbModules, 0, 1, 2, 1);
  layout->addWidget(CreateLinkGroup(), 2, 0, 1, 2);
  layout->addWidget(btnApply, 3, 0, Qt::AlignLeft);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(4, 1);

  OrderTabs();

  // The serial number field is not in this list because its own handler calls MarkChanged after
  // normalizing the text.
  for (QWidget* control :
       std::initializer_list<QWidget*>{dtpObjectDate, edObjectName, edObjectAddress, seVerification, chkBpsLinkCheck})
    WatchChanges(control);
  // A confirmed module dialog stores its mask at once, before Apply.
  gbModules->OnMaskChosen = [this](int type, uint32_t mask) {
    if (!Panel) return;
    // type is used as the index into ModuleMasks, so the two must keep the same numbering.
    RunEdit([this, type, mask] { Panel->ModuleMasks[size_t(type)] = mask; });
    MarkChanged();
  };
  edBspSerialNum->installEventFilter(this);
  connect(edBspSerialNum, &QLineEdit::textChanged, this, &TFrameFireObject::edBspSerialNumChange);
}

QWidget* TFrameFireObject::CreateObjectGroup() {
  auto* group = new QGroupBox(" Информация об объекте ", this);
  auto* grid = new QGridLayout(group);
  dtpObjectDate = new QDateEdit(group);
  dtpObjectDate->setObjectName("dtpObjectDate");
  UseProgramDates(*dtpObjectDate);
  AddGridRow(grid, 0, "Дата создания конфигурации:", dtpObjectDate);
  edObjectName = NewTextField("edObjectName", group);
  AddGridRow(grid, 1, "Название объекта:", edObjectName);
  edObjectAddress = NewTextField("edObjectAddress", group);
  AddGridRow(grid, 2, "Адрес объекта:", edObjectAddress);
  return group;
}

QWidget* TFrameFireObject::CreateSystemGroup() {
  auto* group = new QGroupBox(" Параметры системы ", this);
  auto* grid = new QGridLayout(group);
  seVerification = new QSpinBox(group);
  seVerification->setObjectName("seVerification");
  // The bounds fit a uint8_t, so the cast in StoreControls loses nothing, and 0 cannot be entered.
  seVerification->setRange(1, 255);
  AddGridRow(grid, 0, "Время верификации, сек:", seVerification);
  return group;
}

QWidget* TFrameFireObject::CreateLinkGroup() {
  auto* group = new QGroupBox("Параметры связи с УОО", this);
  auto* grid = new QGridLayout(group);
  chkBpsLinkCheck = new QCheckBox("Контроль связи с УОО", group);
  chkBpsLinkCheck->setObjectName("chkBpsLinkCheck");
  chkBpsLinkCheck->setAccessibleName("Контроль связи с УОО");
  grid->addWidget(chkBpsLinkCheck, 0, 0, 1, 2);
  edBspSerialNum = new QLineEdit(group);
  edBspSerialNum->setObjectName("edBspSerialNum");
  const QString label = "- серийный номер прибора для УОО";
  edBspSerialNum->setAccessibleName(label);
  auto* caption = new QLabel(label, group);
  caption->setBuddy(edBspSerialNum);
  grid->addWidget(edBspSerialNum, 1, 0);
  grid->addWidget(caption, 1, 1);
  grid->setColumnStretch(2, 1);
  return group;
}

void TFrameFireObject::SetModuleDialog(TFormModuleSelection* dialog) { gbModules->Dialog = dialog; }

void TFrameFireObject::SetPanelObject(TTarvik* panel) { SetPanel(AsFire(panel)); }

void TFrameFireObject::SetPanel(TTarvikFire* panel) {
  Panel = panel;
  // Stands before the null check so that Apply is disabled for a missing panel too; the fields
  // then keep their text, and StoreControls does nothing while Panel is null.
  FillGuard fill(*this);
  gbModules->SetPanel(panel);
  if (!panel) return;
  dtpObjectDate->setDate(ToQDate(panel->CreationDate));
  edObjectName->setText(QString::fromStdString(panel->ObjectName));
  edObjectAddress->setText(QString::fromStdString(panel->ObjectAddress));
  seVerification->setValue(panel->VerificationTime);
  chkBpsLinkCheck->setChecked(panel->BpsLinkCheck);
  // A changed text raises textChanged and so runs edBspSerialNumChange, whose MarkChanged has no
  // effect during the fill.
  edBspSerialNum->setText(QString::number(panel->BpsSerial));
}

bool TFrameFireObject::SerialKeyAccepted(const QKeyEvent& key) const {
  const QString text = key.text();
  // Backspace, arrows and control characters such as that of Ctrl+V carry no printable text and go
  // through, so a paste is handled later by edBspSerialNumChange.
  if (text.isEmpty() || !text[0].isPrint()) return true;
  if (text.size() != 1) return false;
  const bool selected = edBspSerialNum->hasSelectedText();
  // Typing replaces the selection: in 1234 with 23 selected, start is 1 and length 2. Without a
  // selection, length 0 means an insertion at the cursor.
  const int start = selected ? edBspSerialNum->selectionStart() : edBspSerialNum->cursorPosition();
  const int length = selected ? int(edBspSerialNum->selectedText().size()) : 0;
  return BpsSerialDigitAccepted(edBspSerialNum->text().toStdString(), start, length, text[0].toLatin1());
}

bool TFrameFireObject::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the refused key before the field sees it; other events go on to the
  // base class.
  if (watched == edBspSerialNum && event->type() == QEvent::KeyPress &&
      !SerialKeyAccepted(*static_cast<QKeyEvent*>(event)))
    return true;
  return TEditorFrame::eventFilter(watched, event);
}

// Whatever reached the field (a typed digit, a paste) ends as a number within the bound.
void TFrameFireObject::edBspSerialNumChange() {
  const QString normal = QString::fromStdString(NormalBpsSerialText(edBspSerialNum->text().toStdString()));
  // setText runs this handler again; the comparison stops the recursion once the text is in its
  // normal form.
  if (normal != edBspSerialNum->text()) edBspSerialNum->setText(normal);
  MarkChanged();
}

// ModuleMasks is left out because OnMaskChosen has already stored it.
void TFrameFireObject::StoreControls() {
  if (!Panel) return;
  Panel->ObjectName = edObjectName->text().toStdString();
  Panel->ObjectAddress = edObjectAddress->text().toStdString();
  Panel->CreationDate = DayCount(dtpObjectDate->date());
  Panel->VerificationTime = uint8_t(seVerification->value());
  Panel->BpsLinkCheck = chkBpsLinkCheck->isChecked();
  Panel->BpsSerial = BpsSerialOfText(edBspSerialNum->text().toStdString());
}
