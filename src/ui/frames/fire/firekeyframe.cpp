#include "ui/frames/fire/firekeyframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "model/tarvik.h"
#include "model/tarvikutils.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/keycodevalidator.h"
#include "ui/frames/keyreaderwait.h"

namespace {

const char* const ReadKeyHint = "Считать ключ при помощи адаптера";

}  // namespace

TFrameFireKey::TFrameFireKey(QWidget* parent) : TEditorFrame("TFrameFireKey", parent) {
  auto* grid = new QGridLayout(this);
  edKeyPIN = new QLineEdit(this);
  edKeyPIN->setObjectName("edKeyPIN");
  // Hex digits in the case they are typed; anything else beeps. No more digits than
  // the panel's key record holds.
  new TKeyCodeValidator(edKeyPIN, false);
  edKeyPIN->setMaxLength(int(KeyCodeDigitsMax));
  AddGridRow(grid, 0, "Ключ / пин:", edKeyPIN);
  btnKey = NewButton("btnKey", "...", this);
  btnKey->setAccessibleName(ReadKeyHint);
  grid->addWidget(btnKey, 0, 2);
  cbKeyAccessLevel = NewComboBox("cbKeyAccessLevel", "Уровень доступа:",
                                 {"Не назначен", "Уровень доступа 1", "Уровень доступа 2", "Уровень доступа 3"}, this);
  AddGridRow(grid, 1, "Уровень доступа:", cbKeyAccessLevel);
  btnDeleteKey = NewButton("btnDeleteKey", "Удалить", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnApply);
  buttons->addWidget(btnDeleteKey);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 1, 1, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  OrderTabs(btnDeleteKey);

  WatchChanges(edKeyPIN);
  WatchChanges(cbKeyAccessLevel);
  connect(btnKey, &QPushButton::clicked, this, &TFrameFireKey::btnKeyClick);
  connect(btnDeleteKey, &QPushButton::clicked, this, &TFrameFireKey::btnDeleteKeyClick);
  RefreshReaderState();
}

void TFrameFireKey::ShowElement(TTarvik* panel, int, int index) {
  SetElement(panel ? panel->Keys.Find(index, false) : nullptr);
}

void TFrameFireKey::SetElement(TTarvikKey* key) {
  Key = key;
  FillGuard fill(*this);
  // The guard is already alive here, so Apply goes off even though the controls keep the old text.
  if (!key) return;
  edKeyPIN->setText(QString::fromStdString(key->Digits));
  // A level without a code counts as not assigned: level 2 with an empty code shows item 0.
  const bool assigned = key->Level != 0 && !edKeyPIN->text().isEmpty();
  SelectItem(cbKeyAccessLevel, assigned ? key->Level : 0);
}

bool TFrameFireKey::ShowReportedKey(const std::string& digits) {
  // isVisible is also false when a parent is hidden, so a frame on a page not shown refuses the
  // code.
  if (!edKeyPIN->isVisible()) return false;
  edKeyPIN->setText(QString::fromStdString(digits));
  return true;
}

void TFrameFireKey::RefreshReaderState() { ShowReaderState(*btnKey, ReaderWait, ReadKeyHint); }

void TFrameFireKey::showEvent(QShowEvent* event) {
  // The constructor's refresh ran while ReaderWait was still null, so the button is brought up to
  // date here.
  RefreshReaderState();
  TEditorFrame::showEvent(event);
}

// The code of the next key touched to the reader goes into the field as a typed one.
void TFrameFireKey::btnKeyClick() {
  if (ReaderWait)
    ReaderWait->Start([this](const std::string& digits) { edKeyPIN->setText(QString::fromStdString(digits)); });
}

void TFrameFireKey::StoreControls() {
  if (!Key) return;
  Key->Digits = edKeyPIN->text().toStdString();
  // A blank code forces level 0, so a level cannot remain on a key that has no code.
  Key->Level = edKeyPIN->text().trimmed().isEmpty() ? 0 : ItemOr(cbKeyAccessLevel, Key->Level);
}

// Applies even when the field was empty already.
void TFrameFireKey::btnDeleteKeyClick() {
  edKeyPIN->clear();
  // StoreControls finds the empty field and writes an empty code with level 0; the key's entry
  // itself is not removed here.
  Apply();
}
