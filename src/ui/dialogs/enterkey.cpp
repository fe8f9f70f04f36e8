/*
 * Runs a small dialog around one line edit whose key presses pass through an event filter. The
 * filter sorts each key into one of three ways: left to the field, inserted here in upper case, or
 * refused with a beep. SetKeyText writes to the field directly and does not go through the filter.
 * Each time the dialog is shown it asks for the hint, fits its height to it, centres itself and
 * puts the focus in the field, in that order.
 */
#include "ui/dialogs/enterkey.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/services/windowplace.h"

namespace {

constexpr int DialogWidth = 417;
// The least height; RefreshHint makes the dialog taller when the hint needs it.
constexpr int DialogHeight = 144;

// Compares with the Latin ranges because QChar's own digit test also accepts the digits of other
// scripts.
bool IsKeyDigit(QChar c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Keys that move the cursor, delete forward, copy, or belong to the dialog (OK, cancel,
// focus) rather than typing into the field.
bool IsNonTypingKey(const QKeyEvent& event) {
  // Several of these keys carry text, such as a carriage return for Enter or a tab for Tab, so
  // ChangesText would take them for typing. They have to be recognised first.
  switch (event.key()) {
    case Qt::Key_Backspace: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
    case Qt::Key_Tab: case Qt::Key_Backtab:
      return true;
    default:
      return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll);
  }
}

// The edit shortcuts are named because they can change the field even when the event carries no
// text.
bool ChangesText(const QKeyEvent& event) {
  return !event.text().isEmpty() || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
         event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

// A key on a round bow, drawn for the dialog's 128 x 128 picture.
QPixmap AccessPicture() {
  QPixmap picture(128, 128);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 70, 20), 3));
  painter.setBrush(QColor(230, 190, 60));
  // The key is drawn lying flat around the origin. This moves the origin to the middle of the
  // picture and turns the key 45 degrees anticlockwise, so the shaft points to the upper right.
  painter.translate(64, 64);
  painter.rotate(-45);
  painter.drawRect(-6, -8, 62, 16);
  painter.drawRect(36, 8, 8, 14);
  painter.drawRect(48, 8, 8, 20);
  // Drawn after the shaft to cover its end: the bow reaches x = -4 and the shaft starts at -6.
  painter.drawEllipse(QPoint(-30, 0), 26, 26);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPoint(-34, 0), 9, 9);
  return picture;
}

}  // namespace

TEnterKeyForm::TEnterKeyForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle("Введите ключ / пин");
  setFixedSize(DialogWidth, DialogHeight);
  iAccess = new QLabel(this);
  iAccess->setFixedSize(128, 128);
  iAccess->setPixmap(AccessPicture());
  iAccess->setAccessibleName("Ключ");

  auto* right = new QVBoxLayout;
  right->addStretch(1);
  right->addWidget(BuildKeyRow());
  lblHint = new QLabel(this);
  lblHint->setObjectName("lblHint");
  lblHint->setWordWrap(true);
  lblHint->setAccessibleName("Подсказка");
  // Stays hidden until RefreshHint finds a text to show.
  lblHint->hide();
  right->addWidget(lblHint);
  right->addStretch(1);
  right->addWidget(BuildButtons());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(iAccess, 0, Qt::AlignTop);
  layout->addLayout(right, 1);
}

QWidget* TEnterKeyForm::BuildKeyRow() {
  auto* row = new QWidget(this);
  lblKeyPIN = new QLabel("Ключ / пин:", row);
  ceKeyPIN = new QLineEdit(row);
  ceKeyPIN->setObjectName("ceKeyPIN");
  ceKeyPIN->setMaxLength(KeyLength);
  // The context menu's paste would reach the field without a key press, and so without the filter.
  ceKeyPIN->setContextMenuPolicy(Qt::NoContextMenu);
  ceKeyPIN->installEventFilter(this);
  lblKeyPIN->setBuddy(ceKeyPIN);
  btnReadKey = new QToolButton(row);
  btnReadKey->setText("…");
  btnReadKey->setToolTip("Считать ключ при помощи адаптера");
  // Clicking or tabbing never takes the focus from the field to this button.
  btnReadKey->setFocusPolicy(Qt::NoFocus);

  auto* edit = new QHBoxLayout;
  edit->setSpacing(0);
  edit->addWidget(ceKeyPIN, 1);
  edit->addWidget(btnReadKey);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblKeyPIN);
  layout->addLayout(edit);
  return row;
}

QWidget* TEnterKeyForm::BuildButtons() {
  auto* row = new QWidget(this);
  btnOK = new QPushButton("OK", row);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Отмена", row);
  btnCancel->setObjectName("btnCancel");
  connect(btnOK, &QPushButton::clicked, this, &TEnterKeyForm::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TEnterKeyForm::btnCancelClick);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  layout->addWidget(btnOK);
  layout->addWidget(btnCancel);
  return row;
}

// " 01ab " becomes "01AB". The field cuts the text at KeyLength, but the digit test applies to
// typed keys and not here.
void TEnterKeyForm::SetKeyText(const QString& text) { ceKeyPIN->setText(text.trimmed().toUpper()); }

QString TEnterKeyForm::KeyText() const { return ceKeyPIN->text(); }

void TEnterKeyForm::RefreshHint() {
  const QString hint = HintSource ? HintSource() : QString();
  lblHint->setText(hint);
  // Set before the height is measured, since a hidden label takes no room. A needed height of 180
  // gives 180, and 120 gives DialogHeight, so the dialog also shrinks back when the hint goes.
  lblHint->setVisible(!hint.isEmpty());
  // The dialog grows as much as a long hint needs.
  setFixedSize(DialogWidth, std::max(DialogHeight, layout()->totalHeightForWidth(DialogWidth)));
  // Places the widgets now instead of at the next layout event.
  layout()->activate();
}

void TEnterKeyForm::FormShow() { ceKeyPIN->setFocus(Qt::OtherFocusReason); }

// Accepts the field as it stands; its length is not checked, so KeyText may be empty or short.
void TEnterKeyForm::btnOKClick() { accept(); }

void TEnterKeyForm::btnCancelClick() { reject(); }

void TEnterKeyForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // Comes before centring because it can change the dialog's height.
  RefreshHint();
  CentreOnScreen(*this);
  FormShow();
}

bool TEnterKeyForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ceKeyPIN && event->type() == QEvent::KeyPress)
    return ceKeyPINKeyPress(static_cast<QKeyEvent&>(*event));
  return QDialog::eventFilter(watched, event);
}

// Only backspace and hexadecimal digits get into the field; digits go in upper case,
// and the field's length limit stops the fifteenth. Any other typing beeps.
bool TEnterKeyForm::ceKeyPINKeyPress(QKeyEvent& event) {
  if (IsNonTypingKey(event)) return false;
  const QString text = event.text();
  // Shift and the keypad flag are not excluded, so Shift+A and keypad digits count as plain
  // typing.
  const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && text.size() == 1 && IsKeyDigit(text[0])) {
    // Replaces any selected text, as ordinary typing does; true then keeps the field from adding
    // the character again.
    ceKeyPIN->insert(text.toUpper());
    return true;
  }
  // Shift alone or a function key changes nothing and goes on as usual, while "g" or Ctrl+V falls
  // through to the beep.
  if (!ChangesText(event)) return false;
  QApplication::beep();
  return true;
}
