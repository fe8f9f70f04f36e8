#include "ui/frames/guard/guardkeyframe.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/tarvikguard.h"
#include "ui/frames/errormark.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/keycodevalidator.h"
#include "ui/frames/keyreaderwait.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"

const char* const KeyReadHint = "Считать ключ при помощи адаптера";

namespace {

constexpr int DallasLength = 14;
// The decimal form of the largest 7-byte code.
constexpr int WiegandLength = 17;

const char* const SortExhausted =
    "Автосортировка не может быть выполнена в полном объеме:\rсписок ключей АСОС \"Алеся\" исчерпан.";

std::string FieldText(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

}  // namespace

TFrameGuardKey::TFrameGuardKey(QWidget* parent) : TEditorFrame("TFrameGuardKey", parent) {
  SetFrameFont(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateFormatStrip());
  auto* form = new QFormLayout();
  // The form joins the layout before it gets rows, so that AddRow finds a parent widget for its
  // labels.
  layout->addLayout(form);
  ceKeyPIN = new QLineEdit(this);
  ceKeyPIN->setObjectName("ceKeyPIN");
  ceKeyPIN->setMaxLength(DallasLength);
  CodeValidator = new TKeyCodeValidator(ceKeyPIN, true);
  ceKeyPINButton = new QToolButton(this);
  ceKeyPINButton->setObjectName("ceKeyPINButton");
  ceKeyPINButton->setText("...");
  ceKeyPINButton->setAccessibleName(KeyReadHint);
  KeyPINMark = new TErrorMark("KeyPINMark", ceKeyPIN, this);
  auto* codeRow = new QWidget(this);
  auto* codeLayout = new QHBoxLayout(codeRow);
  codeLayout->setContentsMargins(0, 0, 0, 0);
  codeLayout->addWidget(ceKeyPIN);
  codeLayout->addWidget(ceKeyPINButton);
  codeLayout->addWidget(KeyPINMark);
  codeLayout->addStretch(1);
  ceKeyPIN->setParent(codeRow);
  ceKeyPINButton->setParent(codeRow);
  KeyPINMark->setParent(codeRow);
  form->addRow(NewLabel("Ключ / пин:", ceKeyPIN, this), codeRow);
  // Shown from 1, stored from 0: box values 1 to 256 become indexes 0 to 255.
  seKeyZone = NewSpinBox("seKeyZone", "Зона:", 1, 256, this);
  lblKeyZone = AddRow(form, "Зона:", seKeyZone);
  layout->addWidget(CreateTranslator());
  auto* buttons = new QHBoxLayout();
  btnDeleteKey = NewButton("btnDeleteKey", "Удалить", this);
  btnDeleteKey->setIcon(QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
  buttons->addWidget(btnApply);
  buttons->addWidget(btnDeleteKey);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  connect(cbKeyFormat, &QComboBox::currentIndexChanged, this, &TFrameGuardKey::cbKeyFormatChange);
  connect(ceKeyPIN, &QLineEdit::textChanged, this, &TFrameGuardKey::ceKeyPINChange);
  connect(ceKeyPINButton, &QToolButton::clicked, this, &TFrameGuardKey::ReadFromReader);
  WatchChanges(seKeyZone);
  connect(btnDeleteKey, &QPushButton::clicked, this, &TFrameGuardKey::btnDeleteKeyClick);
  connect(btnAutoSort, &QPushButton::clicked, this, &TFrameGuardKey::btnAutoSortClick);
  RefreshReaderState();
  OrderTabs(btnDeleteKey);
}

QWidget* TFrameGuardKey::CreateFormatStrip() {
  auto* strip = new QWidget(this);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  cbKeyFormat = NewComboBox("cbKeyFormat", "Формат отображения кода ",
                            {"Dallas (таблетка)", "Wiegand (карточка)"}, strip);
  layout->addWidget(NewLabel("Формат отображения кода ", cbKeyFormat, strip));
  layout->addWidget(cbKeyFormat);
  layout->addStretch(1);
  return strip;
}

QWidget* TFrameGuardKey::CreateTranslator() {
  gbTranslator = new QGroupBox(" Транслятор ключей «АСОС Алеся» ", this);
  gbTranslator->setObjectName("gbTranslator");
  auto* grid = new QGridLayout(gbTranslator);
  for (int card = 0; card < AliceCardCount; ++card) {
    const QString label = "Номер для карточки №" + QString::number(card + 1) + ":";
    QSpinBox* box = NewSpinBox("seCard" + QString::number(card + 1), label, 0, AliceNumberMax, gbTranslator);
    auto* mark = new TErrorMark("CardMark" + QString::number(card + 1), box, gbTranslator);
    // Cards run down four rows, then continue in the next group of three columns (label, box,
    // mark). Index 5 gives row 1, column 3.
    const int row = card % 4, column = 3 * (card / 4);
    grid->addWidget(NewLabel(label, box, gbTranslator), row, column);
    grid->addWidget(box, row, column + 1);
    grid->addWidget(mark, row, column + 2);
    connect(box, &QSpinBox::valueChanged, this, [this, card] { CardChanged(card); });
    seCards[size_t(card)] = box;
    CardMarks[size_t(card)] = mark;
  }
  btnAutoSort = NewButton("btnAutoSort", "Автосортировка", gbTranslator);
  // Row 4 is free because card % 4 never exceeds 3.
  grid->addWidget(btnAutoSort, 4, 0, 1, 2);
  return gbTranslator;
}

// Another kind of panel gives null, and the code that uses Panel checks for that.
void TFrameGuardKey::SetPanelObject(TTarvik* panel) { SetPanel(dynamic_cast<TTarvikGuard*>(panel)); }

void TFrameGuardKey::SetPanel(TTarvikGuard* panel) { Panel = panel; }

void TFrameGuardKey::ShowElement(TTarvik* panel, int code, int index) {
  // Tree code 9 stands for level 0, 10 for level 1 and so on.
  SetElement(panel ? panel->Keys.FindByLevel(code - 9, index, false) : nullptr);
}

void TFrameGuardKey::SetElement(TTarvikKey* key) {
  FillGuard fill(*this);
  Key = key;
  RefreshReaderState();
  if (!key) return;
  const bool hoz = key->Level == 0;
  for (QWidget* widget : std::initializer_list<QWidget*>{lblKeyZone, seKeyZone, gbTranslator}) widget->setVisible(hoz);
  Format = TKeyFormat(cbKeyFormat->currentIndex());
  CodeValidator->SetFormat(Format);
  ceKeyPIN->setMaxLength(Format == kfDallas ? DallasLength : WiegandLength);
  WriteField(key->Digits);
  if (hoz) {
    seKeyZone->setValue(key->ZoneIndex + 1);
    for (int card = 0; card < AliceCardCount; ++card)
      seCards[size_t(card)]->setValue(AliceCardNumber(key->AliceCards, card));
  }
  CheckDuplicate();
  for (int card = 0; card < AliceCardCount; ++card) CheckCard(card);
}

void TFrameGuardKey::cbKeyFormatChange() {
  const auto format = TKeyFormat(cbKeyFormat->currentIndex());
  if (format == Format) return;
  const std::string code = FieldCode();
  Format = format;
  // Writing the same code in another form is no edit.
  const bool filling = std::exchange(Filling, true);
  CodeValidator->SetFormat(format);
  ceKeyPIN->setMaxLength(format == kfDallas ? DallasLength : WiegandLength);
  WriteField(code);
  Filling = filling;
}

void TFrameGuardKey::ceKeyPINChange() {
  MarkChanged();
  CheckDuplicate();
}

// Numbers count from 1, as in the messages: index 4 is key 5. Zero means that no level 0 key is
// shown.
int TFrameGuardKey::ShownHozNumber() const { return Key && Key->Level == 0 ? Key->Index + 1 : 0; }

void TFrameGuardKey::CheckDuplicate() {
  const int duplicate = Panel ? FindDuplicateHozKey(Panel->Keys, FieldCode(), ShownHozNumber()) : 0;
  KeyPINMark->SetError(duplicate ? "Дубликат ключа №" + QString::number(duplicate) : QString());
}

void TFrameGuardKey::CardChanged(int card) {
  CheckCard(card);
  MarkChanged();
}

void TFrameGuardKey::CheckCard(int card) {
  const int number = seCards[size_t(card)]->value();
  // Zero is not looked up, so several keys may leave a card at 0 without an error.
  const int user = Panel && number > 0 ? FindAliceNumberUser(Panel->Keys, number, ShownHozNumber()) : 0;
  CardMarks[size_t(card)]->SetError(user ? "Ключ АСОС \"Алеся\" №" + QString::number(number) +
                                               " уже используется в ключе ХОЗ №" + QString::number(user)
                                         : QString());
}

void TFrameGuardKey::StoreControls() {
  if (!Key) return;
  Key->Digits = FieldCode();
  Key->ZoneIndex = 0;
  Key->AliceCards.clear();
  if (Key->Level != 0 || Key->Digits.empty()) return;
  Key->ZoneIndex = seKeyZone->value() - 1;
  for (const QSpinBox* box : seCards) Key->AliceCards += QString::number(box->value(), 16).toUpper().toStdString();
}

void TFrameGuardKey::btnDeleteKeyClick() {
  // Deleting is an edit to an empty code; storing that code resets the zone and the cards with it.
  ceKeyPIN->clear();
  Apply();
}

void TFrameGuardKey::btnAutoSortClick() {
  if (!Panel) return;
  bool complete = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The lambda writes to a local variable by reference, so the edit has to finish within this
  // call; its result is read just below.
  RunEdit([this, &complete] { complete = AutoSortAliceCards(Panel->Wires, Panel->Keys); });
  // The normal cursor returns before the message box opens.
  QApplication::restoreOverrideCursor();
  if (!complete) Dialogs().Message(this, TMessageKind::Error, ApplicationTitle, SortExhausted);
}

bool TFrameGuardKey::ShowReportedKey(const std::string& digits) {
  if (!ceKeyPIN->isVisibleTo(this)) return false;
  WriteField(digits);
  return true;
}

void TFrameGuardKey::RefreshReaderState() { ShowReaderState(*ceKeyPINButton, ReaderWait, KeyReadHint); }

void TFrameGuardKey::ReadFromReader() {
  if (ReaderWait) ReaderWait->Start([this](const std::string& digits) { WriteField(digits); });
}

void TFrameGuardKey::WriteField(const std::string& digits) {
  WrittenCode = digits;
  // Set before the text, whose change handler already asks for the field's code.
  WrittenText = QString::fromStdString(ConvertKeyText(digits, kfDallas, Format)).left(ceKeyPIN->maxLength());
  ceKeyPIN->setText(WrittenText);
}

std::string TFrameGuardKey::FieldCode() const {
  if (ceKeyPIN->text() == WrittenText) return WrittenCode;
  return ConvertKeyText(FieldText(ceKeyPIN), Format, kfDallas);
}
