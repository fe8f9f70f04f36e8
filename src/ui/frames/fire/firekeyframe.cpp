#include "ui/frames/fire/firekeyframe.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"

namespace {

bool IsHexDigit(QChar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A key that would put anything but hex digits into the field; Backspace, editing and
// moving keys type nothing printable.
bool TypesOtherThanHex(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.isEmpty() || !text[0].isPrint()) return false;
  for (QChar c : text)
    if (!IsHexDigit(c)) return true;
  return false;
}

}  // namespace

TFrameFireKey::TFrameFireKey(QWidget* parent) : TEditorFrame("TFrameFireKey", parent) {
  auto* grid = new QGridLayout(this);
  edKeyPIN = new QLineEdit(this);
  edKeyPIN->setObjectName("edKeyPIN");
  // Pasted text is held to hex digits as well.
  edKeyPIN->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), edKeyPIN));
  edKeyPIN->installEventFilter(this);
  AddGridRow(grid, 0, "Ключ / пин:", edKeyPIN);
  btnKey = NewButton("btnKey", "...", this);
  btnKey->setAccessibleName("Считать ключ при помощи адаптера");
  SetHint(btnKey, "Считать ключ при помощи адаптера");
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
  ChainTabs({edKeyPIN, btnKey, cbKeyAccessLevel, btnApply, btnDeleteKey});

  WatchChanges(edKeyPIN);
  WatchChanges(cbKeyAccessLevel);
  connect(btnDeleteKey, &QPushButton::clicked, this, &TFrameFireKey::btnDeleteKeyClick);
}

void TFrameFireKey::SetElement(TTarvikKey* key) {
  Key = key;
  FillGuard fill(*this);
  if (!key) return;
  edKeyPIN->setText(QString::fromStdString(key->Digits));
  const bool assigned = key->Level != 0 && !edKeyPIN->text().isEmpty();
  SelectItem(cbKeyAccessLevel, assigned ? key->Level : 0);
}

void TFrameFireKey::ShowReportedKey(const std::string& code) {
  if (edKeyPIN->isVisible()) edKeyPIN->setText(QString::fromStdString(code));
}

void TFrameFireKey::StoreControls() {
  if (!Key) return;
  Key->Digits = edKeyPIN->text().toStdString();
  Key->Level = edKeyPIN->text().trimmed().isEmpty() ? 0 : ItemOr(cbKeyAccessLevel, Key->Level);
}

void TFrameFireKey::btnDeleteKeyClick() {
  edKeyPIN->clear();
  // Applies even when the field was empty already.
  btnApply->setEnabled(true);
  btnApply->click();
}

bool TFrameFireKey::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edKeyPIN && event->type() == QEvent::KeyPress && TypesOtherThanHex(*static_cast<QKeyEvent*>(event))) {
    QApplication::beep();
    return true;
  }
  return TEditorFrame::eventFilter(watched, event);
}
